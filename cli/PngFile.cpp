// SPDX-License-Identifier: MIT
#include "PngFile.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

#include <zlib.h>

namespace qelvo::cli {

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

// The compressor's state costs more to set up than a small picture to
// compress, so each thread keeps one.
class TDeflater {
public:
    explicit TDeflater(int level)
    {
        // A small hash suffices: the rows repeat whole, which the window
        // finds. For PNG the fastest level saves a few microseconds a file,
        // which the disk never notices, and makes large pictures twice the
        // size.
        if (::deflateInit2(&FStream, level, Z_DEFLATED, 15, 4, Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::runtime_error("the compressor failed to start");
    }
    ~TDeflater() { ::deflateEnd(&FStream); }
    TDeflater(const TDeflater&) = delete;
    TDeflater& operator=(const TDeflater&) = delete;

    std::string Compress(std::string_view raw)
    {
        if (::deflateReset(&FStream) != Z_OK)
            throw std::runtime_error("the compressor failed");
        std::string out(::deflateBound(&FStream, static_cast<uLong>(raw.size())), '\0');
        FStream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
        FStream.avail_in = static_cast<uInt>(raw.size());
        FStream.next_out = reinterpret_cast<Bytef*>(out.data());
        FStream.avail_out = static_cast<uInt>(out.size());
        if (::deflate(&FStream, Z_FINISH) != Z_STREAM_END)
            throw std::runtime_error("the compressor failed");
        out.resize(FStream.total_out);
        return out;
    }

private:
    z_stream FStream{};
};

// Each row behind filter type 0 (none): bars repeat row after row, which
// the compressor finds by itself.
// One bit a pixel when `light` is set: 1 where the pixel is that grey.
std::string Rows(const TRaster& raster, std::optional<std::uint8_t> light)
{
    const bool oneBit = light.has_value();
    const auto width = std::size_t(raster.Width());
    const std::size_t rowBytes = oneBit ? (width + 7) / 8 : width;
    std::string raw((rowBytes + 1) * std::size_t(raster.Height()), '\0');
    for (int y = 0; y < raster.Height(); ++y) {
        auto* row = reinterpret_cast<std::uint8_t*>(raw.data()) + std::size_t(y) * (rowBytes + 1) + 1;
        const std::uint8_t* pixels = raster.Row(y);
        if (!oneBit) {
            std::copy_n(pixels, width, row);
            continue;
        }
        // Most significant bit first.
        for (std::size_t x = 0; x < width; ++x)
            if (pixels[x] == *light)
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

std::string Deflate(std::string_view raw)
{
    thread_local TDeflater deflater(Z_DEFAULT_COMPRESSION);
    return deflater.Compress(raw);
}

std::string DeflateFast(std::string_view raw)
{
    thread_local TDeflater deflater(Z_BEST_SPEED);
    return deflater.Compress(raw);
}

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
    const std::string compressed = Deflate(Rows(raster, light));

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

}  // namespace qelvo::cli
