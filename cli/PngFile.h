// A one-bit grey PNG of a bitmap.
#pragma once

#include <string>

#include "BitmapCanvas.h"

namespace qelvo::cli {

// The whole file; `dpi` goes into its resolution. Throws std::bad_alloc or
// std::runtime_error when the compressor fails.
std::string EncodePng(const TBitmap& bitmap, int dpi);

}  // namespace qelvo::cli
