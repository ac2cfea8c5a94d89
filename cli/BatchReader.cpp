// SPDX-License-Identifier: MIT
#include "BatchReader.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Batch.h"
#include "OutputFile.h"
#include "UsageError.h"

namespace qelvo::cli {

namespace {

// An over-long line is skipped up to here; an input with no line end this
// far (a device, a binary file) is not a batch.
constexpr std::size_t MaxSkippedBytes = 16 << 20;

}  // namespace

bool TLineReader::Next(TBatchLine& line)
{
    for (;;) {
        const std::size_t pending = FBuffer.size() - FPos;
        const char* start = FBuffer.data() + FPos;
        if (const void* end = std::memchr(start, '\n', pending)) {
            const std::size_t length = static_cast<const char*>(end) - start;
            if (length > MaxBatchLineBytes)
                return SkipLongLine(line);
            Take(line, length, length + 1);
            return true;
        }
        if (pending > MaxBatchLineBytes)
            return SkipLongLine(line);
        if (FEnd) {
            if (pending == 0)
                return false;
            Take(line, pending, pending);
            return true;
        }
        Fill();
    }
}

void TLineReader::Take(TBatchLine& line, std::size_t length, std::size_t used)
{
    std::string_view text(FBuffer.data() + FPos, length);
    if (!text.empty() && text.back() == '\r')
        text.remove_suffix(1);
    line.Number = ++FNumber;
    line.Text.assign(text);
    line.Error.clear();
    FPos += used;
    FConsumed += used;
}

bool TLineReader::SkipLongLine(TBatchLine& line)
{
    line.Number = ++FNumber;
    line.Text.clear();
    line.Error = "the line is longer than " + std::to_string(MaxBatchLineBytes) + " bytes";
    std::size_t skipped = 0;
    for (;;) {
        const std::size_t pending = FBuffer.size() - FPos;
        const char* start = FBuffer.data() + FPos;
        if (const void* end = std::memchr(start, '\n', pending)) {
            const std::size_t used = static_cast<const char*>(end) - start + 1;
            FPos += used;
            FConsumed += used;
            return true;
        }
        FPos += pending;
        FConsumed += pending;
        skipped += pending;
        if (FEnd)
            return true;
        if (skipped > MaxSkippedBytes)
            throw EBatchInput("line " + std::to_string(FNumber) + " has no end in its first " +
                              std::to_string(MaxSkippedBytes >> 20) + " MiB; " + FWhat +
                              " is not read further");
        Fill();
    }
}

void TLineReader::Fill()
{
    FBuffer.erase(0, FPos);
    FPos = 0;
    const std::size_t old = FBuffer.size();
    FBuffer.resize(old + (1 << 16));
    for (;;) {
        const ssize_t n = ::read(FFd, FBuffer.data() + old, 1 << 16);
        if (n >= 0) {
            FBuffer.resize(old + std::size_t(n));
            FEnd = n == 0;
            return;
        }
        if (errno == EINTR && !StopRequested())
            continue;
        FBuffer.resize(old);
        FEnd = true;
        if (errno == EINTR)
            return;
        throw EBatchInput("cannot read " + FWhat + ": " + std::strerror(errno));
    }
}

TBatchInput::TBatchInput(const std::string& file)
{
    if (file == "-") {
        FWhat = "the batch from standard input";
        FFd = STDIN_FILENO;
    } else {
        FWhat = "the batch file '" + file + "'";
        FFd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (FFd < 0)
            throw EUsageError("cannot read " + FWhat + ": " + std::strerror(errno));
        FOwn = true;
    }
    // A folder is refused before anything is written.
    struct stat st {};
    if (::fstat(FFd, &st) == 0 && S_ISDIR(st.st_mode)) {
        Close();
        throw EUsageError("cannot read " + FWhat + ": " + std::strerror(EISDIR));
    }
    FRegular = S_ISREG(st.st_mode);
    if (FRegular)
        FSize = static_cast<std::uint64_t>(st.st_size);
}

void TBatchInput::Close()
{
    if (FOwn && FFd >= 0)
        ::close(FFd);
    FFd = -1;
}

}  // namespace qelvo::cli
