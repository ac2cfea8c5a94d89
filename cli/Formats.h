// SPDX-License-Identifier: MIT
// The exporter's output formats and their names.
#pragma once

#include <utility>

#include "Picture.h"

namespace qelvo::cli {

enum class TFormat { Lines, Info, Svg, Png, Pdf };

// --format's names, which are also the drawing formats' file extensions.
inline constexpr std::pair<const char*, TFormat> FormatChoices[] = {
    {"lines", TFormat::Lines}, {"info", TFormat::Info}, {"svg", TFormat::Svg},
    {"png", TFormat::Png},     {"pdf", TFormat::Pdf},
};

bool IsDrawingFormat(TFormat format);
const char* FormatName(TFormat format);
// The drawing library's format of a drawing format.
TPictureFormat PictureFormatOf(TFormat format);

}  // namespace qelvo::cli
