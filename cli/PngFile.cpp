// SPDX-License-Identifier: MIT
#include "PngFile.h"

#include <algorithm>
#include <array>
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
    // A negative `windowBits` makes raw deflate, without zlib's wrapping.
    TDeflater(int level, int windowBits)
    {
        // A small hash suffices: the rows repeat whole, which the window
        // finds.
        if (::deflateInit2(&FStream, level, Z_DEFLATED, windowBits, 4, Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::runtime_error("the compressor failed to start");
    }
    ~TDeflater() { ::deflateEnd(&FStream); }
    TDeflater(const TDeflater&) = delete;
    TDeflater& operator=(const TDeflater&) = delete;

    std::string Compress(std::string_view raw)
    {
        Start({}, 0, 0);
        std::string out;
        Add(raw, Z_FINISH, out);
        return out;
    }

    // A fresh stream whose first bits are the low `bits` of `value`, and
    // which may refer back into `dictionary` as the bytes before its own.
    void Start(std::string_view dictionary, int bits, int value)
    {
        if (::deflateReset(&FStream) != Z_OK ||
            (!dictionary.empty() &&
             ::deflateSetDictionary(&FStream, reinterpret_cast<const Bytef*>(dictionary.data()),
                                    static_cast<uInt>(dictionary.size())) != Z_OK) ||
            (bits > 0 && ::deflatePrime(&FStream, bits, value) != Z_OK))
            throw std::runtime_error("the compressor failed");
    }

    // `raw` compressed onto `out`: with Z_SYNC_FLUSH up to a whole byte
    // with every block complete, with Z_FINISH to the stream's end.
    void Add(std::string_view raw, int flush, std::string& out)
    {
        FStream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
        FStream.avail_in = static_cast<uInt>(raw.size());
        // A piece at a time: the output is a small share of the input, which
        // a buffer of the bound's size would clear in vain.
        for (;;) {
            Bytef piece[16384];
            FStream.next_out = piece;
            FStream.avail_out = sizeof piece;
            const int status = ::deflate(&FStream, flush);
            out.append(reinterpret_cast<const char*>(piece), sizeof piece - FStream.avail_out);
            // Short of the end, done once all input is in and all output out.
            if (status == Z_STREAM_END || (flush != Z_FINISH && FStream.avail_in == 0 &&
                                           ((status == Z_OK && FStream.avail_out > 0) || status == Z_BUF_ERROR)))
                return;
            if (status != Z_OK)
                throw std::runtime_error("the compressor failed");
        }
    }

private:
    z_stream FStream{};
};

// Bits packed from the least significant of each byte, as deflate reads
// them.
class TBitWriter {
public:
    explicit TBitWriter(std::string& out) : FOut(out) {}

    // The low `count` bits of `value`, lowest first.
    void Bits(std::uint32_t value, int count)
    {
        FBuffer |= value << FCount;
        FCount += count;
        for (; FCount >= 8; FCount -= 8, FBuffer >>= 8)
            FOut += static_cast<char>(FBuffer & 0xFF);
    }
    // A Huffman code, sent from its most significant bit.
    void Code(std::uint32_t code, int length)
    {
        std::uint32_t reversed = 0;
        for (int i = 0; i < length; ++i)
            reversed |= (code >> i & 1) << (length - 1 - i);
        Bits(reversed, length);
    }

    // The bits not yet making a whole byte, and forgetting them once
    // handed on.
    int PendingCount() const { return FCount; }
    std::uint32_t Pending() const { return FBuffer; }
    void HandedOn() { FBuffer = 0, FCount = 0; }
    void PadToByte()
    {
        if (FCount > 0)
            Bits(0, 8 - FCount);
    }

private:
    std::string& FOut;
    std::uint32_t FBuffer = 0;
    int FCount = 0;
};

// Deflate's copies: the shortest length and distance of each code, and how
// many extra bits follow it.
constexpr std::array<std::uint16_t, 29> LengthBase{3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                   31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> LengthExtra{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                   2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> DistanceBase{1,   2,   3,   4,    5,    7,    9,    13,   17,    25,
                                                     33,  49,  65,  97,   129,  193,  257,  385,  513,   769,
                                                     1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> DistanceExtra{0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                     6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr std::size_t MaxCopy = 258, MaxDistance = 32768;

// A literal byte (0..255), the end of a block (256) or a length code in
// deflate's fixed codes.
void FixedSymbol(TBitWriter& bits, int symbol)
{
    if (symbol < 144)
        bits.Code(0x30 + symbol, 8);
    else if (symbol < 256)
        bits.Code(0x190 + symbol - 144, 9);
    else if (symbol < 280)
        bits.Code(symbol - 256, 7);
    else
        bits.Code(0xC0 + symbol - 280, 8);
}

// `length` bytes (3..258) copied from `distance` bytes back (1..32768).
void FixedCopy(TBitWriter& bits, std::size_t length, std::size_t distance)
{
    const auto l = std::size_t(std::upper_bound(LengthBase.begin(), LengthBase.end(), length) - LengthBase.begin() - 1);
    FixedSymbol(bits, 257 + int(l));
    bits.Bits(std::uint32_t(length - LengthBase[l]), LengthExtra[l]);
    const auto d =
        std::size_t(std::upper_bound(DistanceBase.begin(), DistanceBase.end(), distance) - DistanceBase.begin() - 1);
    bits.Code(std::uint32_t(d), 5);  // fixed distance codes are their number
    bits.Bits(std::uint32_t(distance - DistanceBase[d]), DistanceExtra[d]);
}

// `count` bytes (at least 3) copied from `distance` back, in pieces no
// copy is too long or too short for.
void FixedCopies(TBitWriter& bits, std::size_t count, std::size_t distance)
{
    while (count > 0) {
        std::size_t piece = std::min(count, MaxCopy);
        if (count - piece > 0 && count - piece < 3)
            piece = count - 3;
        FixedCopy(bits, piece, distance);
        count -= piece;
    }
}

// `count` zeros after a byte that is not one.
void FixedZeros(TBitWriter& bits, std::size_t count)
{
    if (count == 0)
        return;
    FixedSymbol(bits, 0);
    if (count - 1 < 3) {
        for (std::size_t i = 1; i < count; ++i)
            FixedSymbol(bits, 0);
        return;
    }
    FixedCopies(bits, count - 1, 1);
}

// Rows that repeat the row above are all zeros behind filter type 2 (up):
// `rows` of them as one block of fixed codes, costing a few copies however
// long. The first is spelt out from its zeros, the others copied from the
// row above while deflate reaches it.
void RepeatedRows(TBitWriter& bits, std::size_t rowBytes, std::size_t rows, bool last)
{
    bits.Bits(last ? 1 : 0, 1);
    bits.Bits(1, 2);  // fixed codes
    const std::size_t rowSize = rowBytes + 1;
    for (std::size_t r = 0; r < rows; ++r) {
        if (r > 0 && rowSize >= 3 && rowSize <= MaxDistance) {
            FixedCopies(bits, (rows - r) * rowSize, rowSize);
            break;
        }
        FixedSymbol(bits, 2);
        FixedZeros(bits, rowBytes);
    }
    FixedSymbol(bits, 256);
}

// Adler-32 (zlib's check) after `count` more zeros: a zero adds nothing to
// the sum of the bytes and that sum to the sum of sums.
std::uint32_t AdlerAfterZeros(std::uint32_t adler, std::size_t count)
{
    constexpr std::uint64_t Mod = 65521;
    const std::uint64_t a = adler & 0xFFFF, b = adler >> 16;
    return std::uint32_t((b + count % Mod * a) % Mod << 16 | a);
}

// Each row behind filter type 0 (none), the row's bytes as they are; one
// bit a pixel when `light` is set: 1 where the pixel is that grey.
void AppendRow(std::string& raw, const std::uint8_t* pixels, std::size_t width, std::optional<std::uint8_t> light)
{
    raw += '\0';
    if (!light) {
        raw.append(reinterpret_cast<const char*>(pixels), width);
        return;
    }
    const std::size_t start = raw.size();
    raw.append((width + 7) / 8, '\0');
    auto* row = reinterpret_cast<std::uint8_t*>(raw.data() + start);
    // Most significant bit first.
    for (std::size_t x = 0; x < width; ++x)
        if (pixels[x] == *light)
            row[x / 8] = std::uint8_t(row[x / 8] | (0x80 >> (x % 8)));
}

// The picture's rows as a zlib stream. Stretches of rows that differ from
// the row above go through the compressor, each started afresh with the
// stream's last row as its dictionary so that it refers only to bytes it
// was given; the runs of repeated rows between are written here.
std::string ZlibRows(const TRaster& raster, std::optional<std::uint8_t> light)
{
    thread_local TDeflater deflater(Z_BEST_SPEED, -15);
    const auto width = std::size_t(raster.Width()), height = std::size_t(raster.Height());
    const std::size_t rowBytes = light ? (width + 7) / 8 : width;
    std::string out("\x78\x01", 2);  // deflate with a 32 KB window, fastest level
    TBitWriter bits(out);
    std::uint32_t adler = 1;
    std::string distinct, previous;
    if (height == 0) {
        deflater.Start({}, 0, 0);
        deflater.Add({}, Z_FINISH, out);
    }
    for (std::size_t y = 0; y < height;) {
        const auto repeats = [&](std::size_t row) {
            return row > 0 && std::equal(raster.Row(int(row)), raster.Row(int(row)) + width, raster.Row(int(row) - 1));
        };
        std::size_t end = y;
        distinct.clear();
        for (; end < height && !repeats(end); ++end)
            AppendRow(distinct, raster.Row(int(end)), width, light);
        if (end > y) {
            adler = std::uint32_t(::adler32(adler, reinterpret_cast<const Bytef*>(distinct.data()),
                                             static_cast<uInt>(distinct.size())));
            deflater.Start(previous, bits.PendingCount(), int(bits.Pending()));
            bits.HandedOn();
            deflater.Add(distinct, end == height ? Z_FINISH : Z_SYNC_FLUSH, out);
            previous.assign(distinct, distinct.size() - (rowBytes + 1));
            y = end;
            continue;
        }
        for (; end < height && repeats(end); ++end) {
            adler = std::uint32_t(::adler32(adler, reinterpret_cast<const Bytef*>("\x02"), 1));
            adler = AdlerAfterZeros(adler, rowBytes);
        }
        RepeatedRows(bits, rowBytes, end - y, end == height);
        previous.assign(1, '\x02');
        previous.append(rowBytes, '\0');
        y = end;
    }
    bits.PadToByte();
    AppendU32(out, adler);
    return out;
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
    thread_local TDeflater deflater(Z_DEFAULT_COMPRESSION, 15);
    return deflater.Compress(raw);
}

std::string DeflateFast(std::string_view raw)
{
    thread_local TDeflater deflater(Z_BEST_SPEED, 15);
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
    const std::string compressed = ZlibRows(raster, light);

    std::string header;
    AppendU32(header, static_cast<std::uint32_t>(raster.Width()));
    AppendU32(header, static_cast<std::uint32_t>(raster.Height()));
    header += light ? '\x01' : '\x08';  // bits per pixel
    header += palette.empty() ? '\x00' : '\x03';  // grey or palette
    header += std::string_view("\x00\x00\x00", 3);  // deflate, filters per row, no interlace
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
