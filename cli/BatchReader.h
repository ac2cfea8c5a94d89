// SPDX-License-Identifier: MIT
// A batch's input: the file or standard input, read line by line with the
// system's calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

namespace qelvo::cli {

struct TBatchLine {
    long long Number = 0;  // 1-based
    std::string Text;      // escapes resolved
    std::string Error;     // set when the line itself is malformed
};

// Thrown when the input cannot be read on; the lines before it stand.
class EBatchInput : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The batch's lines, read with the system's calls (a stream reports a
// folder or a failing device in words of its own, or not at all).
class TLineReader {
public:
    TLineReader(int fd, std::string what) : FFd(fd), FWhat(std::move(what)) {}

    // The next line, false at the end of the input or when a signal asks
    // to stop. Throws EBatchInput.
    bool Next(TBatchLine& line);

    std::uint64_t Consumed() const { return FConsumed; }

    // True when Next will not wait for the input: a whole line is at hand.
    bool Ready() const { return FEnd || std::memchr(FBuffer.data() + FPos, '\n', FBuffer.size() - FPos); }

private:
    void Take(TBatchLine& line, std::size_t length, std::size_t used);

    // Drops the line at the buffer's start up to its end: an error for its
    // number.
    bool SkipLongLine(TBatchLine& line);
    void Fill();

    int FFd;
    std::string FWhat;
    std::string FBuffer;
    std::size_t FPos = 0;
    std::uint64_t FConsumed = 0;
    long long FNumber = 0;
    bool FEnd = false;
};

// The input named on the command line, open for the batch's length.
class TBatchInput {
public:
    explicit TBatchInput(const std::string& file);
    ~TBatchInput() { Close(); }
    TBatchInput(const TBatchInput&) = delete;
    TBatchInput& operator=(const TBatchInput&) = delete;

    int Fd() const { return FFd; }
    const std::string& What() const { return FWhat; }
    std::uint64_t Size() const { return FSize; }  // 0: not known
    bool Regular() const { return FRegular; }

private:
    void Close();

    std::string FWhat;
    int FFd = -1;
    bool FOwn = false;
    bool FRegular = false;
    std::uint64_t FSize = 0;
};

}  // namespace qelvo::cli
