// SPDX-License-Identifier: MIT
#include "ZbarReader.h"

#include <algorithm>
#include <cstring>

#include <dlfcn.h>
#include <zbar.h>

namespace qelvo {

namespace {

// The few calls of zbar's C interface the check makes, looked up once.
struct TZbar {
    // Each pointer takes its type from the declaration in zbar.h. decltype does not evaluate its
    // operand, so naming the functions here needs no link to the library; the addresses come from
    // dlsym at run time.
    decltype(&zbar::zbar_image_scanner_create) ScannerCreate = nullptr;
    decltype(&zbar::zbar_image_scanner_set_config) SetConfig = nullptr;
    decltype(&zbar::zbar_image_scanner_destroy) ScannerDestroy = nullptr;
    decltype(&zbar::zbar_image_create) ImageCreate = nullptr;
    decltype(&zbar::zbar_image_set_format) SetFormat = nullptr;
    decltype(&zbar::zbar_image_set_size) SetSize = nullptr;
    decltype(&zbar::zbar_image_set_data) SetData = nullptr;
    decltype(&zbar::zbar_image_destroy) ImageDestroy = nullptr;
    decltype(&zbar::zbar_scan_image) Scan = nullptr;
    decltype(&zbar::zbar_image_first_symbol) FirstSymbol = nullptr;
    decltype(&zbar::zbar_symbol_next) NextSymbol = nullptr;
    decltype(&zbar::zbar_symbol_get_type) SymbolType = nullptr;
    decltype(&zbar::zbar_symbol_get_data) SymbolData = nullptr;
    decltype(&zbar::zbar_symbol_get_data_length) SymbolLength = nullptr;
    decltype(&zbar::zbar_get_symbol_name) SymbolName = nullptr;
    // Optional: the parts of a composite (an EAN with its add-on).
    decltype(&zbar::zbar_symbol_get_components) Components = nullptr;
    // Called only after Components has been tested, so the two are usable together or not at all.
    decltype(&zbar::zbar_symbol_set_first_symbol) FirstOfSet = nullptr;
    // True only when every required call was found. Until it has been checked, any pointer above
    // may still be null.
    bool Loaded = false;
};

// The function type is deduced from the field passed in, so one template serves every signature. A
// missing name leaves the field null and returns false.
template <typename TFunction>
bool Find(void* library, const char* name, TFunction& function)
{
    function = reinterpret_cast<TFunction>(::dlsym(library, name));
    return function != nullptr;
}

TZbar Load()
{
    TZbar z;
    // Never closed: the process keeps it for every later check.
    void* library = ::dlopen("libzbar.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return z;
    // The chain stops at the first missing name, leaving the later pointers null and Loaded false.
    z.Loaded = Find(library, "zbar_image_scanner_create", z.ScannerCreate) &&
               Find(library, "zbar_image_scanner_set_config", z.SetConfig) &&
               Find(library, "zbar_image_scanner_destroy", z.ScannerDestroy) &&
               Find(library, "zbar_image_create", z.ImageCreate) &&
               Find(library, "zbar_image_set_format", z.SetFormat) &&
               Find(library, "zbar_image_set_size", z.SetSize) && Find(library, "zbar_image_set_data", z.SetData) &&
               Find(library, "zbar_image_destroy", z.ImageDestroy) && Find(library, "zbar_scan_image", z.Scan) &&
               Find(library, "zbar_image_first_symbol", z.FirstSymbol) &&
               Find(library, "zbar_symbol_next", z.NextSymbol) &&
               Find(library, "zbar_symbol_get_type", z.SymbolType) &&
               Find(library, "zbar_symbol_get_data", z.SymbolData) &&
               Find(library, "zbar_symbol_get_data_length", z.SymbolLength) &&
               Find(library, "zbar_get_symbol_name", z.SymbolName);
    // Clearing Components when either call is missing lets AddSymbol decide with a single test.
    // Loaded is unaffected: without these two, a composite is recorded as one symbol.
    if (!Find(library, "zbar_symbol_get_components", z.Components) ||
        !Find(library, "zbar_symbol_set_first_symbol", z.FirstOfSet))
        z.Components = nullptr;
    return z;
}

// The static is initialised once, even when several threads arrive together. A failed load is kept
// too, so a library installed later is noticed only by a new process.
const TZbar& Zbar()
{
    static const TZbar z = Load();
    return z;
}

// A composite (an EAN or UPC with its add-on) is told as its parts, as the
// symbols a label carries, not as one run of digits.
void AddSymbol(const TZbar& z, const zbar::zbar_symbol_t* s, std::vector<TZbarSymbol>& symbols)
{
    if (z.Components && z.SymbolType(s) == zbar::ZBAR_COMPOSITE)
        if (const zbar::zbar_symbol_set_t* parts = z.Components(s)) {
            for (const zbar::zbar_symbol_t* part = z.FirstOfSet(parts); part; part = z.NextSymbol(part))
                AddSymbol(z, part, symbols);
            // The parts stand in for the composite, which would otherwise be listed beside them.
            return;
        }
    // Built from pointer and length, so zero bytes inside the data survive. The string is a copy
    // and outlasts the picture that owns the symbol.
    TZbarSymbol symbol{z.SymbolName(z.SymbolType(s)), std::string(z.SymbolData(s), z.SymbolLength(s))};
    // Both type and data must match: the same digits read as two symbologies stay two entries, in
    // the order first met.
    const bool seen = std::any_of(symbols.begin(), symbols.end(), [&](const TZbarSymbol& o) {
        return o.Type == symbol.Type && o.Data == symbol.Data;
    });
    if (!seen)
        symbols.push_back(std::move(symbol));
}

}  // namespace

TZbarReading ReadWithZbar(const TGrayImage& image) { return ReadWithZbar(image, TZbarSymbols::Linear); }

TZbarReading ReadWithZbar(const TGrayImage& image, TZbarSymbols which)
{
    const TZbar& z = Zbar();
    TZbarReading reading;
    reading.Available = z.Loaded;
    if (!z.Loaded || !image.Pixels || image.Width <= 0 || image.Height <= 0 || image.Stride < image.Width)
        return reading;
    // zbar wants the rows packed.
    std::vector<unsigned char> packed(std::size_t(image.Width) * std::size_t(image.Height));
    for (int y = 0; y < image.Height; ++y)
        std::memcpy(packed.data() + std::size_t(y) * std::size_t(image.Width),
                    image.Pixels + std::size_t(y) * std::size_t(image.Stride), std::size_t(image.Width));

    zbar::zbar_image_scanner_t* scanner = z.ScannerCreate();
    zbar::zbar_image_t* picture = z.ImageCreate();
    // Every linear symbology, UPC as such rather than as EAN-13, and the
    // EAN-13 data as it is (not as an ISBN).
    if (which == TZbarSymbols::QRCode) {
        z.SetConfig(scanner, zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
        z.SetConfig(scanner, zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    } else {
        z.SetConfig(scanner, zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 1);
        for (const auto off : {zbar::ZBAR_ISBN10, zbar::ZBAR_ISBN13, zbar::ZBAR_QRCODE, zbar::ZBAR_SQCODE})
            z.SetConfig(scanner, off, zbar::ZBAR_CFG_ENABLE, 0);
    }
    z.SetFormat(picture, zbar_fourcc('Y', '8', '0', '0'));
    z.SetSize(picture, unsigned(image.Width), unsigned(image.Height));
    z.SetData(picture, packed.data(), packed.size(), nullptr);
    if (z.Scan(scanner, picture) > 0)
        for (const zbar::zbar_symbol_t* s = z.FirstSymbol(picture); s; s = z.NextSymbol(s))
            AddSymbol(z, s, reading.Symbols);
    z.ImageDestroy(picture);
    z.ScannerDestroy(scanner);
    return reading;
}

std::string ZbarVerdict(const TZbarReading& reading)
{
    if (!reading.Available)
        return "no zbar reading: install libzbar0 for one";
    if (reading.Symbols.empty())
        return "zbar finds no symbol";
    std::string verdict = "zbar reads ";
    for (std::size_t i = 0; i < reading.Symbols.size(); ++i) {
        if (i > 0)
            verdict += ", ";
        verdict += "\"" + Printable(reading.Symbols[i].Data) + "\" (" + reading.Symbols[i].Type + ")";
    }
    return verdict;
}

}  // namespace qelvo
