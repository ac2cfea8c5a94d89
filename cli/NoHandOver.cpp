// SPDX-License-Identifier: MIT
// The exporter linked dynamically does everything itself: it is the twin
// of the one linked whole, or the sanitizers' exporter.
#include "HandOver.h"

namespace qelvo::cli {

void HandOverIfNeeded(const TOptions&) {}

}  // namespace qelvo::cli
