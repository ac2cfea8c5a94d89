// SPDX-License-Identifier: MIT
// The exporter as a process among others: started with descriptors closed,
// stopped while a reader stalls, killed midway, and pointed at links.
#include <chrono>
#include <csignal>
#include <fstream>
#include <optional>
#include <thread>
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "CliFixture.h"
#include "Cpus.h"

namespace qelvo::test {
namespace {

// The exporter started apart: each standard descriptor opened on a path,
// given as an inherited descriptor, or closed.
class TProcess {
public:
    struct TStart {
        std::vector<std::string> Args;
        std::vector<std::string> Env;               // extra NAME=VALUE entries
        std::optional<std::string> Paths[3];        // opened on this path
        int Fds[3] = {-1, -1, -1};                  // or this descriptor
        bool Closed[3] = {false, false, false};     // or closed
    };

    explicit TProcess(const TStart& start)
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        for (int fd = 0; fd < 3; ++fd) {
            if (start.Closed[fd])
                posix_spawn_file_actions_addclose(&actions, fd);
            else if (start.Fds[fd] >= 0)
                posix_spawn_file_actions_adddup2(&actions, start.Fds[fd], fd);
            else
                posix_spawn_file_actions_addopen(&actions, fd, start.Paths[fd].value_or("/dev/null").c_str(),
                                                 fd == 0 ? O_RDONLY : O_WRONLY | O_CREAT | O_TRUNC, 0644);
        }
        std::vector<std::string> all{QELVO_CLI_PATH};
        all.insert(all.end(), start.Args.begin(), start.Args.end());
        const std::vector<char*> argv = ExecVector(all);
        std::vector<std::string> env = EnvironmentWith(start.Env);
        const std::vector<char*> envp = ExecVector(env);
        const int error = ::posix_spawn(&FPid, QELVO_CLI_PATH, &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (error != 0)
            throw std::runtime_error("posix_spawn failed");
    }
    ~TProcess()
    {
        if (FPid > 0) {
            ::kill(FPid, SIGKILL);
            ::waitpid(FPid, nullptr, 0);
        }
    }
    TProcess(const TProcess&) = delete;
    TProcess& operator=(const TProcess&) = delete;

    pid_t Pid() const { return FPid; }

    // The wait status once it has ended (or stopped, with `stops`), or
    // nullopt when it has not within 20 s.
    std::optional<int> Wait(bool stops = false)
    {
        for (int i = 0; i < 2000; ++i) {
            int status = 0;
            if (::waitpid(FPid, &status, WNOHANG | (stops ? WUNTRACED : 0)) == FPid) {
                if (!WIFSTOPPED(status))
                    FPid = -1;
                return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::nullopt;
    }

private:
    pid_t FPid = -1;
};

bool ExitedWith(std::optional<int> status, int code) { return status && WIFEXITED(*status) && WEXITSTATUS(*status) == code; }
bool EndedBy(std::optional<int> status, int signal) { return status && WIFSIGNALED(*status) && WTERMSIG(*status) == signal; }

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// With standard output and error closed, the output's own file must not
// take their place: the messages go nowhere, never into the output.
TEST_F(CliTest, ClosedStandardDescriptorsNeverReceiveTheOutput)
{
    WriteFile(At("codes.txt"), "400638133393\nabc\n");
    struct Case {
        const char* Name;
        std::vector<int> Closed;
        bool BatchFromStdin;
    };
    const Case cases[] = {
        {"out.pdf", {1, 2}, true},
        {"out.txt", {1, 2}, true},
        {"err.pdf", {2}, true},
        {"err.txt", {2}, false},
        {"all.pdf", {0, 1, 2}, false},
        {"all.txt", {0, 1, 2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TProcess::TStart start;
        start.Args = {"--batch", c.BatchFromStdin ? "-" : At("codes.txt"), "-o", At(c.Name)};
        if (c.BatchFromStdin)
            start.Paths[0] = At("codes.txt");
        for (const int fd : c.Closed)
            start.Closed[fd] = true;
        TProcess cli(start);
        EXPECT_TRUE(ExitedWith(cli.Wait(), 1));
        const std::string bytes = ReadFile(At(c.Name));
        if (std::string(c.Name).ends_with(".pdf")) {
            EXPECT_TRUE(bytes.starts_with("%PDF-")) << bytes.substr(0, 80);
            EXPECT_TRUE(bytes.ends_with("%%EOF\n"));
        } else {
            EXPECT_EQ(Lines(bytes), (std::vector<std::string>{"50526050517050808052515061605050535053505350705153506160505",
                                                              "! Barcode must be numeric"}));
        }
    }
}

// A reader that never reads: once the pipe is full the exporter waits in
// a write, and a stop signal must end that wait and the process.
TEST_F(CliTest, StopSignalEndsAWriteToAStalledReader)
{
    std::string codes;
    for (int i = 0; i < 4000; ++i)
        codes += std::to_string(100000000000LL + i) + "\n";
    WriteFile(At("codes.txt"), codes);
    // A batch of a file a line, the second a FIFO: written by a worker.
    WriteFile(At("texts.txt"), "a\n" + std::string(3000, 'x') + "\nb\n");
    ASSERT_EQ(::mkfifo(At("fifo").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(At("2.svg").c_str(), 0600), 0);
    struct Case {
        const char* What;
        std::vector<std::string> Args;
        bool ToStdout;
        const char* Fifo = "fifo";
    };
    const Case cases[] = {
        {"lines into a FIFO", {"-c", "--batch", At("codes.txt"), "-o", At("fifo")}, false},
        {"PDF pages into a FIFO", {"-c", "--batch", At("codes.txt"), "-o", At("fifo")}, false},
        {"one SVG into a FIFO", {"-t", "Code128B", "-f", "svg", "-o", At("fifo"), std::string(3000, 'x')}, false},
        {"lines into a pipe", {"-c", "--batch", At("codes.txt"), "-o", "-"}, true},
        {"a line's file a FIFO", {"-t", "Code128B", "--batch", At("texts.txt"), "-o", At("%n.svg")}, false, "2.svg"},
    };
    for (const Case& c : cases) {
        for (const int signal : {SIGINT, SIGTERM}) {
            SCOPED_TRACE(std::string(c.What) + " " + std::to_string(signal));
            int ends[2] = {-1, -1};
            if (c.ToStdout)
                ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
            else
                ends[0] = ::open(At(c.Fifo).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            ASSERT_GE(ends[0], 0);
            TProcess::TStart start;
            start.Args = c.Args;
            if (std::string(c.What).starts_with("PDF"))
                start.Args.insert(start.Args.end(), {"-f", "pdf"});
            start.Fds[1] = ends[1];
            start.Paths[2] = At("err.txt");
            TProcess cli(start);
            if (ends[1] >= 0)
                ::close(ends[1]);
            const int capacity = ::fcntl(ends[0], F_GETPIPE_SZ);
            int queued = 0;
            for (int i = 0; i < 4000 && queued < capacity; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                ASSERT_EQ(::ioctl(ends[0], FIONREAD, &queued), 0);
            }
            ASSERT_EQ(queued, capacity) << "the pipe never filled";
            ASSERT_EQ(::kill(cli.Pid(), signal), 0);
            const std::optional<int> status = cli.Wait();
            ::close(ends[0]);
            EXPECT_TRUE(EndedBy(status, signal)) << (status ? *status : -1);
            EXPECT_NE(ReadFile(At("err.txt")).find(std::string("stopped by ") + (signal == SIGINT ? "SIGINT" : "SIGTERM")),
                      std::string::npos) << ReadFile(At("err.txt"));
        }
    }
}

// The threads of a batch from a pipe, counted once its first line is done
// and it waits for the next: all it has started. `output` is "-" (records
// into a pipe) or a name pattern of per-line files.
int BatchThreads(const std::string& output, std::vector<std::string> extra, const cpu_set_t* cpus)
{
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
        return -1;
    TProcess::TStart start;
    start.Args = {"-c", "--batch", "-", "-o", output};
    start.Args.insert(start.Args.end(), extra.begin(), extra.end());
    start.Fds[0] = in[0];
    start.Fds[1] = out[1];
    // The child takes the mask of the thread that starts it.
    cpu_set_t before;
    ::sched_getaffinity(0, sizeof before, &before);
    if (cpus)
        ::sched_setaffinity(0, sizeof *cpus, cpus);
    std::optional<TProcess> cli;
    cli.emplace(start);
    ::sched_setaffinity(0, sizeof before, &before);
    ::close(in[0]);
    ::close(out[1]);
    const std::string first = output == "-" ? std::string() : std::regex_replace(output, std::regex("%n"), "1");
    const std::string line = "400638133393\n";
    int threads = -2;
    if (::write(in[1], line.data(), line.size()) == ssize_t(line.size())) {
        for (int i = 0; i < 4000; ++i) {
            int queued = 0;
            ::ioctl(out[0], FIONREAD, &queued);
            if (first.empty() ? queued > 0 : std::filesystem::exists(first))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::ifstream status("/proc/" + std::to_string(cli->Pid()) + "/status");
        for (std::string field; std::getline(status, field);)
            if (field.starts_with("Threads:"))
                threads = std::stoi(field.substr(8));
    }
    cli.reset();
    ::close(in[1]);
    ::close(out[0]);
    if (!first.empty())
        std::filesystem::remove(first);
    return threads;
}

// A batch gathered into one output starts a thread for each CPU the
// process may run on, not for each CPU of the machine; one writing a file
// a line, which waits on the file system as well, four for each.
TEST_F(CliTest, BatchThreadsFollowTheAffinityMask)
{
    cpu_set_t all;
    ASSERT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
    std::vector<int> allowed;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &all))
            allowed.push_back(cpu);
    for (const std::size_t count : {std::size_t(1), std::size_t(2)}) {
        if (allowed.size() < count)
            continue;
        cpu_set_t some;
        CPU_ZERO(&some);
        for (std::size_t i = 0; i < count; ++i)
            CPU_SET(allowed[i], &some);
        for (const auto& [output, perCpu] : {std::pair<std::string, int>{"-", 1}, {At("%n.svg"), 4}}) {
            SCOPED_TRACE(std::to_string(count) + " CPUs, " + output);
            const int asked = BatchThreads(output, {"-j", std::to_string(count * std::size_t(perCpu))}, nullptr);
            ASSERT_GT(asked, 0);
            EXPECT_EQ(BatchThreads(output, {}, &some), asked);
        }
    }
}

// The quota of the process's group and of every group above it, rounded up
// to whole CPUs; no quota, no limit.
TEST_F(CliTest, CgroupQuotaCapsTheCpus)
{
    const std::filesystem::path root = Dir / "cgroup";
    std::filesystem::create_directories(root / "a" / "b" / "c");
    WriteFile((root / "cpu.max").string(), "max 100000\n");
    WriteFile((root / "a" / "cpu.max").string(), "300000 100000\n");
    WriteFile((root / "a" / "b" / "cpu.max").string(), "150000 100000\n");
    WriteFile((root / "a" / "b" / "c" / "cpu.max").string(), "max 100000\n");
    struct Case {
        const char* SelfCgroup;
        int Cpus;
    };
    const Case cases[] = {
        {"0::/\n", 0},
        {"0::/a\n", 3},
        {"0::/a/b\n", 2},
        {"0::/a/b/c\n", 2},
        {"12:cpu,cpuacct:/a\n0::/a\n", 3},
        {"4:cpu:/a/b\n", 0},        // cgroup v1 only: not read
        {"0::/elsewhere\n", 0},     // no file: no limit
        {"0::/a/../a/b\n", 0},
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cli::CgroupCpuLimit(root.string(), c.SelfCgroup), c.Cpus) << c.SelfCgroup;
    WriteFile((root / "a" / "b" / "cpu.max").string(), "50000 100000\n");
    EXPECT_EQ(cli::CgroupCpuLimit(root.string(), "0::/a/b/c\n"), 1);
}

// A link at the target is replaced by the new file in every mode, dangling
// or not; what it pointed to is left as it was, and the new file has a new
// file's mode, not that of the link's target. A link to a device is
// written through.
TEST_F(CliTest, LinkAtTheTargetIsReplacedTheSameWayInEveryMode)
{
    WriteFile(At("codes.txt"), "400638133393\n");
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct Mode {
        const char* Name;
        std::vector<std::string> Args;
        const char* Start;
    };
    const Mode modes[] = {
        {"one.svg", {"400638133393"}, "<?xml"},
        {"one.png", {"400638133393"}, "\x89PNG"},
        {"400638133393.svg", {"--batch", At("codes.txt")}, "<?xml"},
        {"all.pdf", {"--batch", At("codes.txt")}, "%PDF-"},
        {"all.txt", {"--batch", At("codes.txt")}, "5052605"},
    };
    std::filesystem::create_directory(Dir / "out");
    for (const Mode& m : modes) {
        for (const bool dangling : {true, false}) {
            SCOPED_TRACE(std::string(m.Name) + (dangling ? " dangling" : " to a file"));
            const std::string link = At("out/" + std::string(m.Name));
            const std::string pointee = At(std::string("pointee-") + m.Name);
            std::filesystem::remove(link);
            std::filesystem::remove(pointee);
            if (!dangling) {
                WriteFile(pointee, "kept");
                ASSERT_EQ(::chmod(pointee.c_str(), 0600), 0);
            }
            ASSERT_EQ(::symlink(pointee.c_str(), link.c_str()), 0);
            std::vector<std::string> args = m.Args;
            args.insert(args.end(), {"-o", m.Args.size() > 1 && std::string(m.Name).starts_with("4006")
                                               ? At("out/%s.svg") : link});
            const CliResult r = RunCli(args);
            EXPECT_EQ(r.Status, 0) << r.Err;
            struct stat st {};
            ASSERT_EQ(::lstat(link.c_str(), &st), 0);
            EXPECT_TRUE(S_ISREG(st.st_mode));
            EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask);
            EXPECT_TRUE(ReadFile(link).starts_with(m.Start));
            if (dangling) {
                EXPECT_FALSE(std::filesystem::exists(pointee));
            } else {
                EXPECT_EQ(ReadFile(pointee), "kept");
                ASSERT_EQ(::stat(pointee.c_str(), &st), 0);
                EXPECT_EQ(st.st_mode & 07777, 0600u);
            }
        }
    }
    EXPECT_EQ(Names(Dir / "out").size(), std::size(modes));  // no temporary file beside them
    ASSERT_EQ(::symlink("/dev/null", At("null.svg").c_str()), 0);
    EXPECT_EQ(RunCli({"-o", At("null.svg"), "400638133393"}).Status, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(At("null.svg")));
}

// Killed while a replacement bears its hidden temporary name (the process
// stops itself there for the test), the exporter leaves the old file and
// that temporary; the next write of the same target takes it away. The
// same holds where the folder cannot hold unnamed files, and the whole
// write goes under the temporary name.
TEST_F(CliTest, TemporaryLeftByAKillIsRemovedByTheNextWrite)
{
    WriteFile(At("codes.txt"), "400638133393\n");
    struct Case {
        const char* Name;
        std::vector<std::string> Args;
        const char* Start;
    };
    const Case cases[] = {
        {"one.svg", {"-o", At("one.svg"), "400638133393"}, "<?xml"},
        {"all.pdf", {"--batch", At("codes.txt"), "-o", At("all.pdf")}, "%PDF-"},
        {"400638133393.png", {"--batch", At("codes.txt"), "-o", At("%s.png")}, "\x89PNG"},
    };
    for (const bool unnamed : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + (unnamed ? "" : " without unnamed files"));
            WriteFile(At(c.Name), "old");
            const std::vector<std::string> before = Names(Dir);
            TProcess::TStart start;
            start.Args = c.Args;
            if (!unnamed)
                start.Env.push_back("QELVO_CLI_TEST_NO_UNNAMED_FILES=1");
            {
                TProcess::TStart stopping = start;
                stopping.Env.push_back("QELVO_CLI_TEST_STOP_BEFORE_RENAME=1");
                TProcess cli(stopping);
                const std::optional<int> status = cli.Wait(true);
                ASSERT_TRUE(status && WIFSTOPPED(*status)) << (status ? *status : -1);
                EXPECT_EQ(Names(Dir).size(), before.size() + 1);
            }  // killed
            EXPECT_EQ(ReadFile(At(c.Name)), "old");
            TProcess again(start);
            EXPECT_TRUE(ExitedWith(again.Wait(), 0));
            EXPECT_EQ(Names(Dir), before);
            EXPECT_TRUE(ReadFile(At(c.Name)).starts_with(c.Start));
        }
    }
    // A batch of files looks through its folder once for leftovers of any
    // target, in a folder named or the current one.
    for (const std::string& pattern : {At("%n.txt"), std::string("%n.txt")}) {
        SCOPED_TRACE(pattern);
        const std::vector<std::string> before = Names(Dir);
        TProcess::TStart stopping;
        stopping.Args = {"-o", At("one.svg"), "400638133393"};
        stopping.Env = {"QELVO_CLI_TEST_STOP_BEFORE_RENAME=1"};
        {
            TProcess cli(stopping);
            const std::optional<int> status = cli.Wait(true);
            ASSERT_TRUE(status && WIFSTOPPED(*status));
        }
        ASSERT_EQ(Names(Dir).size(), before.size() + 1);
        TProcess::TStart batch;
        batch.Args = {"--batch", At("codes.txt"), "-o", pattern};
        const std::filesystem::path cwd = std::filesystem::current_path();
        std::filesystem::current_path(Dir);  // the child starts there
        TProcess run(batch);
        std::filesystem::current_path(cwd);
        EXPECT_TRUE(ExitedWith(run.Wait(), 0));
        std::vector<std::string> expected = before;
        if (std::find(expected.begin(), expected.end(), "1.txt") == expected.end())
            expected.push_back("1.txt");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Names(Dir), expected);
    }
}

}  // namespace
}  // namespace qelvo::test
