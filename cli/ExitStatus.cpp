// SPDX-License-Identifier: MIT
#include "ExitStatus.h"

#include <exception>
#include <new>

#include "BarcodeErrors.h"
#include "Escapes.h"
#include "Picture.h"
#include "UsageError.h"

namespace qelvo::cli {

TFailure CurrentFailure() noexcept
{
    try {
        try {
            throw;
        } catch (const EUsageError& e) {
            return {esUsage, e.what()};
        } catch (const Exception& e) {
            return {esEncodeFailed, e.what()};
        } catch (const EPictureTooLarge& e) {
            return {esEncodeFailed, e.what()};
        } catch (const EEscapeError& e) {
            return {esEncodeFailed, e.what()};
        } catch (const std::bad_alloc&) {
            return {esWriteFailed, "out of memory"};
        } catch (const std::exception& e) {
            return {esWriteFailed, e.what()};
        } catch (...) {
            return {esWriteFailed, "an unknown failure"};
        }
    } catch (...) {
        // No memory for the message itself.
        return {esWriteFailed, {}};
    }
}

}  // namespace qelvo::cli
