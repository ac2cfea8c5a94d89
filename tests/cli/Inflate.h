// SPDX-License-Identifier: MIT
// zlib's own reading of what the exporter compressed.
#pragma once

#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <zlib.h>

namespace qelvo::test {

// `deflated` as zlib inflates it, into at most `room` bytes: a stream
// that holds more fails.
inline std::string Inflated(std::string_view deflated, std::size_t room)
{
    std::string out(room, '\0');
    uLongf length = out.size();
    EXPECT_EQ(::uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
                           reinterpret_cast<const Bytef*>(deflated.data()), uLong(deflated.size())),
              Z_OK);
    out.resize(length);
    return out;
}

}  // namespace qelvo::test
