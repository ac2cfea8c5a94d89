// SPDX-License-Identifier: MIT
// Writing an output whole or not at all, and stopping on a signal without
// leaving anything half written.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "ByteSink.h"

namespace qelvo::cli {

using qelvo::EWriteError;

// Reads the process's umask and catches SIGINT and SIGTERM, which from
// then on only ask the program to stop (see StopRequested): a write that
// waits on a stalled reader then fails. Call once before any thread starts.
void InitOutputFiles();

// The signal that asked to stop, or 0.
int StopRequested();

// Ends the process by the signal that asked to stop, as if it had not been
// caught; returns when none did.
void EndByStopSignal();

// Blocks SIGINT and SIGTERM (and the SIGALRM that follows them) for the
// threads the caller starts while it lives, so that the signals reach the
// calling thread and wake its reads and writes.
class TSignalsToCaller {
public:
    TSignalsToCaller();
    ~TSignalsToCaller();
    TSignalsToCaller(const TSignalsToCaller&) = delete;
    TSignalsToCaller& operator=(const TSignalsToCaller&) = delete;
};

// Removes the temporary files in `folder` that writers killed midway left
// (their own next write of the same target would, too); those of live
// writers stay. One look through the folder, for a batch's start.
void RemoveLeftOverTemporaries(const std::string& folder);

// "-" is standard output. A new file is written unnamed and linked in
// whole; an existing regular file is replaced by renaming a new one over
// it, mode kept, unless nobody may write it (mode 0444, say) or this user
// may not; a symbolic link is replaced as a name, its new file taking a new
// file's mode, and what it points to is left alone; a pipe or device (or a
// link to one) is written directly, a pipe without a reader failing at
// once. Throws EWriteError.
void WriteWhole(const std::string& path, std::string_view bytes);

// One output written piece by piece and shown only when committed: a file
// target is built unnamed beside it and appears (or replaces the old one)
// at Commit; standard output, a pipe or a device is written as it comes.
// Whatever is not committed is dropped, the old file left as it was.
class TOutputFile {
public:
    // Checks the target at once (a missing folder, a read-only file, a
    // pipe without a reader fail here). Throws EWriteError.
    explicit TOutputFile(std::string path);
    ~TOutputFile();
    TOutputFile(const TOutputFile&) = delete;
    TOutputFile& operator=(const TOutputFile&) = delete;

    void Write(std::string_view bytes);
    void Commit();

    // Sends what is buffered on where nothing is held back, so that a
    // reader of a pipe sees each chunk's records as they are done.
    void Push()
    {
        if (!FHeld)
            Flush();
    }

    // False when the bytes go out as they are written (there is then
    // nothing to keep back).
    bool HoldsBack() const { return FHeld; }

private:
    void Flush();
    void Drop();

    std::string FPath;
    std::string FTempName;  // when the folder cannot hold an unnamed file (locked, see OutputFile.cpp)
    std::string FBuffer;
    int FFd = -1;
    bool FHeld = false;  // a file that appears at Commit
    bool FOwnFd = true;
    bool FDone = false;
};

}  // namespace qelvo::cli
