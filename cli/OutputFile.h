// Writing an output whole or not at all.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace qelvo::cli {

class EWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the process's umask; call once before any thread writes.
void InitOutputFiles();

// "-" is standard output. A regular or missing file is written to a
// temporary file in the same folder and renamed over the target, so it is
// never seen half written; a target that exists and is not a regular file
// (a device, a pipe) is written directly. Throws EWriteError.
void WriteWhole(const std::string& path, std::string_view bytes);

}  // namespace qelvo::cli
