// SPDX-License-Identifier: MIT
// Where a document's bytes go as they are made, and how that fails.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "Export.h"

namespace qelvo {

// The bytes could not be written, or a document would be too large to
// write: a failure of the output, not of the text.
class QELVO_API EWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where a document's bytes go, in order. Write may throw (EWriteError);
// the writer then stays unfinished.
class QELVO_API TByteSink {
public:
    virtual ~TByteSink() = default;
    virtual void Write(std::string_view bytes) = 0;
};

class QELVO_API TStringSink final : public TByteSink {
public:
    explicit TStringSink(std::string& out) : FOut(out) {}
    void Write(std::string_view bytes) override { FOut += bytes; }

private:
    std::string& FOut;
};

}  // namespace qelvo
