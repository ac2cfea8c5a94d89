#include "PngFile.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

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
    TDeflater()
    {
        // A small hash suffices: the rows repeat whole, which the window
        // finds. The fastest level saves a few microseconds a file, which
        // the disk never notices, and makes large pictures twice the size.
        if (::deflateInit2(&FStream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 4, Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::runtime_error("the PNG compressor failed to start");
    }
    ~TDeflater() { ::deflateEnd(&FStream); }
    TDeflater(const TDeflater&) = delete;
    TDeflater& operator=(const TDeflater&) = delete;

    std::string Compress(const std::vector<std::uint8_t>& raw)
    {
        if (::deflateReset(&FStream) != Z_OK)
            throw std::runtime_error("the PNG compressor failed");
        std::string out(::deflateBound(&FStream, static_cast<uLong>(raw.size())), '\0');
        FStream.next_in = const_cast<Bytef*>(raw.data());
        FStream.avail_in = static_cast<uInt>(raw.size());
        FStream.next_out = reinterpret_cast<Bytef*>(out.data());
        FStream.avail_out = static_cast<uInt>(out.size());
        if (::deflate(&FStream, Z_FINISH) != Z_STREAM_END)
            throw std::runtime_error("the PNG compressor failed");
        out.resize(FStream.total_out);
        return out;
    }

private:
    z_stream FStream{};
};

}  // namespace

std::string EncodePng(const TBitmap& bitmap, int dpi)
{
    // Each row behind filter type 0 (none): bars repeat row after row, which
    // the compressor finds by itself.
    const std::size_t rowBytes = bitmap.RowBytes();
    std::vector<std::uint8_t> raw((rowBytes + 1) * std::size_t(bitmap.Height()));
    for (int y = 0; y < bitmap.Height(); ++y) {
        std::uint8_t* row = raw.data() + std::size_t(y) * (rowBytes + 1);
        row[0] = 0;
        std::copy_n(bitmap.Row(y), rowBytes, row + 1);
    }
    thread_local TDeflater deflater;
    const std::string compressed = deflater.Compress(raw);

    std::string header;
    AppendU32(header, static_cast<std::uint32_t>(bitmap.Width()));
    AppendU32(header, static_cast<std::uint32_t>(bitmap.Height()));
    header += std::string_view("\x01\x00\x00\x00\x00", 5);  // 1 bit grey, deflate, no interlace
    std::string physical;
    const auto perMetre = static_cast<std::uint32_t>(std::lround(dpi / 0.0254));
    AppendU32(physical, perMetre);
    AppendU32(physical, perMetre);
    physical += '\x01';  // per metre

    std::string png("\x89PNG\r\n\x1a\n", 8);
    png.reserve(compressed.size() + 80);
    AppendChunk(png, "IHDR", header);
    AppendChunk(png, "pHYs", physical);
    AppendChunk(png, "IDAT", compressed);
    AppendChunk(png, "IEND", {});
    return png;
}

}  // namespace qelvo::cli
