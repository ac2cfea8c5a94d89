// SPDX-License-Identifier: MIT
// What a TPdfPage holds: a page drawn, for the files that draw one.
#pragma once

#include "Picture.h"
#include "PdfWriter.h"

namespace qelvo {

struct TPdfPage::TImpl {
    drawing::TPdfWriter::TDrawnPage Page;
};

}  // namespace qelvo
