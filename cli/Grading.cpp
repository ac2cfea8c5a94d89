// SPDX-License-Identifier: MIT
// A decoder that reads a clean picture says nothing of a printed label; a
// verifier's grade and the application's rules do.
#include "Grading.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <optional>
#include <stdexcept>

#include "CharacterTable.h"
#include "DataCheck.h"
#include "Picture.h"
#include "StandardLayout.h"
#include "Usage.h"
#include "Verifier.h"

namespace qelvo::cli {

namespace {

using namespace qelvo::verifier;

// What the application standards ask of a label, by symbology: the
// X-dimension's range and the least bar height. Retail symbols follow GS1
// (80 % to 200 % of 0.33 mm, bars 22.85 mm at 100 %, EAN-8's 18.23 mm);
// the others the industrial rule of at least 7.5 mil modules and bars 15 %
// of the symbol's length or 6.35 mm, whichever is more.
struct TLabelRule {
    double MinXMm;
    double MaxXMm;          // 0: no upper bound
    double NominalHeightMm; // bars at X = 0.33 mm, growing with X; 0: the industrial rule
};

constexpr TLabelRule RetailRule{0.264, 0.660, 22.85};
constexpr TLabelRule Ean8Rule{0.264, 0.660, 18.23};
constexpr TLabelRule AddOnRule{0.264, 0.660, 0};
constexpr TLabelRule IndustrialRule{0.191, 0, 0};
constexpr double RetailXMm = 0.33;
constexpr double IndustrialLeastHeightMm = 6.35;
constexpr double IndustrialHeightShare = 0.15;

const TLabelRule& RuleFor(TBarcodeType typ)
{
    switch (typ) {
    case bcCodeEAN13: case bcCodeUPC_A: case bcCodeUPC_E0: case bcCodeUPC_E1: return RetailRule;
    case bcCodeEAN8: return Ean8Rule;
    case bcCodeUPC_Supp2: case bcCodeUPC_Supp5: return AddOnRule;
    default: return IndustrialRule;
    }
}

// A colour's reflectance under the verifier's 660 nm light: its red
// channel, sRGB undone.
float RedReflectance(TColor colour)
{
    const double c = (colour & 0xFF) / 255.0;
    return static_cast<float>(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
}

// Each grey of the picture between the bars' and the background's, as the
// reflectance between theirs.
std::array<float, 256> ReflectanceOfGreys(TColor bars, TColor background)
{
    const float rb = RedReflectance(bars), rs = RedReflectance(background);
    const int gb = GreyOf(bars), gs = GreyOf(background);
    std::array<float, 256> table{};
    for (int g = 0; g < 256; ++g) {
        const double ink = gs == gb ? 0.0 : std::clamp(double(gs - g) / double(gs - gb), 0.0, 1.0);
        table[std::size_t(g)] = static_cast<float>(rs + ink * (rb - rs));
    }
    return table;
}

// The picture turned back by the symbol's quarter turns, so that its bars
// stand upright with the start on the left.
TReflectanceImage Upright(const TReflectanceImage& image, int quarterTurns)
{
    TReflectanceImage out = image;
    for (int q = 0; q < quarterTurns; ++q) {
        // A quarter turn clockwise undoes one counter-clockwise.
        TReflectanceImage turned;
        turned.Width = out.Height;
        turned.Height = out.Width;
        turned.PixelsPerMm = out.PixelsPerMm;
        turned.R.resize(out.R.size());
        for (int y = 0; y < out.Height; ++y)
            for (int x = 0; x < out.Width; ++x)
                turned.R[std::size_t(x) * std::size_t(turned.Width) + std::size_t(out.Height - 1 - y)] = out.At(x, y);
        out = std::move(turned);
    }
    return out;
}

// ITF-14's bearer frame without its sides, which stand beyond the quiet
// zones where no scan line of a verifier runs: the picture between the
// `width` pixels from the first and the last dark pixel of its middle row,
// which crosses the bars.
TReflectanceImage WithoutSideBearers(const TReflectanceImage& image, double width)
{
    if (image.Width <= 0 || image.Height <= 0)
        return image;
    const int y = image.Height / 2;
    const auto [lo, hi] = std::minmax_element(image.R.begin(), image.R.end());
    const float threshold = (*lo + *hi) / 2;
    int first = 0, last = image.Width - 1;
    while (first < image.Width && image.At(first, y) >= threshold)
        ++first;
    while (last > first && image.At(last, y) >= threshold)
        --last;
    const int begin = first + static_cast<int>(std::lround(width));
    const int end = last + 1 - static_cast<int>(std::lround(width));
    if (end <= begin)
        return image;
    TReflectanceImage inside = image;
    inside.Width = end - begin;
    inside.R.clear();
    for (int row = 0; row < image.Height; ++row) {
        const auto from = image.R.begin() + std::ptrdiff_t(std::size_t(row) * std::size_t(image.Width) + std::size_t(begin));
        inside.R.insert(inside.R.end(), from, from + inside.Width);
    }
    return inside;
}

std::string Fixed(double value, int decimals)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    return buf;
}

std::string Percent(double share) { return std::to_string(std::lround(share * 100)) + "%"; }

// The grade's line: each parameter at its worst scan line.
std::string GradeLine(const TSymbolGrade& grade)
{
    const auto worst = [&](auto value, bool least) {
        const TProfile* pick = &grade.Lines.front();
        for (const TProfile& p : grade.Lines)
            if (least ? value(p) < value(*pick) : value(p) > value(*pick))
                pick = &p;
        return pick;
    };
    // A failed Rmin first, then the highest Rmin.
    const TProfile& rmin = *worst([](const TProfile& p) { return p.RminGrade * 2.0 - p.Rmin; }, true);
    const TProfile& sc = *worst([](const TProfile& p) { return p.SC; }, true);
    const TProfile& ec = *worst([](const TProfile& p) { return p.ECmin; }, true);
    const TProfile& mod = *worst([](const TProfile& p) { return p.MOD; }, true);
    const TProfile& defects = *worst([](const TProfile& p) { return p.Defects; }, false);
    const TProfile& v = *worst([](const TProfile& p) { return p.Decodability; }, true);
    const TProfile* failed = nullptr;
    for (const TProfile& p : grade.Lines)
        if (!p.Decodes && !failed)
            failed = &p;
    std::string line = "grade " + GradeText(grade) + " (" + GradeLetter(grade.Overall) + "): ";
    line += "Rmin " + Percent(rmin.Rmin) + " " + GradeLetter(rmin.RminGrade);
    line += ", SC " + Percent(sc.SC) + " " + GradeLetter(sc.SCGrade);
    line += ", ECmin " + Percent(ec.ECmin) + " " + GradeLetter(ec.ECminGrade);
    line += ", MOD " + Fixed(mod.MOD, 2) + " " + GradeLetter(mod.MODGrade);
    line += ", defects " + Fixed(defects.Defects, 2) + " " + GradeLetter(defects.DefectsGrade);
    line += ", decodability " + Fixed(v.Decodability, 2) + " " + GradeLetter(v.DecodabilityGrade);
    line += ", decode " + std::string(1, failed ? 'F' : 'A');
    line += "; scan lines";
    for (const TProfile& p : grade.Lines)
        line += " " + std::to_string(p.Grade());
    if (failed)
        line += " (" + failed->Why + ")";
    return line;
}

// The lowest parameter of the lowest scan line, to say why a grade is low.
std::string WeakestOf(const TSymbolGrade& grade)
{
    const TProfile& p = *std::min_element(grade.Lines.begin(), grade.Lines.end(),
                                          [](const TProfile& a, const TProfile& b) { return a.Grade() < b.Grade(); });
    const std::pair<const char*, int> parameters[] = {
        {"decode", p.DecodeGrade}, {"Rmin", p.RminGrade},     {"SC", p.SCGrade},
        {"ECmin", p.ECminGrade},   {"MOD", p.MODGrade},       {"defects", p.DefectsGrade},
        {"decodability", p.DecodabilityGrade},
    };
    const auto& weakest = *std::min_element(std::begin(parameters), std::end(parameters),
                                            [](const auto& a, const auto& b) { return a.second < b.second; });
    std::string why = std::string(weakest.first) + " " + GradeLetter(weakest.second);
    if (!p.Decodes)
        why += ": " + p.Why;
    return why;
}

struct TCheck {
    std::string Text;
    bool Ok;
};

std::vector<TCheck> ApplicationChecks(const TOptions& options, const TEncodedSymbol& symbol, const TIntended& intended,
                                      const TSymbolGrade& grade, double pixelsPerMm, double roundingMm)
{
    const TBarcodeSettings& barcode = symbol.Settings();
    std::vector<TCheck> checks;
    if (const auto range = ApplicationRatios(barcode.Typ, symbol.CaptionText())) {
        const double n = DrawnRatio(symbol.ModuleWidth());
        checks.push_back({"N " + Fixed(n, 2) + " drawn (" + Fixed(range->Min, 2) + " to " + Fixed(range->Max, 2) + ")",
                          n + 1e-9 >= range->Min && n <= range->Max + 1e-9});
    }
    const TLabelRule& rule = RuleFor(barcode.Typ);
    const double x = intended.ModulePixels / pixelsPerMm;
    const bool retail = rule.MaxXMm > 0;
    std::string xText = "X " + Fixed(x, 3) + " mm";
    if (retail)
        xText += " (" + Percent(x / RetailXMm) + ", " + Percent(rule.MinXMm / RetailXMm) + " to " +
                 Percent(rule.MaxXMm / RetailXMm) + ")";
    else
        xText += " (at least " + Fixed(rule.MinXMm, 3) + ")";
    checks.push_back({xText, x + 1e-9 >= rule.MinXMm && (!retail || x <= rule.MaxXMm + 1e-9)});

    const double length = std::accumulate(intended.Elements.begin(), intended.Elements.end(), 0.0) / pixelsPerMm;
    const double least = rule.NominalHeightMm > 0 ? rule.NominalHeightMm * x / RetailXMm
                         : rule.MaxXMm > 0        ? 0
                                                  : std::max(IndustrialLeastHeightMm, IndustrialHeightShare * length);
    if (least > 0) {
        const double height = grade.BarHeightPixels / pixelsPerMm;
        // A pixel's rounding is no fault of the label, nor a printed dot's.
        const bool ok = height + roundingMm + 1e-9 >= least;
        checks.push_back({"bar height " + Fixed(height, 2) + " mm (at least " + Fixed(least, 2) + ")", ok});
    }

    const TQuietZones quiet = StandardQuietZones(barcode.Typ);
    double left = 0, right = 0;
    if (!grade.Lines.empty()) {
        left = grade.Lines.front().QuietLeftPixels;
        right = grade.Lines.front().QuietRightPixels;
        for (const TProfile& p : grade.Lines) {
            left = std::min(left, p.QuietLeftPixels);
            right = std::min(right, p.QuietRightPixels);
        }
    }
    left /= intended.ModulePixels;
    right /= intended.ModulePixels;
    checks.push_back({"quiet zones " + Fixed(left, 1) + "/" + Fixed(right, 1) + " modules (at least " +
                          std::to_string(quiet.Left) + "/" + std::to_string(quiet.Right) + ")",
                      // Half a module short is an edge's spread or rounding.
                      left + 0.5 >= quiet.Left && right + 0.5 >= quiet.Right});

    // From the colours themselves, whatever the picture's greys make of them.
    const double rBars = RedReflectance(options.Foreground), rSpaces = RedReflectance(options.Background);
    const double sc = rSpaces - rBars;
    checks.push_back({"red-light contrast " + Percent(std::max(sc, 0.0)) + " (" + GradeLetter(SCGradeOf(sc)) + ")",
                      SCGradeOf(sc) >= options.MinGrade - 1e-9 && RminGradeOf(rBars, rSpaces) == 4});
    return checks;
}

// The whole of `text` as a decimal number, whatever the locale.
bool WholeNumber(std::string_view text, double& x)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), x);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

TIntended IntendedOf(const TEncodedSymbol& barcode, int scale)
{
    TIntended intended;
    const std::string& lines = barcode.Lines();
    intended.Kind = HasFourWidths(barcode.Typ()) ? TWidthKind::Modules : TWidthKind::TwoWidths;
    intended.ModulePixels = double(barcode.ModuleWidth()[0]) * scale;
    bool lastBar = false;
    for (const char c : lines) {
        const TLineCode code = barcode.DecodeLineCode(c);
        if (code.Kind == lkShortBar)
            return {};
        const bool bar = code.Kind == lkBar;
        const double width = double(code.Width) * scale;
        if (intended.Elements.empty() && !bar)
            continue;
        if (!intended.Elements.empty() && bar == lastBar)
            intended.Elements.back() += width;
        else
            intended.Elements.push_back(width);
        lastBar = bar;
    }
    if (!intended.Elements.empty() && !lastBar)
        intended.Elements.pop_back();
    if (std::optional<TCharacterTable> table = CharacterTable(barcode.Typ())) {
        TCharacterRules& rules = intended.Characters.emplace();
        rules.Before = table->Before;
        rules.Elements = table->Elements;
        rules.Gap = table->Gap;
        rules.Middle = table->Middle;
        rules.After = table->After;
        rules.Modules = table->TwoWidths ? 0 : table->Modules;
        for (TCharacterPattern& p : table->Patterns)
            rules.Patterns.emplace_back(std::move(p.Character), std::move(p.Widths));
    }
    const TQuietZones quiet = StandardQuietZones(barcode.Typ());
    intended.QuietLeftPixels = quiet.Left * intended.ModulePixels;
    intended.QuietRightPixels = quiet.Right * intended.ModulePixels;
    return intended;
}

TGradeReport GradeLabel(const TOptions& options, const TEncodedSymbol& symbol, const TGreyPicture& image)
{
    TGradeReport report;
    const TBarcodeSettings& barcode = symbol.Settings();
    const int turns = QuarterTurns(barcode.Angle);
    const TIntended intended = IntendedOf(symbol, options.Picture.Scale);
    // The grade holds the picture as reflectances, four bytes a pixel.
    constexpr std::int64_t MaxGradedPixels = std::int64_t{1} << 24;
    if (std::int64_t(image.Width) * image.Height > MaxGradedPixels) {
        report.Lines = "grade: not measured, the picture is too large to grade (" + std::to_string(image.Width) +
                       " x " + std::to_string(image.Height) + " pixels)";
        return report;
    }
    if (turns < 0 || intended.Elements.empty()) {
        report.Lines = turns < 0 ? "grade: not measured, the symbol is turned by " + Fixed(barcode.Angle, 1) + " degrees"
                                 : "grade: not measured, " + std::string(symbol.TypeCaption()) +
                                       "'s bars differ in height";
        return report;
    }
    double pixelsPerMm = image.PixelsPerMetre / 1000.0;
    double roundingMm = 1 / pixelsPerMm;
    TReflectanceImage picture = Upright(
        FromGrey(image.Height > 0 ? image.Pixels.data() + 1 : nullptr, image.Width, image.Height, image.Stride,
                 pixelsPerMm,
                 ReflectanceOfGreys(options.Foreground, options.Background)),
        turns);
    if (barcode.Typ == bcCodeITF14 && options.Picture.BearerFrame && options.Picture.Layout == TLayoutKind::Standard)
        picture = WithoutSideBearers(picture, ITF14BearerModules * intended.ModulePixels);
    TIntended meant = intended;
    if (options.SimulatePrint) {
        try {
            picture = SimulatePrint(picture, options.SimulatePrint->Dpi, options.SimulatePrint->Spread,
                                    RedReflectance(options.Foreground), RedReflectance(options.Background));
        } catch (const std::invalid_argument&) {
            throw Exception("--simulate-print " + Fixed(options.SimulatePrint->Dpi, 0) +
                            ": the printed label would be too large to grade");
        }
        const double factor = picture.PixelsPerMm / pixelsPerMm;
        for (double& e : meant.Elements)
            e *= factor;
        meant.ModulePixels *= factor;
        meant.QuietLeftPixels *= factor;
        meant.QuietRightPixels *= factor;
        pixelsPerMm = picture.PixelsPerMm;
        roundingMm += 1 / pixelsPerMm;
    }
    const double xMm = intended.ModulePixels / (image.PixelsPerMetre / 1000.0);
    const TSymbolGrade grade = Grade(picture, meant, ApertureFor(xMm));
    report.Lines = grade.Lines.empty() ? "grade " + GradeText(grade) + " (F): " + grade.Why : GradeLine(grade);
    if (options.SimulatePrint)
        report.Lines += " (printed at " + Fixed(options.SimulatePrint->Dpi, 0) + " dpi, ink spread " +
                        Fixed(options.SimulatePrint->Spread, 2) + " dots)";
    const std::vector<TCheck> checks = ApplicationChecks(options, symbol, meant, grade, pixelsPerMm, roundingMm);
    std::string failed;
    report.Lines += "\napplication:";
    for (std::size_t i = 0; i < checks.size(); ++i) {
        report.Lines += (i ? "; " : " ") + checks[i].Text + (checks[i].Ok ? " ok" : " FAILS");
        if (!checks[i].Ok)
            failed += (failed.empty() ? "" : "; ") + checks[i].Text;
    }
    if (grade.Overall + 1e-9 < options.MinGrade)
        report.Refusal = "the symbol grades " + GradeText(grade) + " (" + GradeLetter(grade.Overall) +
                         "), below --min-grade " + Fixed(options.MinGrade, 1) + ": " +
                         (grade.Lines.empty() ? grade.Why : WeakestOf(grade));
    else if (!failed.empty())
        report.Refusal = "the label fails its application checks: " + failed;
    return report;
}

double ParseMinGrade(const std::string& option, const std::string& value)
{
    constexpr std::pair<const char*, double> Letters[] = {{"A", 3.5}, {"B", 2.5}, {"C", 1.5}, {"D", 0.5}, {"F", 0}};
    for (const auto& [letter, grade] : Letters)
        if (value == letter || (value.size() == 1 && std::toupper(static_cast<unsigned char>(value[0])) == letter[0]))
            return grade;
    double grade = -1;
    if (!WholeNumber(value, grade) || !(grade >= 0 && grade <= 4))
        throw EUsageError(option + " takes A, B, C, D or F, or a grade from 0 to 4; not '" + value + "'");
    return grade;
}

TPrintSimulation ParsePrintSimulation(const std::string& option, const std::string& value)
{
    const auto number = [&](const std::string& text, double least, double most) {
        double x = 0;
        if (!WholeNumber(text, x) || !(x >= least && x <= most))
            throw EUsageError(option + " takes DPI[:SPREAD], a resolution of 50 to 2400 dpi and an ink spread of -2 "
                              "to 2 dots; not '" + value + "'");
        return x;
    };
    const std::size_t colon = value.find(':');
    TPrintSimulation simulation;
    simulation.Dpi = number(value.substr(0, colon), 50, 2400);
    if (colon != std::string::npos)
        simulation.Spread = number(value.substr(colon + 1), -2, 2);
    return simulation;
}

namespace {

// The lines of a text, the last without its newline, none after a final
// newline. Not a stream: it would link the C++ locales into the exporter.
std::vector<std::string_view> LinesOf(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        lines.push_back(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return lines;
}

}  // namespace

std::string PrefixLines(const std::string& prefix, const std::string& verdict)
{
    std::string out;
    for (const std::string_view line : LinesOf(verdict))
        out += (out.empty() ? "" : "\n") + prefix + std::string(line);
    return out;
}

void PrintVerdict(const std::string& prefix, const std::string& verdict)
{
    for (const std::string_view line : LinesOf(verdict))
        PrintError(prefix + std::string(line));
}

}  // namespace qelvo::cli
