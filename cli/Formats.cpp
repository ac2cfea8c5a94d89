// SPDX-License-Identifier: MIT
#include "Formats.h"

namespace qelvo::cli {

bool IsDrawingFormat(TFormat format)
{
    return format == TFormat::Svg || format == TFormat::Png || format == TFormat::Pdf;
}

const char* FormatName(TFormat format)
{
    for (const auto& [name, f] : FormatChoices)
        if (f == format)
            return name;
    return "?";
}

TPictureFormat PictureFormatOf(TFormat format)
{
    return format == TFormat::Png ? pfPng : format == TFormat::Pdf ? pfPdf : pfSvg;
}

}  // namespace qelvo::cli
