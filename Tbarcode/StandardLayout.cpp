// SPDX-License-Identifier: MIT
// Working out the standard layout of a label, and painting it.
#include "StandardLayout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>

#include "BookNumbers.h"
#include "Encoding.h"

namespace qelvo {

namespace {

// OCR-B's metrics in ems, measured from Debian's OCRB.otf. The face is
// monospaced, so a string's width follows from its length alone.
constexpr double FaceAscent = 0.938;
constexpr double FaceDescent = 0.336;
constexpr double FaceAdvance = 0.723;
constexpr double DigitTop = 0.773;     // above the baseline
constexpr double DigitBottom = 0.014;  // below it
constexpr double LetterBottom = 0.190; // the descenders of g, j, p, q, y
constexpr double InkLeft = 0.113;      // a glyph's ink within its advance
constexpr double InkRight = 0.613;

// GS1 General Specifications, EAN/UPC at X = 0.33 mm: digits 2.75 mm high,
// data bars 22.85 mm (EAN-8 18.23 mm), guard bars 5 modules longer.
constexpr double DigitModules = 2.75 / 0.33;
constexpr double RetailBarModules = 22.85 / 0.33;
constexpr double EAN8BarModules = 18.23 / 0.33;
constexpr std::int64_t GuardModules = 5;
// GS1 General Specifications, the EAN/UPC add-on symbols' dimensions (the
// section's numbering moves between releases): bars 21.90 mm at X =
// 0.33 mm, ending level with the main symbol's guard bars.
constexpr double AddOnBarModules = 21.90 / 0.33;
// Its top lies this far below the main symbol's: 22.85 + 1.65 - 21.90 mm.
constexpr double AddOnDropModules = RetailBarModules + GuardModules - AddOnBarModules;
// The add-on follows 7 to 12 modules after an EAN-13 and 9 to 12 after a
// UPC-A (whose own right quiet zone is 9); 9 suits both. Its own right quiet
// zone is 5 modules.
constexpr std::int64_t AddOnGapModules = 9;
constexpr std::int32_t AddOnQuietModules = 5;
// The text's distance from the bars above or below it: GS1 asks for at
// least one module (General Specifications, the EAN/UPC human readable
// interpretation), which the ink keeps after every rounding.
constexpr std::int64_t TextGapModules = 1;
// The smallest bar height of the other symbologies: 15 % of the symbol's
// length (quiet zones not counted), or 6.35 mm if that is more.
constexpr double MinimumHeightShare = 0.15;
constexpr double MinimumHeightMM = 6.35;
// UPC's digits outside the symbol are set smaller.
constexpr double OutsideDigitScale = 0.75;

constexpr double PointsPerPixel = 72.0 / 96.0;
double EmPixels(int points) { return points / PointsPerPixel; }

// A run of line-code elements, first to last (exclusive), whose bars run
// down as far as the guards.
struct TElementRun {
    std::size_t First = 0, Last = 0;
};

// Count digits in a row, 7 modules apart, the first centred Centre modules
// from the symbol's first bar.
struct TDigitRun {
    std::size_t First = 0, Count = 0;
    double Centre = 0;
    bool Small = false;
};

struct TRetailGeometry {
    TBarcodeType Typ;
    std::size_t Elements;
    double BarModules;
    std::array<TElementRun, 3> LongRuns;
    std::array<TDigitRun, 4> Digits;
};

// Elements: EAN-13 and UPC-A are 3 + 24 + 5 + 24 + 3, EAN-8 3 + 16 + 5 +
// 16 + 3, UPC-E 3 + 24 + 6. UPC-A's first and last characters run down with
// the guards, and their digits stand outside.
constexpr std::array<TRetailGeometry, 5> RetailGeometries{{
    {bcCodeEAN13, 59, RetailBarModules, {{{0, 3}, {27, 32}, {56, 59}}},
     {{{0, 1, -4, false}, {1, 6, 6.5, false}, {7, 6, 53.5, false}, {}}}},
    {bcCodeEAN8, 43, EAN8BarModules, {{{0, 3}, {19, 24}, {40, 43}}},
     {{{0, 4, 6.5, false}, {4, 4, 39.5, false}, {}, {}}}},
    {bcCodeUPC_A, 59, RetailBarModules, {{{0, 7}, {27, 32}, {52, 59}}},
     {{{0, 1, -4, true}, {1, 5, 13.5, false}, {6, 5, 53.5, false}, {11, 1, 99, true}}}},
    {bcCodeUPC_E0, 33, RetailBarModules, {{{0, 3}, {27, 33}, {}}},
     {{{0, 1, -4, true}, {1, 6, 6.5, false}, {7, 1, 55, true}, {}}}},
    {bcCodeUPC_E1, 33, RetailBarModules, {{{0, 3}, {27, 33}, {}}},
     {{{0, 1, -4, true}, {1, 6, 6.5, false}, {7, 1, 55, true}, {}}}},
}};

bool IsBookNumber(TBarcodeType typ) { return typ == bcCodeISBN || typ == bcCodeISSN || typ == bcCodeISMN; }

// A book, serial or music number: its EAN-13 and the line above it.
TBookNumber BookNumberOf(const TBarcodeSettings& b)
{
    switch (b.Typ) {
    case bcCodeISBN:
        return ISBNToEAN13(b.Text);
    case bcCodeISSN:
        return ISSNToEAN13(b.Text);
    default:
        return ISMNToEAN13(b.Text);
    }
}

const TRetailGeometry* FindRetailGeometry(TBarcodeType typ)
{
    if (IsBookNumber(typ))
        typ = bcCodeEAN13;
    for (const TRetailGeometry& g : RetailGeometries)
        if (g.Typ == typ)
            return &g;
    return nullptr;
}

// Add-on characters are 7 modules with 2 between them, after a start of 4.
constexpr double AddOnFirstCentre = 4 + 3.5;
constexpr double AddOnPitch = 9;

// While the label is built, rectangles lie in a frame whose origin is the
// symbol's first bar's top; they are moved to the canvas at the end.
TRect Union(const TRect& a, const TRect& b)
{
    return {std::min(a.X0, b.X0), std::min(a.Y0, b.Y0), std::max(a.X1, b.X1), std::max(a.Y1, b.Y1)};
}

// Text placed by its baseline, in the frame.
struct TPlacedText {
    std::string Text;
    int Size;
    double CellX, Baseline;
    bool DigitsOnly;

    double Em() const { return EmPixels(Size); }
    std::int64_t CellLeft() const { return std::lround(CellX); }
    std::int64_t CellTop() const { return std::lround(Baseline - FaceAscent * Em()); }
    TRect Cell() const
    {
        const double width = FaceAdvance * Em() * static_cast<double>(Text.size());
        const double height = (FaceAscent + FaceDescent) * Em();
        return {CellLeft(), CellTop(), CellLeft() + std::llround(std::ceil(width)),
                CellTop() + std::llround(std::ceil(height))};
    }
    // From the cell as drawn, so that rounding the cell shifts the ink too.
    TRect Ink() const
    {
        const double em = Em();
        const double baseline = static_cast<double>(CellTop()) + FaceAscent * em;
        const double left = static_cast<double>(CellLeft());
        const double n = static_cast<double>(Text.size());
        return TRect::Covering(std::llround(std::floor(left + InkLeft * em)),
                               std::llround(std::floor(baseline - DigitTop * em)),
                               std::llround(std::ceil(left + ((n - 1) * FaceAdvance + InkRight) * em)),
                               std::llround(std::ceil(baseline + (DigitsOnly ? DigitBottom : LetterBottom) * em)));
    }
};

// A digit string's cell x that centres its ink on `centre`.
double CentredCellX(double centre, std::size_t length, double em)
{
    const double inkWidth = ((static_cast<double>(length) - 1) * FaceAdvance + InkRight - InkLeft) * em;
    return centre - inkWidth / 2 - InkLeft * em;
}

// The baseline that puts a digit's top at `inkTop` or just below it: the
// text cell's top, which the baseline follows, lies on a whole pixel.
double BaselineBelow(std::int64_t inkTop, int size)
{
    const double em = EmPixels(size);
    return std::ceil(static_cast<double>(inkTop) + (DigitTop - FaceAscent) * em - 1e-9) + FaceAscent * em;
}

// The baseline that puts a digit's last row of ink at `inkBottom` or just
// above it.
double BaselineAbove(std::int64_t inkBottom, int size)
{
    const double em = EmPixels(size);
    double baseline = std::floor(static_cast<double>(inkBottom) - (DigitBottom + FaceAscent) * em + 1e-9) +
                      FaceAscent * em;
    // The ink's bottom is rounded up to a whole pixel.
    if (std::ceil(baseline + DigitBottom * em) > static_cast<double>(inkBottom))
        baseline -= 1;
    return baseline;
}

bool AllDigits(std::string_view s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Control characters have no glyph; they show as spaces.
std::string Printable(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    return out;
}

// Short bars stand on the bars' far edge, as the engine paints them.
std::vector<TStripe> MakeStripes(const TEncodedSymbol& symbol, std::int32_t height)
{
    const std::int32_t shortTop = height - static_cast<std::int32_t>(std::int64_t(height) * 2 / 5);
    const TBarcodeSettings& s = symbol.Settings();
    std::vector<TStripe> stripes;
    stripes.reserve(symbol.Lines().size());
    const std::array<std::int32_t, 4>& widths = symbol.ModuleWidth();
    for (const char c : symbol.Lines()) {
        const TLineCode code = DecodeLineCode(widths, c);
        stripes.push_back({code.Width, code.Kind == lkShortBar ? shortTop : 0,
                           code.Kind == lkSpace ? s.Color : s.ColorBar});
    }
    return stripes;
}

std::int32_t ToCanvas(std::int64_t v)
{
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        throw Exception("TStandardLayout: the label lies outside the canvas coordinates");
    return static_cast<std::int32_t>(v);
}

// Moved by (dx, dy); every pixel it covers must lie within canvas coordinates.
TRect ToCanvas(const TRect& r, std::int64_t dx, std::int64_t dy)
{
    return TRect::Covering(ToCanvas(r.X0 + dx), ToCanvas(r.Y0 + dy), ToCanvas(r.X1 - 1 + dx), ToCanvas(r.Y1 - 1 + dy));
}

// Symbols scanned by hand at a slant read far more often with taller bars
// (bench/two_width_reading.py): these get 50 modules, as tall as Zint's, at
// N = 2, and as much more as wider elements make the symbol longer, so that
// a turned scan line still crosses every bar (Code 39 at N = 3 read 21 and
// 45 times of 80 at 50 modules, 26 and 58 at 62; Zint's 25 and 47).
double TallerModules(TBarcodeType typ)
{
    switch (typ) {
    case bcCode39: case bcCode39Extended: case bcCode93: case bcCode93Extended:
    case bcCode_2_5_interleaved: case bcCode_2_5_industrial: case bcCode_2_5_matrix:
    case bcCodeCodabar: case bcCodeMSI:
        return 50;
    default:
        return 0;
    }
}

// The symbol's length in modules were its wide elements twice the narrow
// (those one and a half and twice wide 3 and 4).
double ModulesAtRatio2(const TEncodedSymbol& symbol)
{
    const auto& widths = symbol.ModuleWidth();
    double modules = 0;
    for (const char c : symbol.Lines()) {
        const std::int32_t w = symbol.DecodeLineCode(c).Width;
        const auto k = std::find(widths.begin(), widths.end(), w) - widths.begin();
        modules += static_cast<double>(k + 1);
    }
    return modules;
}

std::int64_t StandardBarHeight(const TEncodedSymbol& symbol, const TStandardLayout& settings, std::int64_t width)
{
    const TBarcodeSettings& b = symbol.Settings();
    const std::int64_t x = b.Modul();
    // The bars cover one row more than their Height: as many rows as the
    // nearest to GS1's millimetres.
    if (const TRetailGeometry* g = FindRetailGeometry(b.Typ))
        return std::max<std::int64_t>(0, std::llround(g->BarModules * static_cast<double>(x)) - 1);
    const double byLength = std::ceil(MinimumHeightShare * static_cast<double>(width));
    const double byMM = std::ceil(MinimumHeightMM / settings.XDimension * static_cast<double>(x));
    double taller = TallerModules(b.Typ) * static_cast<double>(x);
    if (taller > 0 && !symbol.Lines().empty())
        taller = std::ceil(taller * static_cast<double>(width) / (ModulesAtRatio2(symbol) * static_cast<double>(x)) - 1e-9);
    const double height = std::max({byLength, byMM, taller});
    if (!(height <= std::numeric_limits<std::int32_t>::max()))
        throw Exception("TStandardLayout: the bars would be too tall to draw");
    return static_cast<std::int64_t>(height);
}

void CheckSettings(const TStandardLayout& s, const TBarcodeSettings& b)
{
    if (b.Angle != 0)
        throw Exception("TStandardLayout: only an upright symbol (Angle 0) can be laid out");
    if (!(s.XDimension > 0) || !std::isfinite(s.XDimension))
        throw Exception("TStandardLayout: XDimension must be a positive number of millimetres");
    if (s.BarHeight < 0)
        throw Exception("TStandardLayout: BarHeight must not be negative");
    if (s.AddOn.empty())
        return;
    if (b.Typ != bcCodeEAN13 && b.Typ != bcCodeUPC_A && !IsBookNumber(b.Typ))
        throw Exception("TStandardLayout: an add-on can only follow an EAN-13, UPC-A or book number symbol");
    if ((s.AddOn.size() != 2 && s.AddOn.size() != 5) || !AllDigits(s.AddOn))
        throw Exception("TStandardLayout: an add-on has 2 or 5 digits, not \"" + Printable(s.AddOn) + "\"");
}

// The label in the frame while it is built.
class TLabelBuilder {
public:
    TLabelBuilder(const TStandardLayout& settings, const TEncodedSymbol& symbol)
        : FSettings(settings), FSymbol(symbol), FBarcode(symbol.Settings()), FX(FBarcode.Modul()),
          FFontSize(StandardFontSize(FBarcode.Modul()))
    {
    }

    TLayout Build()
    {
        CheckSettings(FSettings, FBarcode);
        const std::string& lines = FSymbol.Lines();
        FSymbolWidth = FSymbol.Width();
        if (FSymbolWidth > std::numeric_limits<std::int32_t>::max())
            throw Exception("TStandardLayout: the symbol is too wide to draw");
        FLayout.ModulePixels = static_cast<std::int32_t>(FX);
        FLayout.Background = FBarcode.Color;
        FLayout.BarColor = FBarcode.ColorBar;
        FBarHeight = FSettings.BarHeight > 0 ? FSettings.BarHeight
                                             : StandardBarHeight(FSymbol, FSettings, FSymbolWidth);
        FLayout.BarHeight = ToCanvas(FBarHeight);
        FExactBarRows = static_cast<double>(FBarHeight + 1);
        if (FSettings.BarHeight == 0)
            if (const TRetailGeometry* g = FindRetailGeometry(FBarcode.Typ))
                FExactBarRows = g->BarModules * static_cast<double>(FX);
        FLayout.BarExtra = FExactBarRows - static_cast<double>(FBarHeight + 1);
        FLayout.Symbol = {MakeStripes(FSymbol, FLayout.BarHeight), {0, 0},
                          static_cast<std::int32_t>(FSymbolWidth), FLayout.BarHeight};
        FBottom = FBarHeight;
        FRight = FSymbolWidth - 1;

        FAddOn = FSettings.AddOn;
        if (FBarcode.Typ == bcCodeISSN && FAddOn.empty())
            FAddOn = BookNumberOf(FBarcode).AddOn;
        const TQuietZones zones = QuietZones();
        FTextTop = FBarHeight + 1;
        if (FBarcode.Typ == bcCodeITF14)
            AddBearers(zones);
        if (const TRetailGeometry* g = FindRetailGeometry(FBarcode.Typ))
            AddRetailParts(*g, lines);
        else if (FSettings.ShowText)
            AddCentredText(zones);
        if (!FAddOn.empty())
            AddAddOn();
        if (IsBookNumber(FBarcode.Typ) && FSettings.ShowText)
            AddLineAbove();
        return Place(zones);
    }

private:
    const TStandardLayout& FSettings;
    const TEncodedSymbol& FSymbol;
    const TBarcodeSettings& FBarcode;
    const std::int64_t FX;
    const int FFontSize;
    TLayout FLayout;
    std::int64_t FSymbolWidth = 0;
    std::int64_t FBarHeight = 0;
    double FExactBarRows = 0;  // what the bars cover in a vector picture
    std::int64_t FBottom = 0;  // of the bars, long ones included
    std::int64_t FRight = 0;   // the last bar's column, add-on included
    std::vector<TRect> FLongBars;  // and ITF-14's bearers
    std::vector<TPlacedText> FTexts;
    std::string FAddOn;
    std::int64_t FTextTop = 0;  // the first row the text below the bars may take

    std::int64_t Modules(std::int64_t n) const { return n * FX; }
    // The top of the text below the bars, a module below them in a raster
    // and in a vector picture alike.
    std::int64_t TextBelowTop() const
    {
        const double barsEnd = std::max(static_cast<double>(FTextTop), std::ceil(FExactBarRows - 1e-9));
        return static_cast<std::int64_t>(barsEnd) + Modules(TextGapModules);
    }
    double ModuleCentre(double modules) const { return modules * static_cast<double>(FX) - 0.5; }

    TQuietZones QuietZones() const
    {
        TQuietZones zones = StandardQuietZones(FBarcode.Typ);
        if (!FAddOn.empty())
            zones.Right = AddOnQuietModules;
        if (FSettings.QuietZoneLeft >= 0)
            zones.Left = FSettings.QuietZoneLeft;
        if (FSettings.QuietZoneRight >= 0)
            zones.Right = FSettings.QuietZoneRight;
        return zones;
    }

    void AddRetailParts(const TRetailGeometry& g, std::string_view lines)
    {
        if (lines.size() != g.Elements)
            throw Exception("TBarcode: internal Error");
        AddLongBars(g, lines);
        if (FSettings.ShowText)
            AddRetailDigits(g);
    }

    void AddLongBars(const TRetailGeometry& g, std::string_view lines)
    {
        const std::int64_t bottom = FBarHeight + Modules(GuardModules);
        std::int64_t x = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const TLineCode code = FSymbol.DecodeLineCode(lines[i]);
            const bool isLong = std::any_of(g.LongRuns.begin(), g.LongRuns.end(), [i](const TElementRun& r) {
                return i >= r.First && i < r.Last;
            });
            if (isLong && code.Kind != lkSpace)
                FLongBars.push_back(TRect::Covering(x, FBarHeight + 1, x + code.Width - 1, bottom));
            x += code.Width;
        }
        FBottom = bottom;
    }

    void AddRetailDigits(const TRetailGeometry& g)
    {
        const std::string& digits = FSymbol.Data();
        const int smallSize = std::max(1, static_cast<int>(std::lround(FFontSize * OutsideDigitScale)));
        const double baseline = BaselineBelow(TextBelowTop(), FFontSize);
        for (const TDigitRun& run : g.Digits)
            for (std::size_t k = 0; k < run.Count; ++k) {
                const int size = run.Small ? smallSize : FFontSize;
                const double centre = ModuleCentre(run.Centre + 7.0 * static_cast<double>(k));
                FTexts.push_back({digits.substr(run.First + k, 1), size,
                                  CentredCellX(centre, 1, EmPixels(size)), baseline, true});
            }
    }

    // Bars above and below the symbol and its quiet zones, and at the
    // sides for a frame; the text goes below them.
    void AddBearers(const TQuietZones& zones)
    {
        const std::int64_t b = Modules(ITF14BearerModules);
        const std::int64_t side = FSettings.BearerFrame ? b : 0;
        const std::int64_t left = -Modules(zones.Left) - side;
        const std::int64_t right = FSymbolWidth - 1 + Modules(zones.Right) + side;
        const std::int64_t bottom = FBarHeight + b;
        FLongBars.push_back(TRect::Covering(left, -b, right, -1));
        FLongBars.push_back(TRect::Covering(left, FBarHeight + 1, right, bottom));
        if (FSettings.BearerFrame) {
            FLongBars.push_back(TRect::Covering(left, 0, left + b - 1, FBarHeight));
            FLongBars.push_back(TRect::Covering(right - b + 1, 0, right, FBarHeight));
        }
        FBottom = bottom;
        FTextTop = bottom + 1;
    }

    // The book number's line, centred above the symbol.
    void AddLineAbove()
    {
        const std::string text = Printable(FSymbol.CaptionText());
        const double room = static_cast<double>(Modules(95 + 11 + 7));
        const double inkEms = (static_cast<double>(text.size()) - 1) * FaceAdvance + InkRight - InkLeft;
        const double fitting = std::floor(room / inkEms * PointsPerPixel);
        const int size = fitting < FFontSize ? std::max(1, static_cast<int>(fitting)) : FFontSize;
        const double baseline = -static_cast<double>(Modules(TextGapModules)) - 1 - LetterBottom * EmPixels(size);
        const double centre = (static_cast<double>(FSymbolWidth) - 1) / 2;
        FTexts.push_back({text, size, CentredCellX(centre, text.size(), EmPixels(size)), baseline, false});
    }

    void AddCentredText(const TQuietZones& zones)
    {
        std::string text = Printable(FSymbol.CaptionText());
        if (FSettings.ShowCode39Delimiters && (FBarcode.Typ == bcCode39 || FBarcode.Typ == bcCode39Extended))
            text = "*" + text + "*";
        if (text.empty())
            return;
        // Text wider than the symbol and its quiet zones is set smaller.
        const double room = static_cast<double>(FSymbolWidth + Modules(zones.Left) + Modules(zones.Right));
        const double inkEms = (static_cast<double>(text.size()) - 1) * FaceAdvance + InkRight - InkLeft;
        const double fitting = std::floor(room / inkEms * PointsPerPixel);
        const int size = fitting < FFontSize ? std::max(1, static_cast<int>(fitting)) : FFontSize;
        const double baseline = BaselineBelow(TextBelowTop(), size);
        const double centre = (static_cast<double>(FSymbolWidth) - 1) / 2;
        const bool digits = AllDigits(text);
        const double cellX = CentredCellX(centre, text.size(), EmPixels(size));
        FTexts.push_back({std::move(text), size, cellX, baseline, digits});
    }

    void AddAddOn()
    {
        TBarcodeSettings settings;
        settings.Typ = FAddOn.size() == 2 ? bcCodeUPC_Supp2 : bcCodeUPC_Supp5;
        settings.Text = FAddOn;
        settings.SetModul(FBarcode.Modul());
        settings.Ratio = FBarcode.Ratio;
        settings.Color = FBarcode.Color;
        settings.ColorBar = FBarcode.ColorBar;
        const TEncodedSymbol addOn = Encode(settings);

        // Its bars end with the guards and start GS1's drop below the main
        // symbol's top (the bars GS1's height at the standard height); its
        // digits stand above them.
        const std::int64_t left = FSymbolWidth + Modules(AddOnGapModules);
        const double drop = AddOnDropModules * static_cast<double>(FX);
        const std::int64_t bottom = std::max(FBottom, Modules(GuardModules));
        const double exactTop = std::clamp(drop, 0.0, static_cast<double>(bottom - Modules(GuardModules)));
        // The raster's bars as near their exact height as its rounded
        // bottom allows.
        const std::int64_t top = std::clamp<std::int64_t>(std::llround(exactTop - FLayout.BarExtra), 0,
                                                          bottom - Modules(GuardModules));
        FLayout.AddOnTopExtra = static_cast<double>(top) - exactTop;
        const auto digitsEnd =
            static_cast<std::int64_t>(std::min(static_cast<double>(top), std::floor(exactTop + 1e-9)));
        const double baseline = BaselineAbove(digitsEnd - 1 - Modules(TextGapModules), FFontSize);
        const std::int64_t width = addOn.Width();
        const std::int32_t frameBottom = ToCanvas(bottom - top);
        FLayout.AddOn = {MakeStripes(addOn, frameBottom), {ToCanvas(left), ToCanvas(top)}, ToCanvas(width),
                         frameBottom};
        FBottom = bottom;
        FRight = left + width - 1;
        if (!FSettings.ShowText)
            return;
        for (std::size_t k = 0; k < FAddOn.size(); ++k) {
            const double centre = static_cast<double>(left) +
                                  ModuleCentre(AddOnFirstCentre + AddOnPitch * static_cast<double>(k));
            FTexts.push_back({addOn.Settings().Text.substr(k, 1), FFontSize, CentredCellX(centre, 1, EmPixels(FFontSize)),
                              baseline, true});
        }
    }

    // Moves the frame so that the label's top-left lies at (Left, Top).
    TLayout Place(const TQuietZones& zones)
    {
        // A vector picture's bars may reach below the raster's by a fraction.
        const auto bottom = FBottom + (FLayout.BarExtra > 0 ? 1 : 0);
        TRect label = TRect::Covering(-Modules(zones.Left), 0, FRight + Modules(zones.Right), bottom);
        for (const TRect& bar : FLongBars)
            label = Union(label, bar);
        for (const TPlacedText& t : FTexts)
            label = Union(label, Union(t.Cell(), t.Ink()));
        const std::int64_t dx = std::int64_t(FBarcode.Left) - label.X0;
        const std::int64_t dy = std::int64_t(FBarcode.Top) - label.Y0;

        FLayout.Label = ToCanvas(label, dx, dy);
        FLayout.QuietZoneLeft = ToCanvas(-label.X0);
        FLayout.QuietZoneRight = ToCanvas(label.X1 - 1 - FRight);
        FLayout.Symbol.Origin = {ToCanvas(dx), ToCanvas(dy)};
        if (!FLayout.AddOn.Stripes.empty())
            FLayout.AddOn.Origin = {ToCanvas(FLayout.AddOn.Origin.X + dx), ToCanvas(FLayout.AddOn.Origin.Y + dy)};
        for (const TRect& bar : FLongBars)
            FLayout.LongBars.push_back(ToCanvas(bar, dx, dy));
        for (const TPlacedText& t : FTexts) {
            const TFont font{std::string(StandardLayoutFont), t.Size, FBarcode.ColorBar};
            const TRect cell = ToCanvas(t.Cell(), dx, dy);
            FLayout.Texts.push_back({t.Text, font, {static_cast<std::int32_t>(cell.X0), static_cast<std::int32_t>(cell.Y0)},
                                     ToCanvas(t.Ink(), dx, dy)});
        }
        return std::move(FLayout);
    }
};

// The upright polygon whose corners' pixels fill r; r lies within canvas
// coordinates.
TQuad Corners(const TRect& r)
{
    const auto left = static_cast<std::int32_t>(r.X0), top = static_cast<std::int32_t>(r.Y0);
    const auto right = static_cast<std::int32_t>(r.X1 - 1), bottom = static_cast<std::int32_t>(r.Y1 - 1);
    return {TPoint{left, top}, TPoint{left, bottom}, TPoint{right, bottom}, TPoint{right, top}};
}

void FillRect(TCanvas& canvas, const TRect& r, TColor color)
{
    canvas.SetPen({1, color});
    canvas.SetBrushColor(color);
    canvas.Polygon(Corners(r));
}

// Each stripe as the rectangle FillStripes fills: its columns, from its Top
// to Bottom inclusive.
void AddStripes(TScene& scene, const TLayoutBars& bars)
{
    std::int64_t x = bars.Origin.X;
    for (const TStripe& s : bars.Stripes) {
        // Made in place: a rectangle assembled on the stack and copied in
        // stalled on reading its fields back, a few per cent of an SVG.
        TSceneRect& r = std::get<TSceneRect>(scene.Items.emplace_back(std::in_place_type<TSceneRect>));
        r.Area = TRect::Covering(x, std::int64_t(bars.Origin.Y) + s.Top, x + s.Width - 1,
                                 std::int64_t(bars.Origin.Y) + bars.Bottom);
        r.Color = s.Color;
        x += s.Width;
    }
}

void FillBars(TCanvas& canvas, const TLayoutBars& bars)
{
    if (bars.Stripes.empty())
        return;
    canvas.FillStripes({std::span(bars.Stripes), 0, bars.Width, bars.Bottom, bars.Origin, 0});
}

void AddTrim(std::vector<TExactRect>& trims, double x0, double x1, double edge, double extra, TColor bar,
             TColor background)
{
    if (extra > 0)
        trims.push_back({x0, edge, x1, edge + extra, bar});
    else if (extra < 0)
        trims.push_back({x0, edge + extra, x1, edge, background});
}

}  // namespace

std::vector<TExactRect> ExactTrims(const TLayout& layout)
{
    std::vector<TExactRect> trims;
    if (layout.BarExtra == 0 && layout.AddOnTopExtra == 0)
        return trims;
    const auto bars = [&](const TLayoutBars& b, bool addOn) {
        std::int64_t x = b.Origin.X;
        for (const TStripe& s : b.Stripes) {
            if (s.Color == layout.BarColor && s.Color != layout.Background) {
                const auto x0 = static_cast<double>(x), x1 = static_cast<double>(x + s.Width);
                // A bar's end is its guard's where a guard runs below it.
                std::int64_t end = std::int64_t(b.Origin.Y) + b.Bottom + 1;
                for (const TRect& r : layout.LongBars)
                    if (r.X0 == x && r.Y0 == end)
                        end = r.Y1;
                AddTrim(trims, x0, x1, static_cast<double>(end), layout.BarExtra, layout.BarColor, layout.Background);
                const auto top = static_cast<double>(std::int64_t(b.Origin.Y) + s.Top);
                if (addOn && layout.AddOnTopExtra > 0)
                    trims.push_back({x0, top - layout.AddOnTopExtra, x1, top, layout.BarColor});
                else if (addOn && layout.AddOnTopExtra < 0)
                    trims.push_back({x0, top, x1, top - layout.AddOnTopExtra, layout.Background});
            }
            x += s.Width;
        }
    };
    bars(layout.Symbol, false);
    bars(layout.AddOn, true);
    return trims;
}

TRect TLayoutBars::Bounds() const
{
    if (Stripes.empty())
        return {};
    std::int32_t top = Bottom;
    for (const TStripe& s : Stripes)
        top = std::min(top, s.Top);
    return TRect::Covering(Origin.X, std::int64_t(Origin.Y) + top, std::int64_t(Origin.X) + Width - 1,
                           std::int64_t(Origin.Y) + Bottom);
}

TQuietZones StandardQuietZones(TBarcodeType typ)
{
    switch (typ) {
    case bcCodeEAN13:
    case bcCodeISBN:
    case bcCodeISSN:
    case bcCodeISMN: return {11, 7};
    case bcCodeEAN8: return {7, 7};
    case bcCodeUPC_A: return {9, 9};
    case bcCodeUPC_E0:
    case bcCodeUPC_E1: return {9, 7};
    // An add-on alone keeps the gap before it and its own zone after it.
    case bcCodeUPC_Supp2:
    case bcCodeUPC_Supp5: return {7, 5};
    default: return {10, 10};
    }
}

int StandardFontSize(std::int32_t modulePixels)
{
    const double em = DigitModules * modulePixels / DigitTop;
    return std::max(1, static_cast<int>(std::lround(em * PointsPerPixel)));
}

TLayout TStandardLayout::Compute(TBarcode& barcode) const
{
    // Refused before encoding, so that a refused layout changes nothing.
    CheckSettings(*this, barcode);
    return Compute(barcode.EncodeSymbol());
}

TLayout TStandardLayout::Compute(const TEncodedSymbol& symbol) const
{
    return TLabelBuilder(*this, symbol).Build();
}

TScene TStandardLayout::Scene(const TEncodedSymbol& symbol) const
{
    return LayoutScene(Compute(symbol));
}

TScene LayoutScene(const TLayout& layout)
{
    TScene scene;
    scene.Picture = layout.Label;
    scene.Background = layout.Background;
    scene.ModulePixels = layout.ModulePixels;
    scene.Items.reserve(1 + layout.Texts.size() + layout.Symbol.Stripes.size() + layout.AddOn.Stripes.size() +
                        layout.LongBars.size());
    // In PaintLayout's order.
    scene.Items.emplace_back(TSceneRect{scene.Picture, layout.Background});
    for (const TLayoutText& t : layout.Texts)
        scene.Items.emplace_back(
            TSceneText{t.Text, t.Font, t.Cell, TBrush{layout.Background, TBrushStyle::bsClear}, t.Ink});
    AddStripes(scene, layout.Symbol);
    AddStripes(scene, layout.AddOn);
    for (const TRect& r : layout.LongBars)
        scene.Items.emplace_back(TSceneRect{r, layout.BarColor});
    return scene;
}

void TStandardLayout::PaintTo(TBarcode& barcode, TCanvas& canvas) const
{
    PaintLayout(Compute(barcode), canvas);
}

void PaintLayout(const TLayout& layout, TCanvas& canvas)
{
    const TCanvasStateGuard restore(canvas);

    FillRect(canvas, layout.Label, layout.Background);
    // Text before the bars: whatever a canvas does with a text cell's
    // background, the bars painted afterwards stay whole.
    canvas.SetBrush({layout.Background, TBrushStyle::bsClear});
    for (const TLayoutText& text : layout.Texts) {
        canvas.SetFont(text.Font);
        canvas.TextOut(text.Cell.X, text.Cell.Y, text.Text);
    }
    FillBars(canvas, layout.Symbol);
    FillBars(canvas, layout.AddOn);
    for (const TRect& r : layout.LongBars)
        FillRect(canvas, r, layout.BarColor);
}

}  // namespace qelvo
