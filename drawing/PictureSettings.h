// SPDX-License-Identifier: MIT
// How a symbol becomes a picture, inside the library: what the public
// options come to.
#pragma once

#include "Picture.h"

namespace qelvo::drawing {

enum class TLayoutKind { Standard, Classic };

// The quiet zone of the classic picture, in narrow modules on every side.
inline constexpr int ClassicQuietZone = 10;

struct TPictureSettings {
    TLayoutKind Layout = TLayoutKind::Standard;
    int QuietZone = -1;    // narrow modules; -1: the symbology's (classic: 10 on every side)
    int Scale = 1;         // PNG: device pixels per canvas pixel
    double XDimMm = 0.33;  // physical width of the narrow module
    int Dpi = 96;          // PNG metadata of the classic picture; 0: from XDimMm
    // The standard layout's own settings.
    int BarHeight = 0;     // pixels; 0: the standard's
    bool ShowText = true;
    bool Code39Stars = false;
    bool BearerFrame = true;  // ITF-14: a frame, else bars above and below
};

using qelvo::EOutOfMemory;
using qelvo::EPictureTooLarge;

}  // namespace qelvo::drawing
