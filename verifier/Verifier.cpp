// SPDX-License-Identifier: MIT
#include "Verifier.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <stdexcept>

namespace qelvo::verifier {

namespace {

constexpr int ScanLines = 10;
constexpr double MmPerMil = 0.0254;

// The thresholds of each parameter's grades A, B, C, D, as data.
struct TBands {
    double A, B, C, D;
};
constexpr TBands SCBands{0.70, 0.55, 0.40, 0.20};
constexpr TBands MODBands{0.70, 0.60, 0.50, 0.40};
constexpr TBands DecodabilityBands{0.62, 0.50, 0.37, 0.25};
constexpr TBands DefectsBands{0.15, 0.20, 0.25, 0.30};  // at most
constexpr double ECminLeast = 0.15;
// Half a module short of the quiet zone is an edge's spread or rounding,
// not a missing margin.
constexpr double QuietTolerance = 0.5;

// A small slack so that a value meant to lie on a threshold grades as if
// exactly there, whatever the float arithmetic made of it.
constexpr double Slack = 1e-9;

int AtLeast(double value, const TBands& b)
{
    return value >= b.A - Slack ? 4 : value >= b.B - Slack ? 3 : value >= b.C - Slack ? 2 : value >= b.D - Slack ? 1 : 0;
}

int AtMost(double value, const TBands& b)
{
    return value <= b.A + Slack ? 4 : value <= b.B + Slack ? 3 : value <= b.C + Slack ? 2 : value <= b.D + Slack ? 1 : 0;
}

// One element of a profile: [Begin, End) in pixels along the line, and the
// samples it covers.
struct TElement {
    bool Bar;
    double Begin, End;
    int First, Last;  // samples, inclusive
    double Width() const { return End - Begin; }
};

// The round aperture: offsets of the pixels whose centres lie within it.
std::vector<std::pair<int, int>> ApertureOffsets(double diameterPixels)
{
    const double r = diameterPixels / 2;
    const int reach = static_cast<int>(std::floor(r));
    std::vector<std::pair<int, int>> offsets;
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            if (dx * dx + dy * dy <= r * r + Slack)
                offsets.emplace_back(dx, dy);
    if (offsets.empty())
        offsets.emplace_back(0, 0);
    return offsets;
}

// The reflectance seen through the aperture along row y; beyond the
// picture's edge the nearest pixel continues.
std::vector<double> ScanProfile(const TReflectanceImage& image, int y, const std::vector<std::pair<int, int>>& offsets)
{
    std::vector<double> profile(std::size_t(image.Width));
    for (int x = 0; x < image.Width; ++x) {
        double sum = 0;
        for (const auto& [dx, dy] : offsets)
            sum += image.At(std::clamp(x + dx, 0, image.Width - 1), std::clamp(y + dy, 0, image.Height - 1));
        profile[std::size_t(x)] = sum / double(offsets.size());
    }
    return profile;
}

// Elements by the global threshold, edges placed where the profile crosses
// it between two samples (sample i stands for the pixel's centre, i + 0.5).
std::vector<TElement> Elements(const std::vector<double>& r, double threshold)
{
    std::vector<TElement> elements;
    const int n = static_cast<int>(r.size());
    if (n == 0)
        return elements;
    bool bar = r[0] < threshold;
    double begin = 0;
    int first = 0;
    for (int i = 1; i < n; ++i) {
        const bool dark = r[std::size_t(i)] < threshold;
        if (dark == bar)
            continue;
        const double a = r[std::size_t(i - 1)], b = r[std::size_t(i)];
        const double edge = (i - 1) + 0.5 + (a - threshold) / (a - b);
        elements.push_back({bar, begin, edge, first, i - 1});
        bar = dark;
        begin = edge;
        first = i;
    }
    elements.push_back({bar, begin, double(n), first, n - 1});
    return elements;
}

// The largest rise inside a bar, or dip inside a space, over the lower (or
// higher) of what lies on either side of it: a slope is no defect.
double NonUniformity(const std::vector<double>& r, const TElement& e)
{
    const int n = e.Last - e.First + 1;
    if (n < 3)
        return 0;
    std::vector<double> fromLeft(static_cast<std::size_t>(n)), fromRight(static_cast<std::size_t>(n));
    const auto value = [&](int i) { return e.Bar ? r[std::size_t(e.First + i)] : -r[std::size_t(e.First + i)]; };
    fromLeft[0] = value(0);
    for (int i = 1; i < n; ++i)
        fromLeft[std::size_t(i)] = std::min(fromLeft[std::size_t(i - 1)], value(i));
    fromRight[std::size_t(n - 1)] = value(n - 1);
    for (int i = n - 2; i >= 0; --i)
        fromRight[std::size_t(i)] = std::min(fromRight[std::size_t(i + 1)], value(i));
    double worst = 0;
    for (int i = 1; i + 1 < n; ++i)
        worst = std::max(worst, value(i) - std::max(fromLeft[std::size_t(i - 1)], fromRight[std::size_t(i + 1)]));
    return worst;
}

// The symbol's own elements' decodability, or a reason it does not decode.
// Measured widths are taken in modules of the symbol as measured, so that a
// picture drawn larger or smaller than meant is no fault of its bars.
double Decodability(const std::vector<double>& measured, const TIntended& intended, std::string& why)
{
    const double meantTotal = std::accumulate(intended.Elements.begin(), intended.Elements.end(), 0.0);
    const double total = std::accumulate(measured.begin(), measured.end(), 0.0);
    const double scale = total / meantTotal;  // measured pixels per meant pixel
    const std::size_t n = measured.size();
    double v = 1;
    if (intended.Kind == TWidthKind::Modules) {
        // Neighbouring bar and space together: a bar's spread cancels out of
        // them, as it does for the symbology's own decoders.
        for (std::size_t i = 0; i + 1 < n; ++i) {
            const double e = (measured[i] + measured[i + 1]) / scale / intended.ModulePixels;
            const double ideal = (intended.Elements[i] + intended.Elements[i + 1]) / intended.ModulePixels;
            const double deviation = std::abs(e - ideal);
            if (deviation >= 0.5) {
                why = "elements " + std::to_string(i + 1) + " and " + std::to_string(i + 2) + " measure " +
                      std::to_string(e).substr(0, 4) + " modules, not " + std::to_string(std::lround(ideal));
                return 0;
            }
            v = std::min(v, 1 - 2 * deviation);
        }
        return v;
    }
    // Two widths: every element against the one threshold halfway between
    // the narrow and the wide width, both taken in the symbol's measured
    // scale, so that ink spread, which widens bars and narrows spaces,
    // costs decodability as it costs a scanner.
    const double narrow = *std::min_element(intended.Elements.begin(), intended.Elements.end());
    double wideSum = 0;
    int wideCount = 0;
    for (const double e : intended.Elements)
        if (e > narrow * 1.2) {
            wideSum += e;
            ++wideCount;
        }
    if (wideCount == 0)
        return 1;  // one width only: nothing to tell apart
    const double wide = wideSum / wideCount;
    const double threshold = (narrow + wide) / 2;
    const double halfGap = (wide - narrow) / 2;
    for (std::size_t i = 0; i < n; ++i) {
        const double w = measured[i] / scale;
        const bool isWide = intended.Elements[i] > narrow * 1.2;
        const double margin = isWide ? w - threshold : threshold - w;
        if (margin <= 0) {
            why = std::string(i % 2 == 0 ? "bar " : "space ") + std::to_string(i / 2 + 1) + " reads " +
                  (isWide ? "narrow" : "wide");
            return 0;
        }
        v = std::min(v, margin / halfGap);
    }
    return std::min(v, 1.0);
}

// One character's elements as the symbology reads them, or null: two
// widths against the threshold halfway between its narrowest and widest
// element; (n, k) by its edge-to-similar-edge distances in modules of the
// character's own width, a tie between characters alike in those (EAN's 1
// and 7, 2 and 8) going to the one whose elements are nearer.
const std::string* ReadCharacter(const double* w, const TCharacterRules& rules)
{
    const std::size_t n = rules.Elements;
    if (rules.Modules == 0) {
        const auto [lo, hi] = std::minmax_element(w, w + n);
        const double threshold = (*lo + *hi) / 2;
        std::string classes(n, '1');
        for (std::size_t i = 0; i < n; ++i)
            if (w[i] > threshold)
                classes[i] = '2';
        for (const auto& [character, widths] : rules.Patterns)
            if (widths == classes)
                return &character;
        return nullptr;
    }
    const double unit = std::accumulate(w, w + n, 0.0) / rules.Modules;
    const std::string* best = nullptr;
    double nearest = 0;
    for (const auto& [character, widths] : rules.Patterns) {
        if (widths.size() != n)
            continue;
        bool alike = true;
        double distance = 0;
        for (std::size_t i = 0; i < n && alike; ++i) {
            const double meant = widths[i] - '0';
            if (i + 1 < n)
                alike = std::abs((w[i] + w[i + 1]) / unit - (meant + (widths[i + 1] - '0'))) < 0.5;
            distance += std::abs(w[i] / unit - meant);
        }
        if (alike && (!best || distance < nearest)) {
            best = &character;
            nearest = distance;
        }
    }
    return best;
}

// The characters of the symbol's elements `widths`, each read on its own;
// empty, with the reason in `why`, where one reads as no character.
std::vector<std::string> ReadCharacters(const std::vector<double>& widths, const TCharacterRules& rules,
                                        std::string& why)
{
    const std::size_t step = rules.Elements + rules.Gap;
    const std::size_t frame = rules.Before + rules.After + (rules.Middle > 0 ? rules.Middle - rules.Gap : 0);
    if (step == 0 || widths.size() + rules.Gap < frame + step || (widths.size() + rules.Gap - frame) % step != 0) {
        why = std::to_string(widths.size()) + " elements make no whole characters";
        return {};
    }
    const std::size_t count = (widths.size() + rules.Gap - frame) / step;
    std::vector<std::string> read;
    std::size_t at = rules.Before;
    for (std::size_t k = 0; k < count; ++k) {
        const std::string* c = ReadCharacter(widths.data() + at, rules);
        if (!c) {
            why = "character " + std::to_string(k + 1) + " is none of the symbology's";
            return {};
        }
        read.push_back(*c);
        at += rules.Elements + (rules.Middle > 0 && k + 1 == count / 2 ? rules.Middle : rules.Gap);
    }
    return read;
}

// Why the characters read from the profile are not those the symbol
// carries; empty when they are.
std::string Misread(const std::vector<double>& widths, const TIntended& intended,
                    const std::vector<std::string>& carried)
{
    std::string why;
    const std::vector<std::string> read = ReadCharacters(widths, *intended.Characters, why);
    if (read.empty())
        return why;
    for (std::size_t k = 0; k < read.size() && k < carried.size(); ++k)
        if (read[k] != carried[k])
            return "character " + std::to_string(k + 1) + " reads \"" + read[k] + "\" where the symbol carries \"" +
                   carried[k] + "\"";
    return {};
}

TProfile Measure(const std::vector<double>& r, const TIntended& intended, const std::vector<std::string>& carried,
                 int y)
{
    TProfile p;
    p.Y = y;
    const auto [lo, hi] = std::minmax_element(r.begin(), r.end());
    p.Rmin = *lo;
    p.Rmax = *hi;
    p.SC = p.Rmax - p.Rmin;
    std::vector<TElement> elements = Elements(r, p.Rmin + p.SC / 2);
    // What lies beyond the right quiet zone (an add-on) is graded apart.
    const std::size_t n = intended.Elements.size();
    const bool beyond = elements.size() > n + 2 && !elements.front().Bar;
    const std::size_t extra = beyond ? elements.size() - (n + 2) : 0;
    if (beyond)
        elements.resize(n + 2);
    // Light at both ends: the quiet zones, then the symbol between them.
    p.ECmin = 1;
    for (std::size_t i = 0; i + 1 < elements.size(); ++i) {
        const TElement& a = elements[i];
        const TElement& b = elements[i + 1];
        const TElement& space = a.Bar ? b : a;
        const TElement& bar = a.Bar ? a : b;
        const double rs = *std::max_element(r.begin() + space.First, r.begin() + space.Last + 1);
        const double rb = *std::min_element(r.begin() + bar.First, r.begin() + bar.Last + 1);
        p.ECmin = std::min(p.ECmin, rs - rb);
    }
    if (elements.size() < 2)
        p.ECmin = 0;
    p.MOD = p.SC > 0 ? p.ECmin / p.SC : 0;
    for (const TElement& e : elements)
        p.ERNmax = std::max(p.ERNmax, NonUniformity(r, e));
    p.Defects = p.SC > 0 ? p.ERNmax / p.SC : 1;

    // The left quiet zone, the symbol, the right quiet zone; what follows
    // that (an add-on) is no part of the symbol's decode.
    const bool framed = elements.size() >= 3 && !elements.front().Bar;
    const auto bars = static_cast<std::size_t>(
        std::count_if(elements.begin(), elements.end(), [](const TElement& e) { return e.Bar; }));
    if (framed) {
        p.QuietLeftPixels = elements.front().Width();
        p.QuietRightPixels = elements[elements.size() >= n + 2 ? n + 1 : elements.size() - 1].Width();
    }
    if (!framed || elements.back().Bar) {
        p.Why = "no bars between two light margins";
    } else if (elements.size() < n + 2) {
        p.Why = std::to_string(bars) + " bars where the symbol has " + std::to_string((n + 1) / 2);
    } else if (p.QuietLeftPixels + QuietTolerance * intended.ModulePixels < intended.QuietLeftPixels) {
        p.Why = "the left quiet zone is narrower than the symbology's";
    } else if (p.QuietRightPixels + QuietTolerance * intended.ModulePixels < intended.QuietRightPixels) {
        p.Why = extra > 0 ? std::to_string(bars + extra / 2) + " bars where the symbol has " + std::to_string((n + 1) / 2)
                          : "the right quiet zone is narrower than the symbology's";
    } else {
        std::vector<double> widths;
        for (std::size_t i = 1; i <= n; ++i)
            widths.push_back(elements[i].Width());
        // The decode is the symbology's, character by character, where its
        // table is known; else the elements measured against those meant.
        std::string why;
        p.Decodability = Decodability(widths, intended, why);
        p.Why = intended.Characters ? Misread(widths, intended, carried) : why;
    }
    p.Decodes = p.Why.empty();
    if (!p.Decodes)
        p.Decodability = 0;

    p.RminGrade = RminGradeOf(p.Rmin, p.Rmax);
    p.SCGrade = SCGradeOf(p.SC);
    p.ECminGrade = ECminGradeOf(p.ECmin);
    p.MODGrade = MODGradeOf(p.MOD);
    p.DefectsGrade = DefectsGradeOf(p.Defects);
    p.DecodabilityGrade = DecodabilityGradeOf(p.Decodability);
    p.DecodeGrade = p.Decodes ? 4 : 0;
    return p;
}

// The rows that carry the symbol's bars. A reference row is the middle one
// of those with as many dark runs as the symbol has bars, or else with the
// commonest count; the band is every row around it that is dark and light
// where it is, nine pixels in ten, across its bars: a caption, a guard bar's
// extension or digits are not.
void FindBars(const TReflectanceImage& image, std::size_t bars, double& top, double& height)
{
    float lo = 1, hi = 0;
    for (const float v : image.R) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    top = height = 0;
    if (hi - lo <= 0.01f)
        return;
    const double threshold = (lo + hi) / 2.0;
    const auto dark = [&](int x, int y) { return image.At(x, y) < threshold; };
    std::vector<std::size_t> runs(std::size_t(image.Height));
    for (int y = 0; y < image.Height; ++y) {
        bool last = false;
        for (int x = 0; x < image.Width; ++x) {
            const bool d = dark(x, y);
            runs[std::size_t(y)] += d && !last;
            last = d;
        }
    }
    // The count most rows share, of those that could be the symbol's (an
    // add-on beside it adds fewer bars than it has; merged or broken bars
    // leave at least half); a tie goes to the count nearer the symbol's.
    std::vector<int> rowsWith(2 * bars + 3);
    for (const std::size_t r : runs)
        if (2 * r >= bars && r < rowsWith.size())
            ++rowsWith[r];
    // Rows with exactly the symbol's bars win: beside an add-on they are
    // the fewer, but the add-on's rows are alike them across the symbol.
    std::size_t common = rowsWith[bars] > 0 ? bars : 0;
    const auto distance = [&](std::size_t r) { return r > bars ? r - bars : bars - r; };
    for (std::size_t r = 1; r < rowsWith.size() && common != bars; ++r)
        if (rowsWith[r] > rowsWith[common] || (rowsWith[r] > 0 && rowsWith[r] == rowsWith[common] && distance(r) < distance(common)))
            common = r;
    if (rowsWith[common] == 0)
        return;
    std::vector<int> candidates;
    for (int y = 0; y < image.Height; ++y)
        if (runs[std::size_t(y)] == common)
            candidates.push_back(y);
    const int reference = candidates[candidates.size() / 2];
    int first = image.Width, last = -1;
    for (int x = 0; x < image.Width; ++x)
        if (dark(x, reference)) {
            first = std::min(first, x);
            last = x;
        }
    const auto alike = [&](int y) {
        int same = 0;
        for (int x = first; x <= last; ++x)
            same += dark(x, y) == dark(x, reference);
        return 10 * same >= 9 * (last - first + 1);
    };
    int begin = reference, end = reference + 1;
    while (begin > 0 && alike(begin - 1))
        --begin;
    while (end < image.Height && alike(end))
        ++end;
    top = begin;
    height = end - begin;
}

}  // namespace

TReflectanceImage FromGrey(const std::uint8_t* pixels, int width, int height, int stride, double pixelsPerMm,
                           const std::array<float, 256>& reflectance)
{
    if (width < 0 || height < 0 || (width > 0 && height > 0 && (!pixels || stride < width)))
        throw std::invalid_argument("verifier: a picture without pixels");
    TReflectanceImage image;
    image.Width = width;
    image.Height = height;
    image.PixelsPerMm = pixelsPerMm;
    image.R.resize(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.R[std::size_t(y) * std::size_t(width) + std::size_t(x)] =
                reflectance[pixels[std::size_t(y) * std::size_t(stride) + std::size_t(x)]];
    return image;
}

int TProfile::Grade() const
{
    return std::min({RminGrade, SCGrade, ECminGrade, MODGrade, DefectsGrade, DecodabilityGrade, DecodeGrade});
}

int RminGradeOf(double rmin, double rmax) { return rmin <= 0.5 * rmax + Slack ? 4 : 0; }
int SCGradeOf(double sc) { return AtLeast(sc, SCBands); }
int ECminGradeOf(double ecmin) { return ecmin >= ECminLeast - Slack ? 4 : 0; }
int MODGradeOf(double mod) { return AtLeast(mod, MODBands); }
int DefectsGradeOf(double defects) { return AtMost(defects, DefectsBands); }
int DecodabilityGradeOf(double v) { return AtLeast(v, DecodabilityBands); }

int ApertureFor(double xMm)
{
    // As the application standards pair them: 03 below 0.18 mm, 05 below
    // 0.264 mm, 06 for retail sizes, 10 for logistics, 20 above.
    struct TStep {
        double BelowMm;
        int Aperture;
    };
    constexpr TStep Steps[] = {{0.180, 3}, {0.264, 5}, {0.495, 6}, {1.016, 10}};
    for (const TStep& s : Steps)
        if (xMm < s.BelowMm)
            return s.Aperture;
    return 20;
}

TSymbolGrade Grade(const TReflectanceImage& image, const TIntended& intended, int apertureNumber)
{
    TSymbolGrade grade;
    grade.ApertureNumber = apertureNumber;
    if (image.Width <= 0 || image.Height <= 0 || intended.Elements.empty()) {
        grade.Why = "an empty picture";
        return grade;
    }
    FindBars(image, (intended.Elements.size() + 1) / 2, grade.BarTop, grade.BarHeightPixels);
    if (grade.BarHeightPixels <= 0) {
        grade.Why = "no row of the picture crosses the symbol's bars";
        return grade;
    }
    // What the symbol carries, by the same rules from the elements meant: a
    // pattern that is none of the symbology's characters fails every line.
    std::vector<std::string> carried;
    if (intended.Characters) {
        carried = ReadCharacters(intended.Elements, *intended.Characters, grade.Why);
        if (carried.empty()) {
            grade.Why = "the symbol's own elements do not decode: " + grade.Why;
            return grade;
        }
    }
    const auto offsets = ApertureOffsets(apertureNumber * MmPerMil * image.PixelsPerMm);
    double sum = 0;
    for (int i = 0; i < ScanLines; ++i) {
        // Evenly from 10 % to 90 % of the bars' height.
        const double at = grade.BarTop + (grade.BarHeightPixels - 1) * (0.1 + 0.8 * i / (ScanLines - 1));
        const int y = std::clamp(static_cast<int>(std::lround(at)), 0, image.Height - 1);
        grade.Lines.push_back(Measure(ScanProfile(image, y, offsets), intended, carried, y));
        sum += grade.Lines.back().Grade();
    }
    grade.Overall = sum / ScanLines;
    return grade;
}

std::string GradeText(const TSymbolGrade& grade)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.1f/%02d/%d", grade.Overall, grade.ApertureNumber, grade.WavelengthNm);
    return buf;
}

char GradeLetter(double grade)
{
    return grade >= 3.5 - Slack ? 'A' : grade >= 2.5 - Slack ? 'B' : grade >= 1.5 - Slack ? 'C' : grade >= 0.5 - Slack ? 'D' : 'F';
}

char GradeLetter(int grade) { return GradeLetter(static_cast<double>(grade)); }

TReflectanceImage SimulatePrint(const TReflectanceImage& image, double dpi, double spreadDots, float reflectanceInk,
                                float reflectancePaper, int oversample)
{
    if (!(dpi > 0) || oversample < 1 || image.PixelsPerMm <= 0)
        throw std::invalid_argument("verifier: a printer needs a resolution above 0");
    const double dotsPerMm = dpi / 25.4;
    const double pixelsPerDot = image.PixelsPerMm / dotsPerMm;
    const auto dotsX = static_cast<std::int64_t>(std::ceil(image.Width / pixelsPerDot));
    const auto dotsY = static_cast<std::int64_t>(std::ceil(image.Height / pixelsPerDot));
    constexpr std::int64_t MaxPixels = std::int64_t{1} << 26;
    if (dotsX * dotsY * oversample * oversample > MaxPixels)
        throw std::invalid_argument("verifier: the printed picture would be too large to simulate");
    // Ink per dot: the share of the dot's area the picture darkens.
    const float span = reflectancePaper - reflectanceInk;
    std::vector<std::uint8_t> inked(std::size_t(dotsX * dotsY));
    for (std::int64_t dy = 0; dy < dotsY; ++dy)
        for (std::int64_t dx = 0; dx < dotsX; ++dx) {
            const int x0 = static_cast<int>(dx * pixelsPerDot), x1 = std::min<int>(image.Width, static_cast<int>((dx + 1) * pixelsPerDot));
            const int y0 = static_cast<int>(dy * pixelsPerDot), y1 = std::min<int>(image.Height, static_cast<int>((dy + 1) * pixelsPerDot));
            double ink = 0;
            int count = 0;
            for (int y = y0; y < std::max(y1, y0 + 1) && y < image.Height; ++y)
                for (int x = x0; x < std::max(x1, x0 + 1) && x < image.Width; ++x) {
                    ink += span > 0 ? (reflectancePaper - image.At(x, y)) / span : 0;
                    ++count;
                }
            inked[std::size_t(dy * dotsX + dx)] = count > 0 && ink / count >= 0.5;
        }
    // The dots at `oversample` pixels each, ink grown by the spread.
    TReflectanceImage out;
    out.Width = static_cast<int>(dotsX * oversample);
    out.Height = static_cast<int>(dotsY * oversample);
    out.PixelsPerMm = dotsPerMm * oversample;
    const int grow = static_cast<int>(std::lround(spreadDots * oversample));
    std::vector<float> ink(std::size_t(out.Width) * std::size_t(out.Height), 0.0f);
    const auto inkAt = [&](int x, int y) {
        return inked[std::size_t((y / oversample) * dotsX + x / oversample)] != 0;
    };
    // Growth (or shrinking) as a square around each pixel: rows, then columns.
    const auto morph = [&](std::vector<float>& v, int reach, bool grows, bool alongRows) {
        if (reach == 0)
            return;
        std::vector<float> copy = v;
        for (int y = 0; y < out.Height; ++y)
            for (int x = 0; x < out.Width; ++x) {
                float m = grows ? 0.0f : 1.0f;
                for (int d = -reach; d <= reach; ++d) {
                    const int xx = alongRows ? std::clamp(x + d, 0, out.Width - 1) : x;
                    const int yy = alongRows ? y : std::clamp(y + d, 0, out.Height - 1);
                    const float s = copy[std::size_t(yy) * std::size_t(out.Width) + std::size_t(xx)];
                    m = grows ? std::max(m, s) : std::min(m, s);
                }
                v[std::size_t(y) * std::size_t(out.Width) + std::size_t(x)] = m;
            }
    };
    for (int y = 0; y < out.Height; ++y)
        for (int x = 0; x < out.Width; ++x)
            ink[std::size_t(y) * std::size_t(out.Width) + std::size_t(x)] = inkAt(x, y) ? 1.0f : 0.0f;
    morph(ink, std::abs(grow), grow > 0, true);
    morph(ink, std::abs(grow), grow > 0, false);
    // Blur: a Gaussian of half a dot, rows then columns.
    const double sigma = oversample / 2.0;
    const int reach = static_cast<int>(std::ceil(3 * sigma));
    std::vector<double> kernel(std::size_t(2 * reach + 1));
    for (int d = -reach; d <= reach; ++d)
        kernel[std::size_t(d + reach)] = std::exp(-d * d / (2 * sigma * sigma));
    const double norm = std::accumulate(kernel.begin(), kernel.end(), 0.0);
    for (double& k : kernel)
        k /= norm;
    for (const bool alongRows : {true, false}) {
        const std::vector<float> copy = ink;
        for (int y = 0; y < out.Height; ++y)
            for (int x = 0; x < out.Width; ++x) {
                double s = 0;
                for (int d = -reach; d <= reach; ++d) {
                    const int xx = alongRows ? std::clamp(x + d, 0, out.Width - 1) : x;
                    const int yy = alongRows ? y : std::clamp(y + d, 0, out.Height - 1);
                    s += kernel[std::size_t(d + reach)] * copy[std::size_t(yy) * std::size_t(out.Width) + std::size_t(xx)];
                }
                ink[std::size_t(y) * std::size_t(out.Width) + std::size_t(x)] = static_cast<float>(s);
            }
    }
    out.R.resize(ink.size());
    for (std::size_t i = 0; i < ink.size(); ++i)
        out.R[i] = reflectancePaper - ink[i] * span;
    return out;
}

}  // namespace qelvo::verifier
