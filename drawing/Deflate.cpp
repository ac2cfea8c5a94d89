// SPDX-License-Identifier: MIT
#include "Deflate.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include <zlib.h>

namespace qelvo::drawing {

namespace {

void AppendU32(std::string& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((v >> shift) & 0xFF);
}

// A picture's rows are compressed here rather than by zlib: a symbol's
// pixels mostly repeat the pixel above or the one before, and looking only
// there costs a few comparisons a byte, where zlib's search through all it
// has seen costs several times as many. Rows that repeat the row above
// cost nothing a byte.

// A Huffman code reversed, so that it goes out from its first bit.
struct TBits {
    std::uint32_t Value = 0;
    int Count = 0;
};

// Bits packed from the least significant of each byte, as deflate reads
// them.
class TBitWriter {
public:
    explicit TBitWriter(std::string& out) : FOut(out) {}

    // The low `count` bits of `value` (at most 32), the lowest first.
    void Put(std::uint64_t value, int count)
    {
        FPending |= value << FCount;
        FCount += count;
        if (FCount >= 32) {
            const char bytes[4] = {char(FPending & 0xFF), char(FPending >> 8 & 0xFF), char(FPending >> 16 & 0xFF),
                                   char(FPending >> 24 & 0xFF)};
            FOut.append(bytes, 4);
            FPending >>= 32;
            FCount -= 32;
        }
    }
    void Put(const TBits& bits) { Put(bits.Value, bits.Count); }
    // What is left, the last byte filled up with zeros.
    void Finish()
    {
        for (; FCount > 0; FCount -= 8, FPending >>= 8)
            FOut += char(FPending & 0xFF);
        FCount = 0;
    }

private:
    std::string& FOut;
    std::uint64_t FPending = 0;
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
constexpr std::size_t MinCopy = 3, MaxCopy = 258, MaxDistance = 32768;
constexpr int EndOfBlock = 256, FirstLengthCode = 257, LiteralCodes = 286, DistanceCodes = 30;
// The order in which a block's header gives the lengths of the codes for
// code lengths.
constexpr std::array<std::uint8_t, 19> CodeLengthOrder{16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// The length code of each copy's length.
constexpr auto LengthCodes = [] {
    std::array<std::uint8_t, MaxCopy + 1> codes{};
    std::size_t code = 0;
    for (std::size_t length = MinCopy; length <= MaxCopy; ++length) {
        while (code + 1 < LengthBase.size() && LengthBase[code + 1] <= length)
            ++code;
        codes[length] = std::uint8_t(code);
    }
    return codes;
}();

int DistanceCodeOf(std::size_t distance)
{
    return int(std::upper_bound(DistanceBase.begin(), DistanceBase.end(), distance) - DistanceBase.begin() - 1);
}

// A literal byte, or a copy of Length bytes from Distance back.
struct TSymbol {
    // Made in place by emplace_back (a constructor of its own for the
    // compilers that cannot do so for an aggregate).
    TSymbol(std::uint16_t code, std::uint16_t length, std::uint16_t distance, std::uint16_t distanceCode)
        : Code(code), Length(length), Distance(distance), DistanceCode(distanceCode)
    {
    }

    std::uint16_t Code;  // 0..255 a literal, else a length code
    std::uint16_t Length;
    std::uint16_t Distance;  // less one; 0 for a literal
    std::uint16_t DistanceCode;
};

// Code lengths for symbols seen `counts` times (at least two of them
// seen), none longer than `limit`: Huffman's, and when his tree is too
// deep, his for the counts evened out until it is not.
std::vector<std::uint8_t> CodeLengths(std::vector<std::uint32_t> counts, int limit)
{
    constexpr std::size_t MaxNodes = 2 * LiteralCodes;
    for (;;) {
        // The symbols seen, lightest first, each its count and symbol in
        // one number, so that they sort as numbers.
        std::vector<std::uint64_t> leaves;
        for (std::size_t i = 0; i < counts.size(); ++i)
            if (counts[i] > 0)
                leaves.push_back(std::uint64_t(counts[i]) << 16 | i);
        std::sort(leaves.begin(), leaves.end());
        // Nodes are the leaves, then each join of the two lightest left.
        // Joins come out lightest first, so the lightest node is at the
        // head of the leaves or at that of the joins.
        const std::size_t m = leaves.size(), nodes = 2 * m - 1;
        std::array<std::uint32_t, MaxNodes> weight;
        std::array<std::uint16_t, MaxNodes> parent;
        for (std::size_t k = 0; k < m; ++k)
            weight[k] = std::uint32_t(leaves[k] >> 16);
        std::size_t leaf = 0, join = m;
        for (std::size_t next = m; next < nodes; ++next) {
            std::size_t pair[2];
            for (std::size_t& node : pair)
                node = leaf < m && (join == next || weight[leaf] <= weight[join]) ? leaf++ : join++;
            weight[next] = weight[pair[0]] + weight[pair[1]];
            parent[pair[0]] = parent[pair[1]] = std::uint16_t(next);
        }
        // A join comes after its two nodes, so depths fill from the root.
        std::array<std::uint8_t, MaxNodes> depth;
        depth[nodes - 1] = 0;
        bool tooDeep = false;
        for (std::size_t node = nodes - 1; node-- > 0;) {
            depth[node] = std::uint8_t(std::min(depth[parent[node]] + 1, 255));
            tooDeep = tooDeep || depth[node] > limit;
        }
        if (!tooDeep) {
            std::vector<std::uint8_t> lengths(counts.size(), 0);
            for (std::size_t k = 0; k < m; ++k)
                lengths[leaves[k] & 0xFFFF] = depth[k];
            return lengths;
        }
        for (std::uint32_t& c : counts)
            if (c > 0)
                c = c / 2 + 1;
    }
}

// Each byte with its bits in the other order.
constexpr auto ReversedBytes = [] {
    std::array<std::uint8_t, 256> out{};
    for (int v = 0; v < 256; ++v)
        for (int b = 0; b < 8; ++b)
            out[std::size_t(v)] |= std::uint8_t((v >> b & 1) << (7 - b));
    return out;
}();

// The codes of those lengths as deflate assigns them, each reversed so
// that it goes out from its first bit.
std::vector<TBits> Codes(const std::vector<std::uint8_t>& lengths)
{
    std::array<std::uint32_t, 16> perLength{}, next{};
    for (const std::uint8_t l : lengths)
        ++perLength[l];
    perLength[0] = 0;
    for (int bits = 1; bits < 16; ++bits)
        next[bits] = (next[bits - 1] + perLength[bits - 1]) << 1;
    std::vector<TBits> codes(lengths.size());
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        const int length = lengths[i];
        if (length == 0)
            continue;
        const std::uint32_t code = next[length]++;
        const std::uint32_t reversed = std::uint32_t(ReversedBytes[code & 0xFF]) << 8 | ReversedBytes[code >> 8 & 0xFF];
        codes[i] = {reversed >> (16 - length), length};
    }
    return codes;
}

// Counts with at least two symbols seen, as a Huffman code needs.
void SeenTwice(std::vector<std::uint32_t>& counts)
{
    auto seen = std::count_if(counts.begin(), counts.end(), [](std::uint32_t c) { return c > 0; });
    for (std::size_t i = 0; seen < 2; ++i)
        if (counts[i] == 0) {
            counts[i] = 1;
            ++seen;
        }
}

// The code lengths of a block's two codes as its header sends them: runs
// of zeros shortened (codes 17 and 18), any other length as it is.
struct TLengthSymbol {
    std::uint8_t Code;
    std::uint8_t Extra;
};

std::vector<TLengthSymbol> LengthSymbols(const std::vector<std::uint8_t>& lengths)
{
    std::vector<TLengthSymbol> out;
    for (std::size_t i = 0; i < lengths.size();) {
        std::size_t zeros = 0;
        while (i + zeros < lengths.size() && lengths[i + zeros] == 0 && zeros < 138)
            ++zeros;
        if (zeros >= 11) {
            out.push_back({18, std::uint8_t(zeros - 11)});
        } else if (zeros >= 3) {
            out.push_back({17, std::uint8_t(zeros - 3)});
        } else {
            out.push_back({lengths[i], 0});
            zeros = 1;
        }
        i += zeros;
    }
    return out;
}

// One block of the symbols with codes made for them.
void WriteBlock(TBitWriter& bits, const std::vector<TSymbol>& symbols, bool last)
{
    std::vector<std::uint32_t> literalCounts(LiteralCodes, 0), distanceCounts(DistanceCodes, 0);
    for (const TSymbol& s : symbols) {
        ++literalCounts[s.Code];
        if (s.Code >= FirstLengthCode)
            ++distanceCounts[s.DistanceCode];
    }
    literalCounts[EndOfBlock] = 1;
    SeenTwice(literalCounts);
    SeenTwice(distanceCounts);
    const std::vector<std::uint8_t> literalLengths = CodeLengths(literalCounts, 15);
    const std::vector<std::uint8_t> distanceLengths = CodeLengths(distanceCounts, 15);

    // The header: how many codes of each kind, the code for code lengths,
    // then the lengths in it. Trailing unused codes are left out.
    std::size_t literals = LiteralCodes, distances = DistanceCodes;
    while (literalLengths[literals - 1] == 0)
        --literals;
    while (distanceLengths[distances - 1] == 0)
        --distances;
    std::vector<std::uint8_t> both(literalLengths.begin(), literalLengths.begin() + std::ptrdiff_t(literals));
    both.insert(both.end(), distanceLengths.begin(), distanceLengths.begin() + std::ptrdiff_t(distances));
    const std::vector<TLengthSymbol> lengthSymbols = LengthSymbols(both);
    std::vector<std::uint32_t> lengthCounts(19, 0);
    for (const TLengthSymbol& l : lengthSymbols)
        ++lengthCounts[l.Code];
    SeenTwice(lengthCounts);
    const std::vector<std::uint8_t> lengthLengths = CodeLengths(lengthCounts, 7);
    std::size_t sent = CodeLengthOrder.size();
    while (sent > 4 && lengthLengths[CodeLengthOrder[sent - 1]] == 0)
        --sent;

    bits.Put(last ? 5 : 4, 3);  // the last block or not; codes of its own
    bits.Put(literals - FirstLengthCode, 5);
    bits.Put(distances - 1, 5);
    bits.Put(sent - 4, 4);
    for (std::size_t i = 0; i < sent; ++i)
        bits.Put(lengthLengths[CodeLengthOrder[i]], 3);
    const std::vector<TBits> lengthCodes = Codes(lengthLengths);
    for (const TLengthSymbol& l : lengthSymbols) {
        bits.Put(lengthCodes[l.Code]);
        if (l.Code == 17)
            bits.Put(l.Extra, 3);
        else if (l.Code == 18)
            bits.Put(l.Extra, 7);
    }

    const std::vector<TBits> literalCodes = Codes(literalLengths), distanceCodes = Codes(distanceLengths);
    for (const TSymbol& s : symbols) {
        bits.Put(literalCodes[s.Code]);
        if (s.Code < FirstLengthCode)
            continue;
        const int l = s.Code - FirstLengthCode;
        bits.Put(s.Length - LengthBase[std::size_t(l)], LengthExtra[std::size_t(l)]);
        bits.Put(distanceCodes[s.DistanceCode]);
        bits.Put(s.Distance + 1u - DistanceBase[s.DistanceCode], DistanceExtra[s.DistanceCode]);
    }
    bits.Put(literalCodes[EndOfBlock]);
}

// Whether each row of `raw`, rows of `rowSize` bytes, is the same as the
// one above it: found once for the compressor and the check.
std::vector<bool> RepeatedRows(std::string_view raw, std::size_t rowSize)
{
    std::vector<bool> repeated(raw.size() / rowSize, false);
    for (std::size_t y = 1; y < repeated.size(); ++y)
        repeated[y] = raw.substr(y * rowSize, rowSize) == raw.substr((y - 1) * rowSize, rowSize);
    return repeated;
}

// Adler-32 (zlib's check) of `raw`, rows of `rowSize` bytes: a row the
// same as the one above adds its sums again, which needs no pass over it.
std::uint32_t RowsAdler(std::string_view raw, std::size_t rowSize, const std::vector<bool>& repeated)
{
    uLong adler = ::adler32(0, nullptr, 0), rowAdler = 0;
    for (std::size_t y = 0; y < repeated.size(); ++y) {
        const std::string_view row = raw.substr(y * rowSize, rowSize);
        if (!repeated[y])
            rowAdler = ::adler32(::adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(row.data()),
                                 static_cast<uInt>(row.size()));
        adler = ::adler32_combine(adler, rowAdler, static_cast<z_off_t>(row.size()));
    }
    return std::uint32_t(adler);
}

// `raw`, rows of `rowSize` bytes, as a zlib stream: each byte a literal
// or in a copy of the row above or of the byte before, whichever runs
// longer; a row the same as the one above copied whole.
class TRowCompressor {
public:
    TRowCompressor(std::string_view raw, std::size_t rowSize)
        : FRaw(raw),
          FRowSize(rowSize),
          FRepeated(RepeatedRows(raw, rowSize)),
          FAbove(rowSize <= MaxDistance),
          FAboveCode(FAbove ? DistanceCodeOf(rowSize) : 0),
          FBits(FOut),
          FSymbols(KeptSymbols())
    {
    }

    std::string Run()
    {
        FSymbols.clear();
        // A label's picture takes a symbol for many bytes; the vector is
        // kept per thread and seldom grows. Small enough to come from the
        // heap rather than a mapping of its own.
        FSymbols.reserve(std::min(FRaw.size() / 8, MaxBlockSymbols) + FRowSize);
        FOut.reserve(FRaw.size() / 16 + 64);
        FOut.assign("\x78\x01", 2);  // deflate with a 32 KB window, compressed fast
        for (std::size_t at = 0; at < FRaw.size();) {
            at = SameRows(at) ? SkipSameRows(at) : Row(at);
            if (FSymbols.size() >= MaxBlockSymbols) {
                WriteBlock(FBits, FSymbols, false);
                FSymbols.clear();
            }
        }
        WriteBlock(FBits, FSymbols, true);
        FBits.Finish();
        AppendU32(FOut, RowsAdler(FRaw, FRowSize, FRepeated));
        return std::move(FOut);
    }

private:
    // A block ends at the first row's end past this many symbols: with
    // codes made for them they cost a few bits each, and the block's header
    // some tens of bytes.
    static constexpr std::size_t MaxBlockSymbols = 1 << 15;

    // Kept per thread: a batch's pictures need about as many each.
    static std::vector<TSymbol>& KeptSymbols()
    {
        thread_local std::vector<TSymbol> symbols;
        return symbols;
    }

    std::string_view FRaw;
    std::size_t FRowSize;
    std::vector<bool> FRepeated;  // whether each row is the one above again
    bool FAbove;  // whether deflate reaches the row above
    int FAboveCode;  // and its distance code
    std::string FOut;
    TBitWriter FBits;
    std::vector<TSymbol>& FSymbols;

    // Each made in place: a symbol assembled elsewhere and copied in
    // costs its four fields' stores a stall.
    void AddLiteral(char byte) { FSymbols.emplace_back(std::uint8_t(byte), std::uint16_t(0), std::uint16_t(0), std::uint16_t(0)); }
    void AddCopy(std::size_t length, std::size_t distance, int distanceCode)
    {
        FSymbols.emplace_back(std::uint16_t(FirstLengthCode + LengthCodes[length]), std::uint16_t(length),
                              std::uint16_t(distance - 1), std::uint16_t(distanceCode));
    }

    // Whether the row starting at `at` repeats the row above, which
    // deflate reaches.
    bool SameRows(std::size_t at) const { return FAbove && FRepeated[at / FRowSize]; }

    // The rows from `at` on that each repeat the row above, as copies of
    // it; returns where they end.
    std::size_t SkipSameRows(std::size_t at)
    {
        std::size_t end = at;
        while (end < FRaw.size() && SameRows(end))
            end += FRowSize;
        // In pieces no copy is too long or too short for (a row holds at
        // least the filter byte and one more).
        for (std::size_t count = end - at; count > 0;) {
            std::size_t piece = std::min(count, MaxCopy);
            if (count - piece > 0 && count - piece < MinCopy)
                piece = count - MinCopy;
            if (piece < MinCopy) {
                for (; count > 0; --count)
                    AddLiteral(FRaw[end - count]);
                break;
            }
            AddCopy(piece, FRowSize, FAboveCode);
            count -= piece;
        }
        return end;
    }

    // How many bytes from `at` on, up to `limit`, repeat those `distance`
    // back.
    std::size_t Matching(std::size_t at, std::size_t distance, std::size_t limit) const
    {
        std::size_t n = 0;
        while (n < limit && FRaw[at + n] == FRaw[at + n - distance])
            ++n;
        return n;
    }

    // The row starting at `at`; returns where the next starts.
    std::size_t Row(std::size_t at)
    {
        const std::size_t end = at + FRowSize;
        while (at < end) {
            const std::size_t limit = std::min(MaxCopy, end - at);
            const std::size_t fromAbove = FAbove && at >= FRowSize ? Matching(at, FRowSize, limit) : 0;
            // Nothing runs longer than a copy of the row above to the limit.
            const std::size_t fromBefore = at >= 1 && fromAbove < limit ? Matching(at, 1, limit) : 0;
            const std::size_t longer = std::max(fromAbove, fromBefore);
            if (longer >= MinCopy) {
                if (fromAbove >= fromBefore)
                    AddCopy(longer, FRowSize, FAboveCode);
                else
                    AddCopy(longer, 1, 0);
                at += longer;
            } else {
                AddLiteral(FRaw[at]);
                ++at;
            }
        }
        return end;
    }
};

}  // namespace

std::string CompressRows(std::string_view raw, std::size_t rowSize)
{
    return TRowCompressor(raw, rowSize).Run();
}

}  // namespace qelvo::drawing
