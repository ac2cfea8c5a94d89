// SPDX-License-Identifier: MIT
// Line codes written into room made beforehand for a symbol of known
// length: the encoders count first, then write.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "BarcodeErrors.h"

namespace qelvo {

class TLineCodeWriter {
public:
    // Makes room for `length` line codes at the end of `lines`.
    TLineCodeWriter(std::string& lines, std::size_t length)
    {
        const std::size_t at = lines.size();
        lines.resize(at + length);
        FNext = lines.data() + at;
        FEnd = FNext + length;
    }

    template <std::size_t N>
    void Put(const std::array<char, N>& codes)
    {
        Put(codes.data(), N);
    }
    void Put(std::string_view codes) { Put(codes.data(), codes.size()); }

    // A count that was wrong shows here rather than as a symbol with holes.
    void Finish() const
    {
        if (FNext != FEnd)
            throw Exception("TBarcode: internal Error");
    }

private:
    char* FNext;
    char* FEnd;

    // Checked before the copy, so that a wrong count never writes past the
    // room.
    void Put(const char* codes, std::size_t n)
    {
        if (n > static_cast<std::size_t>(FEnd - FNext))
            throw Exception("TBarcode: internal Error");
        std::memcpy(FNext, codes, n);
        FNext += n;
    }
};

}  // namespace qelvo
