// Finding and loading the drawing module beside the program.
#pragma once

#include "Writers.h"

namespace qelvo::cli {

// Loads the module and starts Qt on first use; throws EWriteError when
// either fails. Not thread-safe: call from the main thread.
const TWriterApi& Writers();

// True once Writers() has started Qt.
bool WritersStarted();

}  // namespace qelvo::cli
