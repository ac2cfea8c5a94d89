// SPDX-License-Identifier: MIT
// Every failure of the engine is one of these; all derive from std::exception
// so one handler can report any of them.
#pragma once

#include <stdexcept>
#include <string>

#include "Export.h"

namespace qelvo {

// The general failure, carrying the message the user sees.
class QELVO_API Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A failed internal length check; the message is
// "<assertion text> (<unit>, line <n>)".
class QELVO_API EAssertionFailed : public Exception {
public:
    EAssertionFailed(const std::string& text, const std::string& unit, int line);
};

// A string that does not convert to a number:
// "'<text>' is not a valid integer value".
class QELVO_API EConvertError : public Exception {
public:
    using Exception::Exception;
    static EConvertError NotAnInteger(const std::string& text);
};

}  // namespace qelvo
