// SPDX-License-Identifier: MIT
// The PNG writer's compressor: rows of pixels as a zlib stream, each byte
// a literal or in a copy of the row above or of the byte before.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qelvo::drawing {

// `raw`, rows of `rowSize` bytes (each with its filter byte), compressed.
std::string CompressRows(std::string_view raw, std::size_t rowSize);

}  // namespace qelvo::drawing
