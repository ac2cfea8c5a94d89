// SPDX-License-Identifier: MIT
// How a drawing failure becomes an exit status and a message, the same for
// every format.
#pragma once

#include <exception>
#include <new>
#include <string>

#include "BarcodeErrors.h"
#include "Frame.h"
#include "Options.h"

namespace qelvo::cli {

// Runs `draw`. Returns esOk, esEncodeFailed (the engine refused, or the
// picture is too large) or esWriteFailed, with the message in `error`.
template <typename TDraw>
TExitStatus Guarded(std::string& error, TDraw draw)
{
    try {
        draw();
        return esOk;
    } catch (const qelvo::Exception& e) {
        error = e.what();
        return esEncodeFailed;
    } catch (const EPictureTooLarge& e) {
        error = e.what();
        return esEncodeFailed;
    } catch (const std::bad_alloc&) {
        error = "out of memory";
        return esWriteFailed;
    } catch (const EOutOfMemory& e) {
        error = e.what();
        return esWriteFailed;
    } catch (const std::exception& e) {
        error = e.what();
        return esWriteFailed;
    }
}

}  // namespace qelvo::cli
