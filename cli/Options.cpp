// SPDX-License-Identifier: MIT
#include "Options.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string_view>
#include <utility>
#include <algorithm>

#include "Colours.h"
#include "DataCheck.h"
#include "Grading.h"
#include "MatrixOutput.h"
#include "Numbers.h"
#include "PrinterSize.h"
#include "TypeNames.h"

namespace qelvo::cli {

namespace {

// Succeeds only if the number fills the whole string: "12x", " 12", "+12" and an empty string all
// give nullopt, as does a value too large for T, which from_chars reports through ec.
template <typename T>
std::optional<T> ParseWhole(const std::string& s)
{
    T value{};
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty())
        return std::nullopt;
    return value;
}

// Same whole-string rule as ParseWhole. The isfinite test is needed because from_chars also reads
// "inf" and "nan" as numbers. The decimal sign is a point whatever the locale.
std::optional<double> ParseReal(const std::string& s)
{
    double value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

int WholeInRange(const std::string& option, const std::string& value, int low, int high)
{
    // Read as long long so that a value beyond int is still compared with the limits and refused,
    // not cut down by the cast below. Both limits are allowed values.
    const auto n = ParseWhole<long long>(value);
    if (!n || *n < low || *n > high)
        throw EUsageError(option + " must be a whole number from " + std::to_string(low) + " to " +
                          std::to_string(high) + ", not '" + value + "'");
    return static_cast<int>(*n);
}

// The low limit itself is refused and the high one accepted, so a low of 0 means "above 0". Settle
// relies on this when it divides by the module width. `what` words the range for the message.
double RealInRange(const std::string& option, const std::string& value, double low, double high,
                   const char* what)
{
    const auto x = ParseReal(value);
    if (!x || !(*x > low) || !(*x <= high))
        throw EUsageError(option + " must be " + what + ", not '" + value + "'");
    return *x;
}

template <typename T, std::size_t N>
T Choice(const std::string& option, const std::string& value,
         const std::pair<const char*, T> (&choices)[N])
{
    // Grows while the search runs, so it holds the full list, such as "none|mod10", exactly when
    // no name has matched. Names are compared as written, case included.
    std::string names;
    for (const auto& [name, v] : choices) {
        if (value == name)
            return v;
        names += names.empty() ? name : std::string("|") + name;
    }
    throw EUsageError(option + " must be one of " + names + ", not '" + value + "'");
}

constexpr std::pair<const char*, TBarcodeOption> ShowChoices[] = {
    {"none", bcoNone}, {"code", bcoCode}, {"type", bcoTyp}, {"both", bcoBoth}};
constexpr std::pair<const char*, TCheckSumMethod> MethodChoices[] = {
    {"none", csmNone}, {"mod10", csmModulo10}};
constexpr std::pair<const char*, TLayoutKind> LayoutChoices[] = {
    {"standard", TLayoutKind::Standard}, {"classic", TLayoutKind::Classic}};

TColor ColourOption(const std::string& option, const std::string& value)
{
    const auto colour = ParseColour(value);
    if (!colour)
        throw EUsageError(option + " takes #RRGGBB or one of black, white, red, green, blue, navy, yellow, grey; not '" +
                          value + "'");
    return *colour;
}

using TSetter = std::function<void(TOptions&, const std::string& option, const std::string& value)>;

// One option and what it does. Set gets the option as the user typed it, "-m" or "--modul", so
// that messages quote the same form; for an option without a value it gets an empty string.
struct TOptionRule {
    char Short;  // 0: long form only
    const char* Long;
    bool TakesValue;
    TSetter Set;
};

const std::vector<TOptionRule>& OptionTable()
{
    static const std::vector<TOptionRule> table{
        {'t', "type", true,
         [](TOptions& o, const std::string&, const std::string& v) {
             o.Matrix = ResolveMatrixTypeName(v);
             if (o.Matrix)
                 return;
             const auto typ = ResolveTypeName(v);
             if (!typ)
                 throw EUsageError("unknown type '" + v + "' (see --types)");
             o.Typ = *typ;
         }},
        // The matrix symbols' options keep what was typed until the type is
        // known (SettleMatrix).
        {0, "ecc", true, [](TOptions& o, auto&, const std::string& v) { o.MatrixTyped.Ecc = v; }},
        {0, "vers", true, [](TOptions& o, auto&, const std::string& v) { o.MatrixTyped.Version = v; }},
        {0, "cols", true, [](TOptions& o, auto&, const std::string& v) { o.MatrixTyped.Columns = v; }},
        {0, "square", false, [](TOptions& o, auto&, auto&) { o.MatrixTyped.Shape = "--square"; }},
        {0, "rectangular", false, [](TOptions& o, auto&, auto&) { o.MatrixTyped.Shape = "--rectangular"; }},
        {0, "dmre", false, [](TOptions& o, auto&, auto&) { o.MatrixTyped.Shape = "--dmre"; }},
        {0, "compact", false, [](TOptions& o, auto&, auto&) { o.MatrixTyped.Form = "--compact"; }},
        {0, "full", false, [](TOptions& o, auto&, auto&) { o.MatrixTyped.Form = "--full"; }},
        {0, "types", false, [](TOptions& o, auto&, auto&) { o.Action = TOptions::TAction::ListTypes; }},
        {'c', "checksum", false, [](TOptions& o, auto&, auto&) { o.Checksum = true; }},
        {0, "check-method", true,
         [](TOptions& o, const std::string& n, const std::string& v) { o.CheckSumMethod = Choice(n, v, MethodChoices); }},
        {'a', "angle", true,
         [](TOptions& o, const std::string& n, const std::string& v) {
             const auto x = ParseReal(v);
             if (!x)
                 throw EUsageError(n + " must be a finite number of degrees, not '" + v + "'");
             o.Angle = *x;
         }},
        {'m', "modul", true,
         [](TOptions& o, const std::string& n, const std::string& v) {
             o.Modul = WholeInRange(n, v, 1, 49);
             o.ModulGiven = true;
         }},
        {'r', "ratio", true,
         [](TOptions& o, const std::string& n, const std::string& v) {
             o.Ratio = RealInRange(n, v, 0, 100, "a number above 0 and at most 100");
             o.RatioGiven = true;
         }},
        {'H', "height", true,
         [](TOptions& o, const std::string& n, const std::string& v) {
             o.HeightGiven = true;
             o.HeightMm.reset();
             o.HeightModules.reset();
             // A bare number is pixels, as it always was here; other tools
             // count modules, so the units can be said.
             if (v.ends_with("mm")) {
                 o.HeightMm = RealInRange(n, v.substr(0, v.size() - 2), 0, 10000,
                                          "a height in pixels or in millimetres (25mm) above 0");
                 return;
             }
             if (v.ends_with("x") && !v.ends_with("px")) {
                 o.HeightModules = RealInRange(n, v.substr(0, v.size() - 1), 0, 100000,
                                               "a height in pixels or in modules (80x) above 0");
                 return;
             }
             const std::string pixels = v.ends_with("px") ? v.substr(0, v.size() - 2) : v;
             if (!pixels.empty() && (pixels.back() < '0' || pixels.back() > '9'))
                 throw EUsageError(n + " takes pixels (50 or 50px), millimetres (25mm) or modules (80x), not '" +
                                   v + "'");
             o.Height = WholeInRange(n, pixels, 1, 100000);
         }},
        {0, "show", true,
         [](TOptions& o, const std::string& n, const std::string& v) {
             o.ShowText = Choice(n, v, ShowChoices);
             o.Picture.ShowText = o.ShowText != bcoNone;
         }},
        {0, "layout", true,
         [](TOptions& o, const std::string& n, const std::string& v) { o.Picture.Layout = Choice(n, v, LayoutChoices); }},
        {0, "addon", true,
         [](TOptions& o, const std::string&, const std::string& v) {
             if (v.empty())
                 throw EUsageError("an add-on has 2 or 5 digits, not ''");
             o.AddOn = v;
         }},
        {0, "stars", false, [](TOptions& o, auto&, auto&) { o.Picture.Code39Stars = true; }},
        {0, "fg", true,
         [](TOptions& o, const std::string& n, const std::string& v) { o.Foreground = ColourOption(n, v); }},
        {0, "bg", true,
         [](TOptions& o, const std::string& n, const std::string& v) { o.Background = ColourOption(n, v); }},
        {0, "quiet-zone", true,
         [](TOptions& o, const std::string& n, const std::string& v) {
             o.Picture.QuietZone = WholeInRange(n, v, 0, 1000);
         }},
        {0, "scale", true,
         [](TOptions& o, const std::string& n, const std::string& v) { o.Picture.Scale = WholeInRange(n, v, 1, 100); }},
        {0, "xdim", true,
         [](TOptions& o, const std::string& n, const std::string& v) {
             o.Picture.XDimMm = RealInRange(n, v, 0, 100, "a width in millimetres above 0 and at most 100");
         }},
        {0, "dpi", true,
         [](TOptions& o, const std::string& n, const std::string& v) {
             o.Picture.Dpi = WholeInRange(n, v, 1, 100000);
             o.DpiGiven = true;
         }},
        {'f', "format", true,
         [](TOptions& o, const std::string& n, const std::string& v) { o.Format = Choice(n, v, FormatChoices); }},
        {'o', "output", true,
         [](TOptions& o, const std::string& n, const std::string& v) {
             if (v.empty())
                 throw EUsageError(n + " needs a file name ('-' for standard output)");
             o.Output = v;
         }},
        {0, "batch", true,
         [](TOptions& o, const std::string& n, const std::string& v) {
             if (v.empty())
                 throw EUsageError(n + " needs a file name ('-' for standard input)");
             o.Action = TOptions::TAction::Batch;
             o.BatchFile = v;
         }},
        {'j', "jobs", true,
         [](TOptions& o, const std::string& n, const std::string& v) { o.Jobs = WholeInRange(n, v, 1, 1024); }},
        {0, "esc", false, [](TOptions& o, auto&, auto&) { o.Escapes = true; }},
        {0, "verify", false, [](TOptions& o, auto&, auto&) { o.Verify = true; }},
        {0, "strict", false, [](TOptions& o, auto&, auto&) { o.Strict = true; }},
        {0, "min-grade", true,
         [](TOptions& o, const std::string& n, const std::string& v) { o.MinGrade = ParseMinGrade(n, v); }},
        {0, "simulate-print", true,
         [](TOptions& o, const std::string& n, const std::string& v) { o.SimulatePrint = ParsePrintSimulation(n, v); }},
        {0, "lenient", false, [](TOptions& o, auto&, auto&) { o.Lenient = true; }},
        {0, "gs1", false, [](TOptions& o, auto&, auto&) { o.GS1 = true; }},
        {0, "bearers", true,
         [](TOptions& o, const std::string& n, const std::string& v) {
             if (v != "frame" && v != "bars")
                 throw EUsageError(n + " must be frame or bars, not '" + v + "'");
             o.Picture.BearerFrame = v == "frame";
         }},
        {'h', "help", false, [](TOptions& o, auto&, auto&) { o.Action = TOptions::TAction::Help; }},
        {0, "version", false, [](TOptions& o, auto&, auto&) { o.Action = TOptions::TAction::Version; }},
    };
    return table;
}

// Zint's options that are spelt otherwise here, and how: someone used to
// Zint is told what to type rather than only that it is unknown.
std::string_view ZintHint(std::string_view option)
{
    static constexpr std::pair<std::string_view, std::string_view> hints[] = {
        {"-b", "the type is -t NAME here; --types lists them, Zint's names included"},
        {"--barcode", "the type is -t NAME here; --types lists them, Zint's names included"},
        {"-d", "the text is the last argument here"},
        {"--data", "the text is the last argument here"},
        {"--notext", "no text is --show none here"},
        {"--dump", "the line codes are -f lines here, the default on standard output"},
        {"--filetype", "the format is -f svg|png|pdf here, or the output's extension"},
        {"--rotate", "turning is -a DEGREES with --layout classic here"},
        {"-w", "the quiet zone is --quiet-zone MODULES here"},
        {"--whitesp", "the quiet zone is --quiet-zone MODULES here"},
        {"--quietzones", "the standard layout draws the quiet zones; --quiet-zone MODULES sets them"},
        {"--nobackground", "every picture has its background here; --bg sets its colour"},
        {"--gs1", "GS1-128 is -t EAN128A, EAN128B or EAN128C here"},
    };
    for (const auto& [zint, hint] : hints)
        if (option == zint)
            return hint;
    return {};
}

// Takes the name without its dashes and wants it in full: "verb" does not find "verbose"-style
// longer names, nor "form" the option "format". Returns null when nothing matches.
const TOptionRule* FindLong(std::string_view name)
{
    for (const auto& rule : OptionTable())
        if (name == rule.Long)
            return &rule;
    return nullptr;
}

// Skips rules with no short form, whose Short is 0, so that a zero character can never select one.
// Case counts: 'h' is help and 'H' is height.
const TOptionRule* FindShort(char c)
{
    for (const auto& rule : OptionTable())
        if (rule.Short != 0 && rule.Short == c)
            return &rule;
    return nullptr;
}

std::string ExtensionOf(const std::string& name)
{
    const auto slash = name.find_last_of('/');
    const auto dot = name.find_last_of('.');
    // A dot before the last slash belongs to a folder: "out.d/file" has no extension. A name such
    // as "a.b/c.SVG" passes and gives "svg".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string ext = name.substr(dot + 1);
    // Only ASCII letters are lowered, so the result does not depend on the locale.
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return ext;
}

constexpr std::pair<const char*, TMatrixEcc> EccChoices[] = {
    {"L", eccL}, {"M", eccM}, {"Q", eccQ}, {"H", eccH}, {"1", eccL}, {"2", eccM}, {"3", eccQ}, {"4", eccH}};

// The matrix options as the type reads them, and what a matrix symbol has
// no use for.
void SettleMatrix(TOptions& o)
{
    const TOptions::TMatrixTyped& typed = o.MatrixTyped;
    if (!o.Matrix) {
        const std::pair<bool, std::string> given[] = {
            {!typed.Ecc.empty(), "--ecc"}, {!typed.Version.empty(), "--vers"}, {!typed.Columns.empty(), "--cols"},
            {!typed.Shape.empty(), typed.Shape}, {!typed.Form.empty(), typed.Form}};
        for (const auto& [set, name] : given)
            if (set)
                throw EUsageError(name + " belongs to the matrix symbologies (QRCODE, MICROQR, DATAMATRIX, PDF417, "
                                         "MICROPDF417, AZTEC)" +
                                  (name == "--vers" ? "; the MSI check digit is --check-method here" : ""));
        return;
    }
    const TMatrixType typ = *o.Matrix;
    const std::string name(MatrixTypeName(typ));
    TMatrixOptions& m = o.MatrixOptions;
    m.Typ = typ;
    if (o.Checksum)
        throw EUsageError("-c adds a linear symbol's check character; " + name + " has error correction of its own");
    if (!o.AddOn.empty())
        throw EUsageError("an add-on follows an EAN13 or UPC_A symbol only, not " + name);
    if (o.HeightGiven)
        throw EUsageError("-H: a " + name + " symbol's height follows from its rows and -m");
    if (o.Ratio != 2.0)
        throw EUsageError("-r: a " + name + " symbol has modules of one size");
    if (o.Picture.Code39Stars)
        throw EUsageError("--stars belongs to Code39");
    const auto refuse = [&](const std::string& option) {
        throw EUsageError(option + ": " + name + " has no such option (see --help)");
    };
    if (!typed.Ecc.empty()) {
        if (typ == bcQRCode || typ == bcMicroQR)
            m.Ecc = Choice("--ecc", typed.Ecc, EccChoices);
        else if (typ == bcPDF417)
            m.SecurityLevel = WholeInRange("--ecc", typed.Ecc, 0, 8);
        else if (typ == bcAztec)
            m.EccPercent = WholeInRange("--ecc", typed.Ecc.ends_with('%') ? typed.Ecc.substr(0, typed.Ecc.size() - 1)
                                                                           : typed.Ecc, 1, 50);
        else
            refuse("--ecc");
    }
    if (!typed.Version.empty()) {
        const std::string& v = typed.Version;
        if (typ == bcQRCode)
            m.Version = WholeInRange("--vers", v, 1, 40);
        else if (typ == bcMicroQR)
            m.Version = WholeInRange("--vers", v.size() == 2 && (v[0] == 'M' || v[0] == 'm') ? v.substr(1) : v, 1, 4);
        else if (typ == bcDataMatrix)
            m.Version = WholeInRange("--vers", v, 1, 48);
        else if (typ == bcAztec) {
            // As Zint numbers them: 1 to 4 compact, 5 to 36 full.
            const int n = WholeInRange("--vers", v, 1, 36);
            m.Form = n <= 4 ? afCompact : afFull;
            m.Version = n <= 4 ? n : n - 4;
        } else
            refuse("--vers");
    }
    if (!typed.Shape.empty()) {
        if (typ != bcDataMatrix)
            refuse(typed.Shape);
        m.Shape = typed.Shape == "--square" ? msSquare : typed.Shape == "--dmre" ? msDMRE : msRectangular;
    }
    if (!typed.Columns.empty()) {
        if (typ != bcPDF417 && typ != bcMicroPDF417)
            refuse("--cols");
        m.Columns = WholeInRange("--cols", typed.Columns, 1, typ == bcPDF417 ? 30 : 4);
    }
    if (!typed.Form.empty()) {
        if (typ != bcAztec)
            refuse(typed.Form);
        const TAztecForm form = typed.Form == "--compact" ? afCompact : afFull;
        if (m.Version != 0 && m.Form != form)
            throw EUsageError(typed.Form + " and --vers " + typed.Version + " disagree (Zint's 1 to 4 are compact)");
        m.Form = form;
    }
    m.QuietZone = o.Picture.QuietZone;
    m.Gs1 = o.GS1;
    if (m.Gs1 && typ != bcQRCode && typ != bcDataMatrix)
        refuse("--gs1");
    // What the options cannot give together is told before any text (GS1
    // data has its own check, per text).
    TMatrixOptions plain = m;
    plain.Gs1 = false;
    CheckMatrixOptions(plain);
}

// What one option means depends on another: heights in millimetres, the
// quiet zone, and what the standard layout cannot draw.
// --dpi with the standard layout: the module in whole printer dots, the
// X-dimension what they measure, and a PNG that states that resolution.
void SnapModuleToDots(TOptions& o)
{
    TPictureSettings& p = o.Picture;
    if (o.ModulGiven)
        throw EUsageError("-m and --dpi both set the module's pixels; --dpi takes them from --xdim");
    if (p.Scale != 1)
        throw EUsageError("--scale and --dpi both set the PNG's pixels; --dpi takes them from --xdim");
    const TPrinterModule m = SnapToDots(o.Typ, p.XDimMm, p.Dpi);
    if (!m.Permitted && !o.Lenient)
        throw EUsageError(m.Report + " (--lenient draws it anyway)");
    if (m.Drawn > 49)
        throw EUsageError(m.Report + ": more than the 49 pixels a module can have");
    o.Modul = m.Drawn;
    p.XDimMm = m.DrawnMm;
    o.SizeReport = m.Report;
}

void Settle(TOptions& o)
{
    SettleMatrix(o);
    TPictureSettings& p = o.Picture;
    const bool standard = p.Layout == TLayoutKind::Standard;
    if (standard && o.DpiGiven)
        SnapModuleToDots(o);
    if (o.HeightMm) {
        const double pixels = std::round(*o.HeightMm / p.XDimMm * o.Modul);
        if (!(pixels >= 1 && pixels <= 100000))
            throw EUsageError("-H " + FormatRatio(*o.HeightMm) + "mm is " + FormatRatio(pixels) +
                              " pixels at --xdim " + FormatRatio(p.XDimMm) + " and -m " + std::to_string(o.Modul) +
                              "; it must be from 1 to 100000");
        o.Height = static_cast<int>(pixels);
    }
    if (o.HeightModules) {
        const double pixels = std::round(*o.HeightModules * o.Modul);
        if (!(pixels >= 1 && pixels <= 100000))
            throw EUsageError("-H " + FormatRatio(*o.HeightModules) + "x is " + FormatRatio(pixels) +
                              " pixels at -m " + std::to_string(o.Modul) + "; it must be from 1 to 100000");
        o.Height = static_cast<int>(pixels);
    }
    if (!standard) {
        if (p.QuietZone < 0)
            p.QuietZone = ClassicQuietZone;
        if (p.Code39Stars)
            throw EUsageError("--stars belongs to the standard layout; --layout classic shows the engine's captions");
    } else {
        if (o.Angle != 0.0)
            throw EUsageError("-a draws turned symbols with --layout classic only; the standard layout is upright");
        if (o.ShowText == bcoTyp || o.ShowText == bcoBoth)
            throw EUsageError("--show type|both belongs to --layout classic; the standard layout shows the code or none");
        if (o.HeightGiven)
            p.BarHeight = o.Height;
    }
    if (!o.Lenient)
        if (const std::string problem = ContrastProblem(o.Foreground, o.Background); !problem.empty())
            throw EUsageError(problem + " (--lenient draws it anyway)");
    // --addon is checked here, once; a "+" in a text is checked per text.
    if (!o.AddOn.empty() && !o.Matrix) {
        std::string noText, addOn;
        TakeAddOn(o, noText, addOn);
    }
}

}  // namespace

// The type that carries GS1 data where `typ` is asked for with --gs1.
TBarcodeType GS1TypeOf(TBarcodeType typ)
{
    switch (typ) {
    case bcCode128: case bcCode128A: case bcCode128B: case bcCode128C:
    case bcCodeEAN128A: case bcCodeEAN128B: case bcCodeEAN128C: case bcCodeGS1_128:
        return bcCodeGS1_128;
    case bcCodeEAN14: case bcCodeSSCC18:
        return typ;
    default:
        throw EUsageError("--gs1: " + std::string(BarcodeTypeTable[typ].DisplayName) +
                          " carries no GS1 data (GS1_128, EAN14 and SSCC18 do)");
    }
}

void TakeAddOn(const TOptions& options, std::string& text, std::string& addOn)
{
    addOn = options.AddOn;
    const bool retail = options.Typ == bcCodeEAN13 || options.Typ == bcCodeUPC_A || options.Typ == bcCodeISBN ||
                        options.Typ == bcCodeISMN;
    const auto plus = text.find('+');
    const bool numeric = BarcodeTypeTable[options.Typ].NumericOnly;
    const bool split = plus != std::string::npos && numeric;
    if (split) {
        if (!addOn.empty())
            throw EUsageError("an add-on given both by --addon and after '+' in the text");
        addOn = text.substr(plus + 1);
        text.resize(plus);
    }
    if (addOn.empty() && !split)
        return;
    const std::string name(BarcodeTypeTable[options.Typ].DisplayName);
    if (!retail)
        throw EUsageError("an add-on follows an EAN13, UPC_A, ISBN or ISMN symbol only, not " + name);
    if (options.Picture.Layout != TLayoutKind::Standard)
        throw EUsageError("an add-on is drawn by the standard layout only, not with --layout classic");
    if ((addOn.size() != 2 && addOn.size() != 5) ||
        !std::all_of(addOn.begin(), addOn.end(), [](char c) { return c >= '0' && c <= '9'; }))
        throw EUsageError("an add-on has 2 or 5 digits, not '" + addOn + "'");
}

std::vector<TOptionName> OptionNames()
{
    std::vector<TOptionName> names;
    for (const auto& rule : OptionTable())
        names.push_back({rule.Short, rule.Long, rule.TakesValue});
    return names;
}

TOptions ParseCommandLine(const std::vector<std::string>& args)
{
    TOptions options;
    std::vector<std::string> positional;
    bool onlyPositional = false;
    std::optional<TOptions::TAction> stop;  // --help, --version or --types win

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (onlyPositional || arg == "-" || arg.size() < 2 || arg[0] != '-') {
            positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            onlyPositional = true;
            continue;
        }
        const TOptionRule* rule = nullptr;
        std::string shown;
        std::optional<std::string> value;
        if (arg.starts_with("--")) {
            const auto eq = arg.find('=');
            shown = arg.substr(0, eq);
            rule = FindLong(std::string_view(shown).substr(2));
            if (eq != std::string::npos)
                value = arg.substr(eq + 1);
        } else {
            shown = arg.substr(0, 2);
            rule = FindShort(arg[1]);
            if (arg.size() > 2)
                value = arg.substr(2);
        }
        if (!rule) {
            const std::string_view hint = ZintHint(shown);
            throw EUsageError("unknown option '" + shown + "'" +
                              (hint.empty() ? std::string() : " (" + std::string(hint) + ")"));
        }
        if (!rule->TakesValue && value)
            throw EUsageError("option '" + shown + "' takes no value");
        if (rule->TakesValue && !value) {
            if (i + 1 >= args.size())
                throw EUsageError("option '" + shown + "' needs a value");
            value = args[++i];
        }
        const auto before = options.Action;
        rule->Set(options, shown, value.value_or(std::string()));
        if (options.Action != before && options.Action != TOptions::TAction::Batch && !stop)
            stop = options.Action;
    }

    if (stop) {
        options.Action = *stop;
        return options;
    }
    if (options.GS1 && !options.Matrix)
        options.Typ = GS1TypeOf(options.Typ);
    // Four widths are in proportion only at 2; the engine draws any other
    // ratio as asked, but no scanner need read the result.
    if (!options.Lenient && options.Ratio != 2.0 && !options.Matrix && HasFourWidths(options.Typ))
        throw EUsageError("-r " + FormatRatio(options.Ratio) + " is refused for " +
                          std::string(BarcodeTypeTable[options.Typ].DisplayName) +
                          ": its elements have four widths, in proportion only at 2 (--lenient draws it anyway)");
    if (const auto range = PermittedRatios(options.Typ);
        !options.Lenient && options.RatioGiven && range && !(options.Ratio >= range->Min && options.Ratio <= range->Max))
        throw EUsageError("-r " + FormatRatio(options.Ratio) + " is outside the wide-to-narrow ratios " +
                          std::string(BarcodeTypeTable[options.Typ].DisplayName) + " permits, " +
                          FormatRatio(range->Min) + " to " + FormatRatio(range->Max) +
                          " (--lenient draws it anyway)");
    Settle(options);
    if (options.Action == TOptions::TAction::Batch) {
        if (!positional.empty())
            throw EUsageError("--batch takes its texts from the file, not from the command line");
        return options;
    }
    if (positional.size() != 1)
        throw EUsageError(positional.empty() ? "missing TEXT" : "expected one TEXT, got " +
                                                                   std::to_string(positional.size()));
    options.Text = positional.front();
    return options;
}

TFormat ResolveFormat(const TOptions& options)
{
    if (options.Format)
        return *options.Format;
    const std::string ext = ExtensionOf(options.Output);
    // The drawing test keeps "lines" and "info" from acting as extensions: "a.info" matches a row
    // by name but still ends as Lines. An output pattern such as "%05n.svg" works too, as only its
    // last dot matters.
    for (const auto& [name, format] : FormatChoices)
        if (ext == name && IsDrawingFormat(format))
            return format;
    // Handled apart because the JSON summary's format is called "info", so no row of the table has
    // this name.
    if (ext == "json")
        return TFormat::Info;
    return TFormat::Lines;
}

}  // namespace qelvo::cli
