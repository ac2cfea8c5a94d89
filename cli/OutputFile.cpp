#include "OutputFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qelvo::cli {

namespace {

mode_t NewFileMode = 0644;

[[noreturn]] void Fail(const std::string& path, int error)
{
    throw EWriteError("cannot write '" + path + "': " + std::strerror(error));
}

// Returns 0 or the errno of the failure.
int WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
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

void WriteDirectly(const std::string& path, std::string_view bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        Fail(path, errno);
    const int error = WriteAll(fd, bytes);
    if (::close(fd) != 0 && error == 0 && errno != EINTR)
        Fail(path, errno);
    if (error != 0)
        Fail(path, error);
}

void WriteByRename(const std::string& path, std::string_view bytes, const struct stat* existing)
{
    std::string temp = FolderOf(path) + "/.qelvo-tmp-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        Fail(path, errno);
    const mode_t mode = existing ? (existing->st_mode & 07777) : NewFileMode;
    int error = WriteAll(fd, bytes);
    if (error == 0 && ::fchmod(fd, mode) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temp.c_str(), path.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        Fail(path, error);
    }
}

#ifdef O_TMPFILE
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
#endif

// A new file is written as an unnamed one and linked in whole: nothing is
// ever visible half written, nor left behind by a crash, and it costs no
// more than writing in place. False when the file system cannot do it or
// the name is taken; the caller then looks at the target.
bool WriteByLinking(const std::string& path, std::string_view bytes)
{
#ifdef O_TMPFILE
    // Any failure before the link (no such folder, no right to write
    // there, a full disk) is left to the other ways, which know whether the
    // target is a device and report the failure in their own terms.
    const int folder = LastFolder.Open(FolderOf(path));
    if (folder < 0)
        return false;
    const int fd = ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) {
        // The folder may have gone since it was opened.
        LastFolder.Close();
        return false;
    }
    if (WriteAll(fd, bytes) != 0) {
        ::close(fd);
        return false;
    }
    const auto slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    const bool linked = !name.empty() && ::linkat(AT_FDCWD, self, folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
    const int error = linked || name.empty() ? 0 : errno;
    ::close(fd);
    if (linked || name.empty() || error == EEXIST || error == ENOENT || error == EPERM || error == EXDEV)
        return linked;
    Fail(path, error);
#else
    (void)path;
    (void)bytes;
    return false;
#endif
}

}  // namespace

void InitOutputFiles()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    NewFileMode = 0666 & ~mask;
}

void WriteWhole(const std::string& path, std::string_view bytes)
{
    if (path == "-") {
        if (const int error = WriteAll(STDOUT_FILENO, bytes))
            throw EWriteError(std::string("cannot write to standard output: ") + std::strerror(error));
        return;
    }
    // Most targets are new: link first and look at the name only when it
    // is taken, which saves a lookup per file of a batch.
    if (WriteByLinking(path, bytes))
        return;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            return WriteDirectly(path, bytes);
        return WriteByRename(path, bytes, &st);
    }
    WriteByRename(path, bytes, nullptr);
}

}  // namespace qelvo::cli
