// SPDX-License-Identifier: MIT
// Outputs written whole or not at all, and the signals that stop a run.
#include "OutputFile.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qelvo::cli {

namespace {

mode_t NewFileMode = 0644;
std::atomic<int> StopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

// A write that waits on a stalled pipe returns when a signal comes; one
// that began just after the stop signal would wait on, so SIGALRM comes
// every second from then on to wake it.
extern "C" void OnStopSignal(int signal)
{
    StopSignal.store(signal);
    ::alarm(1);
}

extern "C" void OnAlarm(int)
{
    if (StopSignal.load() != 0)
        ::alarm(1);
}

sigset_t StopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGALRM);
    return set;
}

// Why a write failed, in words.
std::string Reason(int error)
{
    if (error == EINTR && StopRequested() != 0)
        return std::string("stopped by ") + (StopRequested() == SIGINT ? "SIGINT" : "SIGTERM");
    return std::strerror(error);
}

[[noreturn]] void Fail(const std::string& path, int error)
{
    if (error == ENXIO)
        throw EWriteError("cannot write '" + path + "': no process is reading the pipe");
    throw EWriteError("cannot write '" + path + "': " + Reason(error));
}

[[noreturn]] void FailOnStandardOutput(int error)
{
    throw EWriteError("cannot write to standard output: " + Reason(error));
}

// Returns 0 or the errno of the failure; EINTR when a signal asked to stop
// while the write waited for its reader.
int WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                // A pipe or device of our own opening, full: waited on a
                // tenth of a second at a time, on any thread, so that a
                // worker (which the signals do not reach) sees the stop too.
                if (StopRequested() != 0)
                    return EINTR;
                pollfd ready{fd, POLLOUT, 0};
                ::poll(&ready, 1, 100);
                continue;
            }
            if (errno != EINTR)
                return errno;
            if (StopRequested() != 0)
                return EINTR;
            continue;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
        if (!bytes.empty() && StopRequested() != 0)
            return EINTR;
    }
    return 0;
}

std::string FolderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A file is replaced only where it could have been written: not when
// nobody may write it (as cp refuses it, root included), nor when this
// user may not, which in a folder open to all without the sticky bit keeps
// other users' files theirs. 0 or the errno of the refusal.
int Replaceable(const std::string& path, const struct stat& st)
{
    if ((st.st_mode & 0222) == 0)
        return EACCES;
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
        return errno;
    return 0;
}

// What stands at a target's name, and the mode a file put there takes.
enum class TTargetKind { Missing, File, Direct };
struct TTarget {
    TTargetKind Kind = TTargetKind::Missing;
    mode_t Mode = 0;
};

// A link at the target is a name like any other, in every mode: replaced
// by the new file, which takes a new file's mode, and what it points to (a
// file, or nothing) is left alone. A link to a pipe or a device is written
// through, as /dev/stdout is. 0 or the errno of the refusal.
int Examine(const std::string& path, TTarget& target)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno != ENOENT)
            return errno;
        target = {TTargetKind::Missing, NewFileMode};
        return 0;
    }
    if (S_ISLNK(st.st_mode)) {
        struct stat to {};
        if (::stat(path.c_str(), &to) == 0 && !S_ISREG(to.st_mode)) {
            target = {TTargetKind::Direct, 0};
            return 0;
        }
        // Another user's link stays theirs, as their file would.
        if (st.st_uid != ::geteuid() && ::geteuid() != 0)
            return EACCES;
        target = {TTargetKind::File, NewFileMode};
        return 0;
    }
    if (!S_ISREG(st.st_mode)) {
        target = {TTargetKind::Direct, 0};
        return 0;
    }
    if (const int error = Replaceable(path, st))
        return error;
    target = {TTargetKind::File, static_cast<mode_t>(st.st_mode & 07777)};
    return 0;
}

// A pipe or a device, opened without waiting for a reader.
// It stays non-blocking: WriteAll waits for room itself, looking at the
// stop request between waits.
int OpenDirect(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        Fail(path, errno);
    return fd;
}

void CloseChecked(const std::string& path, int fd, int error)
{
    if (::close(fd) != 0 && error == 0 && errno != EINTR)
        error = errno;
    if (error != 0)
        Fail(path, error);
}

void WriteDirectly(const std::string& path, std::string_view bytes)
{
    const int fd = OpenDirect(path);
    CloseChecked(path, fd, WriteAll(fd, bytes));
}

// A replacement waits under a hidden name of its own target's, so that one
// left behind by a killed process is found, and removed, by the next write
// of that target. (A hash: the target's name may be as long as names go.)
std::string TempNameFor(const std::string& name)
{
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (const unsigned char c : name)
        hash = (hash ^ c) * 1099511628211ull;
    char temp[32];
    std::snprintf(temp, sizeof temp, ".qelvo-tmp-%016llx", static_cast<unsigned long long>(hash));
    return temp;
}

// When another writer of the same target holds that name: one of this
// process alone.
std::string UniqueTempName(const std::string& name)
{
    static std::atomic<unsigned> counter{0};
    return TempNameFor(name) + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
}

// For the tests: the process stops itself between giving a file its
// temporary name and renaming it, where a kill leaves the temporary.
void StopBeforeRenameForTests()
{
    static const bool stop = std::getenv("QELVO_CLI_TEST_STOP_BEFORE_RENAME") != nullptr;
    if (stop)
        ::raise(SIGSTOP);
}

// A writer holds an exclusive lock on its temporary file for as long as it
// bears the name, and gives it its mode only after taking the lock; a
// temporary with a mode that nobody holds is therefore a leftover, whose
// writer died. True when `name` is gone (removed now or already).
bool RemoveIfLeftOver(int folder, const std::string& name)
{
    const int fd = ::openat(folder, name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT;
    struct stat held {}, named {};
    bool removed = false;
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && (held.st_mode & 07777) != 0 &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == held.st_dev &&
        named.st_ino == held.st_ino)
        removed = ::unlinkat(folder, name.c_str(), 0) == 0;
    ::close(fd);
    return removed;
}

// A new temporary file beside the target, where the folder cannot hold an
// unnamed one: locked, then given `mode`. Its path goes to `temp`; -1 and
// errno on failure.
int OpenTemp(const std::string& path, mode_t mode, std::string& temp)
{
    const std::string folder = FolderOf(path) + "/";
    const std::string name = NameOf(path);
    std::string base = TempNameFor(name);
    for (int attempt = 0;; ++attempt) {
        temp = folder + base;
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0);
        if (fd >= 0) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fchmod(fd, mode) == 0)
                return fd;
            const int error = errno;
            ::unlink(temp.c_str());
            ::close(fd);
            errno = error;
            return -1;
        }
        if (errno != EEXIST)
            return -1;
        if (attempt == 0 && RemoveIfLeftOver(AT_FDCWD, temp))
            continue;
        base = UniqueTempName(name);
    }
}

void WriteByRename(const std::string& path, std::string_view bytes, mode_t mode)
{
    std::string temp;
    const int fd = OpenTemp(path, mode, temp);
    if (fd < 0)
        Fail(path, errno);
    int error = WriteAll(fd, bytes);
    if (error == 0) {
        StopBeforeRenameForTests();
        if (::rename(temp.c_str(), path.c_str()) != 0)
            error = errno;
    }
    if (error != 0)
        ::unlink(temp.c_str());
    // Closed last: the lock lasts as long as the temporary name.
    CloseChecked(path, fd, error);
}

// The folder this thread wrote into last, kept open: a batch writes
// thousands of files into one folder, and looking its path up again for
// each costs about as much as the writing. (A folder renamed during the
// batch therefore keeps receiving its files.)
class TOpenFolder {
public:
    ~TOpenFolder() { Close(); }

    // -1 when the folder cannot be opened.
    int Open(const std::string& folder)
    {
        if (FFd >= 0 && folder == FPath)
            return FFd;
        Close();
        FFd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (FFd >= 0)
            FPath = folder;
        return FFd;
    }

    void Close()
    {
        if (FFd >= 0)
            ::close(FFd);
        FFd = -1;
    }

private:
    std::string FPath;
    int FFd = -1;
};

thread_local TOpenFolder LastFolder;

// An unnamed file in `folder`, or -1 where the file system cannot make one.
int OpenUnnamed(int folder)
{
#ifdef O_TMPFILE
    // For the tests: a file system without unnamed files.
    static const bool none = std::getenv("QELVO_CLI_TEST_NO_UNNAMED_FILES") != nullptr;
    if (none) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
#else
    (void)folder;
    errno = EOPNOTSUPP;
    return -1;
#endif
}

// Gives the unnamed file `fd` the name `name` in `folder`. Linking the
// descriptor itself skips the kernel's lookup of /proc/self/fd/N (about 2
// µs a file on tmpfs), but needs CAP_DAC_READ_SEARCH; without it the
// kernel says ENOENT, once, and the /proc path serves from then on.
int Link(int fd, int folder, const std::string& name)
{
    static std::atomic<bool> byDescriptor{true};
    if (byDescriptor.load(std::memory_order_relaxed)) {
        if (::linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH) == 0)
            return 0;
        if (errno != ENOENT)
            return errno;
        byDescriptor.store(false, std::memory_order_relaxed);
    }
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    return ::linkat(AT_FDCWD, self, folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

// Puts the unnamed file `fd` in place of the existing `name`: linked under
// a temporary name, locked (see RemoveIfLeftOver), and renamed over it. 0
// or the errno of the failure.
int LinkOver(int fd, int folder, const std::string& name)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return errno;
    std::string temp = TempNameFor(name);
    for (int attempt = 0;; ++attempt) {
        const int error = Link(fd, folder, temp);
        if (error == EEXIST) {
            if (attempt > 0 || !RemoveIfLeftOver(folder, temp))
                temp = UniqueTempName(name);
            continue;
        }
        if (error != 0)
            return error;
        StopBeforeRenameForTests();
        if (::renameat(folder, temp.c_str(), folder, name.c_str()) != 0) {
            const int renameError = errno;
            ::unlinkat(folder, temp.c_str(), 0);
            return renameError;
        }
        return 0;
    }
}

// Writes `bytes` unnamed in the target's folder and links them in, new or
// replacing; the bytes are written once either way. False when the folder
// cannot hold an unnamed file (the caller then takes the older ways).
bool WriteUnnamed(const std::string& path, std::string_view bytes)
{
    const std::string name = NameOf(path);
    if (name.empty())
        return false;
    const int folder = LastFolder.Open(FolderOf(path));
    if (folder < 0)
        return false;
    const int fd = OpenUnnamed(folder);
    if (fd < 0) {
        // The folder may have gone since it was opened.
        LastFolder.Close();
        return false;
    }
    struct TClose {
        int Fd;
        ~TClose() { ::close(Fd); }
    } closer{fd};
    if (const int error = WriteAll(fd, bytes)) {
        // A full file system, unless the target is a device.
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
            WriteDirectly(path, bytes);
            return true;
        }
        Fail(path, error);
    }
    // Most targets are new: link first and look at the name only when it
    // is taken, which saves a lookup per file of a batch.
    int error = Link(fd, folder, name);
    if (error == EEXIST) {
        TTarget target;
        if ((error = Examine(path, target)) != 0)
            Fail(path, error);
        if (target.Kind == TTargetKind::Direct) {
            WriteDirectly(path, bytes);
            return true;
        }
        if (::fchmod(fd, target.Mode) != 0)
            error = errno;
        if (error == 0)
            error = LinkOver(fd, folder, name);
    }
    if (error != 0)
        Fail(path, error);
    return true;
}

}  // namespace

void RemoveLeftOverTemporaries(const std::string& folder)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    const int fd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.starts_with(".qelvo-tmp-"))
            RemoveIfLeftOver(fd, std::string(name));
    }
    ::closedir(dir);
}

void InitOutputFiles()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    NewFileMode = 0666 & ~mask;
    // No SA_RESTART: a read waiting on a terminal or a pipe returns, so
    // that the batch can stop.
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    action.sa_handler = OnAlarm;
    ::sigaction(SIGALRM, &action, nullptr);
}

int StopRequested() { return StopSignal.load(std::memory_order_relaxed); }

void EndByStopSignal()
{
    const int signal = StopRequested();
    if (signal == 0)
        return;
    std::fflush(nullptr);
    std::signal(signal, SIG_DFL);
    const sigset_t set = StopSignals();
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    std::raise(signal);
}

TSignalsToCaller::TSignalsToCaller()
{
    const sigset_t set = StopSignals();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

TSignalsToCaller::~TSignalsToCaller()
{
    const sigset_t set = StopSignals();
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void WriteWhole(const std::string& path, std::string_view bytes)
{
    if (path == "-") {
        if (const int error = WriteAll(STDOUT_FILENO, bytes))
            FailOnStandardOutput(error);
        return;
    }
    if (WriteUnnamed(path, bytes))
        return;
    TTarget target;
    if (const int error = Examine(path, target))
        Fail(path, error);
    if (target.Kind == TTargetKind::Direct)
        return WriteDirectly(path, bytes);
    WriteByRename(path, bytes, target.Mode);
}

TOutputFile::TOutputFile(std::string path) : FPath(std::move(path))
{
    if (FPath == "-") {
        FFd = STDOUT_FILENO;
        FOwnFd = false;
        return;
    }
    TTarget target;
    if (const int error = Examine(FPath, target))
        Fail(FPath, error);
    if (target.Kind == TTargetKind::Direct) {
        FFd = OpenDirect(FPath);
        return;
    }
    FHeld = true;
    const mode_t mode = target.Mode;
    const int folder = ::open(FolderOf(FPath).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    FFd = folder >= 0 && !NameOf(FPath).empty() ? OpenUnnamed(folder) : -1;
    if (folder >= 0)
        ::close(folder);
    if (FFd < 0) {
        FFd = OpenTemp(FPath, mode, FTempName);
        if (FFd < 0) {
            FTempName.clear();
            Fail(FPath, errno);
        }
    }
    if (::fchmod(FFd, mode) != 0) {
        const int error = errno;
        Drop();
        Fail(FPath, error);
    }
}

TOutputFile::~TOutputFile()
{
    if (!FDone)
        Drop();
}

void TOutputFile::Write(std::string_view bytes)
{
    FBuffer.append(bytes);
    if (FBuffer.size() >= (1 << 16))
        Flush();
}

void TOutputFile::Flush()
{
    const int error = WriteAll(FFd, FBuffer);
    FBuffer.clear();
    if (error == 0)
        return;
    if (FPath == "-")
        FailOnStandardOutput(error);
    Fail(FPath, error);
}

void TOutputFile::Commit()
{
    Flush();
    FDone = true;
    if (!FOwnFd)
        return;
    int error = 0;
    if (FHeld && FTempName.empty()) {
        const int folder = ::open(FolderOf(FPath).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        error = folder < 0 ? errno : LinkOver(FFd, folder, NameOf(FPath));
        if (folder >= 0)
            ::close(folder);
    }
    if (error == 0 && !FTempName.empty()) {
        StopBeforeRenameForTests();
        if (::rename(FTempName.c_str(), FPath.c_str()) != 0)
            error = errno;
    }
    if (error != 0 && !FTempName.empty())
        ::unlink(FTempName.c_str());
    // Closed last: the lock lasts as long as the temporary name.
    if (::close(FFd) != 0 && error == 0 && errno != EINTR)
        error = errno;
    FFd = -1;
    if (error != 0)
        Fail(FPath, error);
}

void TOutputFile::Drop()
{
    FDone = true;
    if (!FTempName.empty())
        ::unlink(FTempName.c_str());
    if (FOwnFd && FFd >= 0)
        ::close(FFd);
    FFd = -1;
}

}  // namespace qelvo::cli
