// SPDX-License-Identifier: MIT
#include "PngFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include <zlib.h>

#include "Deflate.h"

namespace qelvo::drawing {

namespace {

void AppendU32(std::string& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((v >> shift) & 0xFF);
}

void AppendChunk(std::string& out, const char (&type)[5], std::string_view data)
{
    AppendU32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.append(type, 4);
    out.append(data);
    const auto* typed = reinterpret_cast<const Bytef*>(out.data() + start);
    AppendU32(out, static_cast<std::uint32_t>(::crc32(0, typed, static_cast<uInt>(out.size() - start))));
}


// Each row behind filter type 0 (none), one bit a pixel, 1 where the
// pixel is `light`, most significant bit first.
std::string OneBitRows(const TRaster& raster, std::uint8_t light)
{
    const auto width = std::size_t(raster.Width());
    const std::size_t rowBytes = (width + 7) / 8;
    std::string raw((rowBytes + 1) * std::size_t(raster.Height()), '\0');
    for (int y = 0; y < raster.Height(); ++y) {
        const std::uint8_t* pixels = raster.Row(y);
        auto* row = reinterpret_cast<std::uint8_t*>(raw.data() + (rowBytes + 1) * std::size_t(y) + 1);
        for (std::size_t x = 0; x < width; ++x)
            if (pixels[x] == light)
                row[x / 8] = std::uint8_t(row[x / 8] | (0x80 >> (x % 8)));
    }
    return raw;
}

// `t` of the way from the bars' colour to the background's.
TColor Mix(const TPngColours& colours, double t)
{
    TColor out = 0;
    for (const int shift : {0, 8, 16}) {
        const double a = colours.Bars >> shift & 0xFF, b = colours.Background >> shift & 0xFF;
        out |= TColor(std::lround(a + (b - a) * t)) << shift;
    }
    return out;
}

}  // namespace

std::string EncodePng(const TRaster& raster, std::uint32_t pixelsPerMetre, const TPngColours* colours)
{
    // A label in two colours is drawn in their greys (text edges in
    // between): a palette gives the colours back, each grey mixed from the
    // two as it lies between theirs.
    std::string palette;
    std::optional<std::uint8_t> light;
    const auto add = [&](TColor c) {
        for (const int shift : {0, 8, 16})
            palette += static_cast<char>(c >> shift & 0xFF);
    };
    if (colours && Grey(colours->Bars) != Grey(colours->Background)) {
        const int dark = Grey(colours->Bars), paper = Grey(colours->Background);
        if (raster.OnlyGreys(std::uint8_t(dark), std::uint8_t(paper))) {
            light = std::uint8_t(paper);
            add(colours->Bars);
            add(colours->Background);
        } else {
            for (int v = 0; v < 256; ++v)
                add(Mix(*colours, std::clamp(double(v - dark) / (paper - dark), 0.0, 1.0)));
        }
    } else if (raster.BlackAndWhite()) {
        light = 0xFF;
    }
    const std::size_t rowSize = (light ? (std::size_t(raster.Width()) + 7) / 8 : std::size_t(raster.Width())) + 1;
    // Eight bits a pixel are the raster's rows as they lie.
    const std::string oneBit = light ? OneBitRows(raster, *light) : std::string();
    const std::string_view raw = light ? std::string_view(oneBit) : raster.FilteredRows();
    const std::string compressed = CompressRows(raw, rowSize);

    std::string header;
    AppendU32(header, static_cast<std::uint32_t>(raster.Width()));
    AppendU32(header, static_cast<std::uint32_t>(raster.Height()));
    header += light ? '\x01' : '\x08';  // bits per pixel
    header += palette.empty() ? '\x00' : '\x03';  // grey or palette
    header += std::string_view("\x00\x00\x00", 3);  // deflate, no filter choice, no interlace
    std::string physical;
    AppendU32(physical, pixelsPerMetre);
    AppendU32(physical, pixelsPerMetre);
    physical += '\x01';  // per metre

    std::string png("\x89PNG\r\n\x1a\n", 8);
    png.reserve(compressed.size() + 80);
    AppendChunk(png, "IHDR", header);
    if (!palette.empty())
        AppendChunk(png, "PLTE", palette);
    AppendChunk(png, "pHYs", physical);
    AppendChunk(png, "IDAT", compressed);
    AppendChunk(png, "IEND", {});
    return png;
}

}  // namespace qelvo::drawing
