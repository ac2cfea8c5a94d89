// SPDX-License-Identifier: MIT
#include "Colours.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <utility>

#include "Numbers.h"

namespace qelvo::cli {

namespace {

constexpr TColor Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return r | g << 8 | b << 16; }

constexpr std::pair<const char*, TColor> ColourNames[] = {
    {"black", Rgb(0, 0, 0)},      {"white", Rgb(255, 255, 255)}, {"red", Rgb(255, 0, 0)},
    {"green", Rgb(0, 128, 0)},    {"blue", Rgb(0, 0, 255)},      {"navy", Rgb(0, 0, 128)},
    {"yellow", Rgb(255, 255, 0)}, {"grey", Rgb(128, 128, 128)},  {"gray", Rgb(128, 128, 128)},
};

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

}  // namespace qelvo::cli
