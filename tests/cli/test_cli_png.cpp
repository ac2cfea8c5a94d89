// SPDX-License-Identifier: MIT
// The PNG writer's own compression read back by zlib's inflater and by
// Qt's PNG reader, byte for byte and pixel for pixel, over the picture
// shapes its row compressor treats apart: rows repeating the row above,
// runs, noise spread over several blocks, rows too wide to copy from
// above, tiny pictures and greys skewed enough to need short codes
// evened out; in grey, one bit a pixel and two colours. And the raster's
// rows, behind their filter bytes, as the writer takes them.
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>

#include <QImage>
#include <gtest/gtest.h>
#include <zlib.h>

#include "Deflate.h"
#include "Inflate.h"
#include "PngFile.h"
#include "RasterCanvas.h"

namespace qelvo::test {
namespace {

std::uint32_t U32(const std::string& s, std::size_t at)
{
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        v = v << 8 | std::uint8_t(s[at + i]);
    return v;
}

struct TPng {
    std::uint32_t Width = 0, Height = 0;
    int Depth = 0, ColourType = 0;
    std::string Idat;
};

// The header and the joined image data, each chunk's CRC checked.
TPng Chunks(const std::string& png)
{
    TPng out;
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = U32(png, at);
        const std::string type = png.substr(at + 4, 4), data = png.substr(at + 8, length);
        const auto crc = ::crc32(::crc32(0, reinterpret_cast<const Bytef*>(type.data()), 4),
                                 reinterpret_cast<const Bytef*>(data.data()), uInt(data.size()));
        EXPECT_EQ(U32(png, at + 8 + length), crc) << type;
        if (type == "IHDR") {
            out.Width = U32(data, 0);
            out.Height = U32(data, 4);
            out.Depth = std::uint8_t(data[8]);
            out.ColourType = std::uint8_t(data[9]);
        } else if (type == "IDAT") {
            out.Idat += data;
        }
        at += 12 + length;
    }
    return out;
}

// What the rows must inflate to: each behind filter type 0 (none), as it
// is, or one bit a pixel set where the pixel is `light`.
std::string RowsOf(const drawing::TRaster& raster, std::optional<std::uint8_t> light)
{
    std::string raw;
    for (int y = 0; y < raster.Height(); ++y) {
        raw += '\0';
        if (!light) {
            raw.append(reinterpret_cast<const char*>(raster.Row(y)), std::size_t(raster.Width()));
            continue;
        }
        for (int x = 0; x < raster.Width(); x += 8) {
            int byte = 0;
            for (int b = 0; b < 8; ++b)
                if (x + b < raster.Width() && raster.Row(y)[x + b] == *light)
                    byte |= 0x80 >> b;
            raw += char(byte);
        }
    }
    return raw;
}

drawing::TRaster Picture(int width, int height, const std::function<std::uint8_t(int, int)>& grey)
{
    drawing::TRaster raster(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            raster.Set(x, y, grey(x, y));
    return raster;
}

// The greys of shaded text over white: a sixteenth of the way at a time.
std::uint8_t Shade(unsigned n) { return std::uint8_t(255 * (16 - n % 17) / 16); }

// 18 greys seen as often as the Fibonacci numbers from 2 on say (17709 in
// all), in an order of their own. Every other pixel of one row, between
// white ones, they repeat neither the byte before nor a row above; with
// the filter byte and the end of the block seen once each, Huffman's tree
// for them is deeper than deflate allows.
std::vector<std::uint8_t> Skewed()
{
    std::vector<std::uint8_t> out;
    for (std::size_t v = 0, a = 2, b = 3; v < 18; ++v, b = a + b, a = b - a)
        out.insert(out.end(), a, std::uint8_t(v * 11 + 11));
    std::shuffle(out.begin(), out.end(), std::mt19937(7));
    return out;
}

struct TCase {
    const char* Name;
    int Width, Height;
    std::function<std::uint8_t(int, int)> Grey;
};

const std::vector<std::uint8_t> SkewedBytes = Skewed();

const std::vector<TCase> Cases = {
    {"one pixel", 1, 1, [](int, int) { return std::uint8_t(128); }},
    {"one column, rows in pairs", 1, 40, [](int, int y) { return Shade(unsigned(y / 2)); }},
    {"two columns, every row the same", 2, 300, [](int x, int) { return std::uint8_t(x * 200); }},
    {"bars over shaded digits", 226, 165,
     [](int x, int y) {
         const bool bar = x / 2 % 3 == 0 || x / 5 % 4 == 1;
         if (y < 120 || y >= 150)
             return bar ? std::uint8_t(0) : std::uint8_t(255);
         return Shade(unsigned(x * 7 + y * 3) % 40 / 2);
     }},
    // 1829 and 46 rows of 101 bytes leave one and two bytes past the last
    // longest copy.
    {"one row repeated, one byte over", 100, 1830, [](int x, int) { return std::uint8_t(x % 9 == 0 ? 0 : 255); }},
    {"one row repeated, two bytes over", 100, 47, [](int x, int) { return Shade(unsigned(x)); }},
    {"noise over several blocks", 300, 300,
     [](int x, int y) { return std::uint8_t(std::minstd_rand(unsigned(y * 300 + x + 1))() >> 7); }},
    {"rows too wide to copy from above", 40000, 3, [](int x, int) { return std::uint8_t(x % 1000 < 600 ? 0 : 255); }},
    {"skewed greys", int(SkewedBytes.size() * 2), 1,
     [](int x, int) { return x % 2 == 0 ? std::uint8_t(255) : SkewedBytes[std::size_t(x / 2)]; }},
};

TEST(PngFile, GreyPicturesReadBackAsDrawn)
{
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        const drawing::TRaster raster = Picture(c.Width, c.Height, c.Grey);
        const std::string png = drawing::EncodePng(raster, 3780);
        const TPng parts = Chunks(png);
        EXPECT_EQ(parts.Width, std::uint32_t(c.Width));
        EXPECT_EQ(parts.Height, std::uint32_t(c.Height));
        const std::optional<std::uint8_t> light =
            raster.BlackAndWhite() ? std::optional<std::uint8_t>(0xFF) : std::nullopt;
        EXPECT_EQ(parts.Depth, light ? 1 : 8);
        const std::string rows = RowsOf(raster, light);
        EXPECT_TRUE(Inflated(parts.Idat, rows.size() + 1) == rows);

        QImage image;
        ASSERT_TRUE(image.loadFromData(reinterpret_cast<const uchar*>(png.data()), int(png.size()), "PNG"));
        image = image.convertToFormat(QImage::Format_Grayscale8);
        ASSERT_EQ(image.size(), QSize(c.Width, c.Height));
        int differ = 0;
        for (int y = 0; y < c.Height; ++y)
            differ += !std::equal(raster.Row(y), raster.Row(y) + c.Width, image.constScanLine(y));
        EXPECT_EQ(differ, 0) << "rows that differ";
    }
}

TEST(PngFile, TwoColourLabelsKeepTheirPixels)
{
    const drawing::TPngColours colours{0x800000, 0xCCFFFF};  // navy on #ffffcc
    const auto dark = drawing::Grey(colours.Bars), paper = drawing::Grey(colours.Background);
    const drawing::TRaster twoGreys = Picture(226, 60, [&](int x, int) { return x / 3 % 2 ? dark : paper; });
    const drawing::TRaster shaded = Picture(226, 60, [&](int x, int y) { return y > 40 && x % 5 == 0 ? Shade(3) : dark; });
    for (const drawing::TRaster* raster : {&twoGreys, &shaded}) {
        const TPng parts = Chunks(drawing::EncodePng(*raster, 3780, &colours));
        EXPECT_EQ(parts.ColourType, 3);  // a palette
        const bool oneBit = raster == &twoGreys;
        EXPECT_EQ(parts.Depth, oneBit ? 1 : 8);
        const std::string rows = RowsOf(*raster, oneBit ? std::optional<std::uint8_t>(paper) : std::nullopt);
        EXPECT_TRUE(Inflated(parts.Idat, rows.size() + 1) == rows);
    }
}

TEST(PngFile, RepeatedRowsCostLittleAndNoiseLittleMore)
{
    // Rows of bars each repeating the row above cost a couple of bytes per
    // longest copy deflate has (258 bytes); noise cannot be made smaller,
    // but must not grow much either.
    const drawing::TRaster bars = Picture(1000, 1000, [](int x, int) { return Shade(unsigned(x / 3 % 3) * 8); });
    EXPECT_LT(drawing::EncodePng(bars, 3780).size(), 1000u * 1001u / 258u * 2u + 1000u);
    const drawing::TRaster noise = Picture(
        300, 300, [](int x, int y) { return std::uint8_t(std::minstd_rand(unsigned(y * 300 + x + 1))() >> 7); });
    EXPECT_LT(drawing::EncodePng(noise, 3780).size(), 301u * 300u * 102u / 100u);
}

// The code lengths a stream's first block gives its literals and lengths,
// read from its header (which must be a dynamic block's).
std::vector<int> FirstBlockLiteralLengths(const std::string& stream)
{
    std::size_t bit = 16;  // past zlib's header
    const auto take = [&](int count) {
        int v = 0;
        for (int i = 0; i < count; ++i, ++bit)
            v |= (std::uint8_t(stream.at(bit / 8)) >> (bit % 8) & 1) << i;
        return v;
    };
    take(1);  // last block or not
    EXPECT_EQ(take(2), 2) << "not a block with codes of its own";
    const int literals = take(5) + 257, distances = take(5) + 1, sent = take(4) + 4;
    constexpr int Order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    int lengthOfLength[19] = {};
    for (int i = 0; i < sent; ++i)
        lengthOfLength[Order[i]] = take(3);
    // The code for code lengths, canonical as deflate assigns it, read a
    // bit at a time from its first bit.
    int perLength[8] = {}, first[8] = {}, firstIndex[8] = {};
    std::vector<int> byCode;
    for (const int l : lengthOfLength)
        ++perLength[l];
    perLength[0] = 0;
    for (int l = 1, code = 0, index = 0; l < 8; ++l) {
        code = (code + perLength[l - 1]) << 1;
        first[l] = code;
        firstIndex[l] = index;
        index += perLength[l];
    }
    for (int l = 1; l < 8; ++l)
        for (int symbol = 0; symbol < 19; ++symbol)
            if (lengthOfLength[symbol] == l)
                byCode.push_back(symbol);
    const auto symbol = [&] {
        for (int l = 1, code = 0; l < 8; ++l) {
            code = code << 1 | take(1);
            if (code - first[l] < perLength[l])
                return byCode[std::size_t(firstIndex[l] + code - first[l])];
        }
        ADD_FAILURE() << "no such code";
        return 0;
    };
    std::vector<int> lengths;
    while (int(lengths.size()) < literals + distances) {
        const int s = symbol();
        if (s < 16)
            lengths.push_back(s);
        else if (s == 16)
            lengths.insert(lengths.end(), std::size_t(take(2) + 3), lengths.empty() ? 0 : lengths.back());
        else
            lengths.insert(lengths.end(), std::size_t(s == 17 ? take(3) + 3 : take(7) + 11), 0);
    }
    lengths.resize(std::size_t(literals));
    return lengths;
}

// Deflate's codes are at most 15 bits long. N greys seen as often as the
// Fibonacci numbers from 2 on, each between two white bytes, with the
// filter byte and the end of the block seen once: Huffman's own code for
// 13 greys is 15 bits deep at most, for 14 one bit too deep, so that it
// must be evened out to fit, and for 18 five bits too deep.
TEST(Deflate, HuffmanCodesStayWithinFifteenBits)
{
    for (const int greys : {13, 14, 18}) {
        SCOPED_TRACE(greys);
        std::vector<std::uint8_t> values;
        for (int v = 0, a = 2, b = 3; v < greys; ++v, b = a + b, a = b - a)
            values.insert(values.end(), std::size_t(a), std::uint8_t(v * 11 + 11));
        std::shuffle(values.begin(), values.end(), std::mt19937(7));
        std::string row(1, '\0');  // filter byte: none
        for (const std::uint8_t v : values)
            row += {char(0xFF), char(v)};
        const std::string stream = drawing::CompressRows(row, row.size());
        EXPECT_EQ(Inflated(stream, row.size() + 1), row);
        const std::vector<int> lengths = FirstBlockLiteralLengths(stream);
        // A complete code within the limit; Huffman's own where it fits (a
        // limit kept one bit short would still give a readable stream).
        double kraft = 0;
        for (const int l : lengths)
            kraft += l > 0 ? std::ldexp(1.0, -l) : 0;
        EXPECT_EQ(kraft, 1.0);
        const int longest = *std::max_element(lengths.begin(), lengths.end());
        EXPECT_LE(longest, 15);
        if (greys == 13) {
            EXPECT_EQ(longest, 15);
        }
    }
}

TEST(Raster, SizesBelowZeroAreRefusedAndEmptyOnesHoldNothing)
{
    EXPECT_THROW(drawing::TRaster(-1, 3), std::invalid_argument);
    EXPECT_THROW(drawing::TRaster(3, -1), std::invalid_argument);
    for (const auto& [w, h] : {std::pair{0, 0}, std::pair{0, 4}, std::pair{4, 0}}) {
        const drawing::TRaster raster(w, h);
        EXPECT_EQ(raster.Width(), w);
        EXPECT_EQ(raster.Height(), h);
        // Each row its filter byte and its pixels, white.
        EXPECT_EQ(std::string(raster.FilteredRows()), RowsOf(raster, std::nullopt));
    }
}

}  // namespace
}  // namespace qelvo::test
