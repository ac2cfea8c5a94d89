// SPDX-License-Identifier: MIT
#include "Options.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <algorithm>

#include "DataCheck.h"
#include "TypeNames.h"

namespace qelvo::cli {

namespace {

constexpr const char* Program = "qelvo-barcode-cli";

template <typename T>
std::optional<T> ParseWhole(const std::string& s)
{
    T value{};
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty())
        return std::nullopt;
    return value;
}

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
    const auto n = ParseWhole<long long>(value);
    if (!n || *n < low || *n > high)
        throw EUsageError(option + " must be a whole number from " + std::to_string(low) + " to " +
                          std::to_string(high) + ", not '" + value + "'");
    return static_cast<int>(*n);
}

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
    std::string names;
    for (const auto& [name, v] : choices) {
        if (value == name)
            return v;
        names += names.empty() ? name : std::string("|") + name;
    }
    throw EUsageError(option + " must be one of " + names + ", not '" + value + "'");
}

constexpr std::pair<const char*, TFormat> FormatChoices[] = {
    {"lines", TFormat::Lines}, {"info", TFormat::Info}, {"svg", TFormat::Svg},
    {"png", TFormat::Png},     {"pdf", TFormat::Pdf},
};
constexpr std::pair<const char*, TBarcodeOption> ShowChoices[] = {
    {"none", bcoNone}, {"code", bcoCode}, {"type", bcoTyp}, {"both", bcoBoth}};
constexpr std::pair<const char*, TCheckSumMethod> MethodChoices[] = {
    {"none", csmNone}, {"mod10", csmModulo10}};
constexpr std::pair<const char*, TLayoutKind> LayoutChoices[] = {
    {"standard", TLayoutKind::Standard}, {"classic", TLayoutKind::Classic}};

constexpr TColor Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return r | g << 8 | b << 16; }

constexpr std::pair<const char*, TColor> ColourNames[] = {
    {"black", Rgb(0, 0, 0)},      {"white", Rgb(255, 255, 255)}, {"red", Rgb(255, 0, 0)},
    {"green", Rgb(0, 128, 0)},    {"blue", Rgb(0, 0, 255)},      {"navy", Rgb(0, 0, 128)},
    {"yellow", Rgb(255, 255, 0)}, {"grey", Rgb(128, 128, 128)},  {"gray", Rgb(128, 128, 128)},
};

TColor ColourOption(const std::string& option, const std::string& value)
{
    const auto colour = ParseColour(value);
    if (!colour)
        throw EUsageError(option + " takes #RRGGBB or one of black, white, red, green, blue, navy, yellow, grey; not '" +
                          value + "'");
    return *colour;
}

// A channel's share of light, sRGB undone.
double Linear(std::uint32_t channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(TColor c)
{
    return 0.2126 * Linear(c & 255) + 0.7152 * Linear(c >> 8 & 255) + 0.0722 * Linear(c >> 16 & 255);
}

double ContrastRatio(double light, double dark) { return (light + 0.05) / (dark + 0.05); }

// Bars must be this many times darker than the background, by luminance and
// under the red light most scanners read with.
constexpr double MinContrast = 3.0;

using TSetter = std::function<void(TOptions&, const std::string& option, const std::string& value)>;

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
             const auto typ = ResolveTypeName(v);
             if (!typ)
                 throw EUsageError("unknown type '" + v + "' (see --types)");
             o.Typ = *typ;
         }},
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
         [](TOptions& o, const std::string& n, const std::string& v) { o.Modul = WholeInRange(n, v, 1, 49); }},
        {'r', "ratio", true,
         [](TOptions& o, const std::string& n, const std::string& v) {
             o.Ratio = RealInRange(n, v, 0, 100, "a number above 0 and at most 100");
         }},
        {'H', "height", true,
         [](TOptions& o, const std::string& n, const std::string& v) {
             o.HeightGiven = true;
             if (v.ends_with("mm")) {
                 o.HeightMm = RealInRange(n, v.substr(0, v.size() - 2), 0, 10000,
                                          "a height in pixels or in millimetres (25mm) above 0");
                 return;
             }
             if (!v.empty() && (v.back() < '0' || v.back() > '9'))
                 throw EUsageError(n + " takes pixels (50) or millimetres (25mm), not '" + v + "'");
             o.HeightMm.reset();
             o.Height = WholeInRange(n, v, 1, 100000);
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

const TOptionRule* FindLong(std::string_view name)
{
    for (const auto& rule : OptionTable())
        if (name == rule.Long)
            return &rule;
    return nullptr;
}

const TOptionRule* FindShort(char c)
{
    for (const auto& rule : OptionTable())
        if (rule.Short != 0 && rule.Short == c)
            return &rule;
    return nullptr;
}

std::string FormatRatio(double ratio)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", ratio);
    return buf;
}

std::string ExtensionOf(const std::string& name)
{
    const auto slash = name.find_last_of('/');
    const auto dot = name.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string ext = name.substr(dot + 1);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return ext;
}

// What one option means depends on another: heights in millimetres, the
// quiet zone, and what the standard layout cannot draw.
void Settle(TOptions& o)
{
    TPictureSettings& p = o.Picture;
    const bool standard = p.Layout == TLayoutKind::Standard;
    if (o.HeightMm) {
        const double pixels = std::round(*o.HeightMm / p.XDimMm * o.Modul);
        if (!(pixels >= 1 && pixels <= 100000))
            throw EUsageError("-H " + FormatRatio(*o.HeightMm) + "mm is " + FormatRatio(pixels) +
                              " pixels at --xdim " + FormatRatio(p.XDimMm) + " and -m " + std::to_string(o.Modul) +
                              "; it must be from 1 to 100000");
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
        if (o.DpiGiven)
            throw EUsageError("--dpi belongs to --layout classic; with the standard layout a PNG's resolution "
                              "follows from -m, --scale and --xdim");
        if (o.HeightGiven)
            p.BarHeight = o.Height;
    }
    if (!o.Lenient)
        if (const std::string problem = ContrastProblem(o.Foreground, o.Background); !problem.empty())
            throw EUsageError(problem + " (--lenient draws it anyway)");
    // --addon is checked here, once; a "+" in a text is checked per text.
    if (!o.AddOn.empty()) {
        std::string noText, addOn;
        TakeAddOn(o, noText, addOn);
    }
}

}  // namespace

std::optional<TColor> ParseColour(std::string_view text)
{
    for (const auto& [name, colour] : ColourNames)
        if (text == name)
            return colour;
    if (text.size() != 7 || text[0] != '#')
        return std::nullopt;
    std::uint32_t rgb = 0;
    const auto [end, ec] = std::from_chars(text.data() + 1, text.data() + 7, rgb, 16);
    if (ec != std::errc() || end != text.data() + 7)
        return std::nullopt;
    return Rgb(rgb >> 16 & 255, rgb >> 8 & 255, rgb & 255);
}

std::string ContrastProblem(TColor bars, TColor background)
{
    const double lum = ContrastRatio(Luminance(background), Luminance(bars));
    if (Luminance(bars) >= Luminance(background))
        return "the bars must be darker than the background (--fg and --bg)";
    if (lum < MinContrast)
        return "the bars are only " + FormatRatio(std::floor(lum * 100) / 100) +
               " times darker than the background by luminance; scanners need " + FormatRatio(MinContrast);
    const double red = ContrastRatio(Linear(background & 255), Linear(bars & 255));
    if (red < 1.005)
        return "under a scanner's red light the bars look as light as the background; scanners need them " +
               FormatRatio(MinContrast) + " times darker";
    if (red < MinContrast)
        return "under a scanner's red light the bars are only " + FormatRatio(std::floor(red * 100) / 100) +
               " times darker than the background; scanners need " + FormatRatio(MinContrast);
    return {};
}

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
        if (!rule)
            throw EUsageError("unknown option '" + shown + "'");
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
    if (options.GS1)
        options.Typ = GS1TypeOf(options.Typ);
    // Four widths are in proportion only at 2; the engine draws any other
    // ratio as asked, but no scanner need read the result.
    if (!options.Lenient && options.Ratio != 2.0 && HasFourWidths(options.Typ))
        throw EUsageError("-r " + FormatRatio(options.Ratio) + " is refused for " +
                          std::string(BarcodeTypeTable[options.Typ].DisplayName) +
                          ": its elements have four widths, in proportion only at 2 (--lenient draws it anyway)");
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
    for (const auto& [name, format] : FormatChoices)
        if (ext == name && IsDrawingFormat(format))
            return format;
    if (ext == "json")
        return TFormat::Info;
    return TFormat::Lines;
}

bool IsDrawingFormat(TFormat format)
{
    return format == TFormat::Svg || format == TFormat::Png || format == TFormat::Pdf;
}

const char* FormatName(TFormat format)
{
    for (const auto& [name, f] : FormatChoices)
        if (f == format)
            return name;
    return "?";
}

std::string UsageText()
{
    return std::string("Usage: ") + Program + " [options] TEXT\n" +
           "       " + Program + " [options] --batch FILE|-      one TEXT per line\n"
           "Writes a one-dimensional barcode as its line codes, a JSON summary, SVG, PNG or PDF.\n"
           "\n"
           "Symbol:\n"
           "  -t, --type NAME        symbology, by list name (CodeEAN13), display name (EAN13),\n"
           "                         enumeration name (bcCodeEAN13) or a name other tools use\n"
           "                         (UPCA, ITF, C25INTER, CODE128 = Code128B, ...), any case;\n"
           "                         default EAN13\n"
           "      --types            list the symbologies and their names\n"
           "  -c, --checksum         add the check character; without it an EAN/UPC text one\n"
           "                         digit short gets its check digit, a whole one is verified\n"
           "      --check-method M   none|mod10 (default mod10)\n"
           "      --addon DIGITS     a 2- or 5-digit add-on after an EAN13 or UPC_A symbol\n"
           "                         (also TEXT+DIGITS: 978014300723+51299); SVG, PNG, PDF\n"
           "  -m, --modul PX         narrow module width in pixels, 1..49 (default 2)\n"
           "  -r, --ratio R          wide to narrow ratio (default 2.0; clamped per symbology;\n"
           "                         EAN/UPC, add-ons, Code 128, EAN-128 and Code 93 take\n"
           "                         2 only, unless --lenient)\n"
           "  -H, --height H         bar height in pixels (50) or millimetres (25mm, through\n"
           "                         --xdim and -m); default: the standard's (EAN13 22.85 mm\n"
           "                         at X 0.33 mm; others 15% of the length, at least 6.35 mm),\n"
           "                         with --layout classic 50 pixels\n"
           "      --fg COLOUR        bars and text, --bg COLOUR the background: #RRGGBB or\n"
           "      --bg COLOUR        black|white|red|green|blue|navy|yellow|grey (default black\n"
           "                         on white). The bars must be at least 3 times darker than\n"
           "                         the background by luminance ((L1 + 0.05) / (L2 + 0.05))\n"
           "                         and by the red channel, the light scanners read with;\n"
           "                         otherwise refused unless --lenient\n"
           "      --bearers frame|bars  ITF-14's bearer bars: a frame (default) or bars above\n"
           "                         and below only\n"
           "      --gs1              the text is a GS1 element string, (01)...(10)... or [01]...:\n"
           "                         Code 128 types become GS1_128\n"
           "      --lenient          draw what the engine draws by its own rules (characters\n"
           "                         skipped or drawn as spaces, digits dropped, a wrong\n"
           "                         check digit, too little contrast) and tell on standard\n"
           "                         error what changes; without it such a text is refused\n"
           "      --esc              backslash escapes in TEXT and batch lines:\n"
           "                         \\\\ \\t \\n \\r \\0 \\xNN\n"
           "\n"
           "Layout:\n"
           "      --layout L         standard|classic (default standard). standard: the retail\n"
           "                         symbols' long guards and OCR-B digits, other symbols' text\n"
           "                         centred below, quiet zones and heights by symbology,\n"
           "                         upright only. classic: the engine's own drawing with\n"
           "                         --show captions and --angle\n"
           "      --quiet-zone N     white margin of N narrow modules: standard, left and\n"
           "                         right, default the symbology's (EAN13 11/7, EAN8 7,\n"
           "                         UPC_A 9, UPC_E 9/7, others 10); classic, on every\n"
           "                         side, default 10\n"
           "      --show WHAT        standard: code|none (default code); classic: captions\n"
           "                         none|code|type|both (default none)\n"
           "      --stars            standard: Code39's text with its * start and stop\n"
           "  -a, --angle DEG        classic: rotation in degrees (default 0); the standard\n"
           "                         layout refuses any other angle than 0\n"
           "\n"
           "Output:\n"
           "  -f, --format F         lines|info|svg|png|pdf (default from the output name's\n"
           "                         extension: .svg .png .pdf, .json for info; else lines)\n"
           "  -o, --output FILE      output file, '-' for standard output (default -)\n"
           "      --scale N          PNG: device pixels per canvas pixel (default 1)\n"
           "      --xdim MM          physical narrow module width (default 0.33): the size of\n"
           "                         SVG and PDF, and with the standard layout the PNG's\n"
           "                         resolution, -m x --scale pixels per MM\n"
           "      --dpi N            classic PNG: resolution stored in the file (default 96)\n"
           "\n"
           "Batch:\n"
           "      --batch FILE|-     encode every line of FILE (or standard input); a line\n"
           "                         longer than 65536 bytes is an error of its own\n"
           "  -o, --output PATTERN   %n line number, %05n zero-padded, %s the text made safe\n"
           "                         for a file name, %% a percent sign (without --batch\n"
           "                         too, %n being 1). A name that repeats within 10000\n"
           "                         lines is refused (the first line keeps it); further\n"
           "                         on, the later line replaces the file.\n"
           "                         Without %n or %s, lines, info and PDF gather the batch\n"
           "                         in one output, a record per line in line order; a\n"
           "                         failed line is '! MESSAGE' in lines,\n"
           "                         {\"line\":N,\"error\":\"MESSAGE\"} in info and a blank\n"
           "                         page in PDF. If no line encodes, an existing file is\n"
           "                         left as it was. SVG and PNG need %n or %s.\n"
           "  -j, --jobs N           worker threads (default: all cores)\n"
           "  SIGINT or SIGTERM stops a batch after the lines in hand; the files reported\n"
           "  are whole, a gathered file is not written, nothing temporary stays\n"
           "\n"
           "Scan check (each symbol drawn upright and read back by a decoder):\n"
           "      --verify           tell on standard error what a scanner reads of each symbol\n"
           "      --strict           a symbol that does not read as typed is an error: its\n"
           "                         output is not written\n"
           "\n"
           "  -h, --help             show this help\n"
           "      --version          show the version\n"
           "\n"
           "Exit status: 0 success, 1 a text could not be encoded or the symbol would carry\n"
           "other data than typed (or, with --strict, does not read as typed), 2 usage error\n"
           "or unreadable batch, 3 an output could not be written (a read-only file, a pipe\n"
           "nobody reads, no room, out of memory).\n";
}

std::string VersionText()
{
    return std::string(Program) + " " + QELVO_CLI_VERSION + "\n";
}

void PrintError(const std::string& message)
{
    std::fprintf(stderr, "%s: %s\n", Program, message.c_str());
}

}  // namespace qelvo::cli
