// SPDX-License-Identifier: MIT
#include "CliRunner.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

// Starts a program directly with posix_spawn, its three standard streams tied to files, waits for
// it to end and returns its exit status with what it printed. Input is written to a temporary file
// before the start, and both outputs are read back only after the wait, so no pipe can fill up and
// block either side.
extern char** environ;

namespace qelvo::test {

namespace {

struct TempFile {
    std::string Path;
    TempFile()
    {
        // mkstemp replaces the X's in place, so Path then holds the real name.
        Path = (std::filesystem::temp_directory_path() / "qelvo-cli-io-XXXXXX").string();
        const int fd = ::mkstemp(Path.data());
        if (fd < 0)
            throw std::runtime_error("mkstemp failed");
        ::close(fd);
    }
    ~TempFile() { ::unlink(Path.c_str()); }
};

}  // namespace

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

std::vector<char*> ExecVector(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (std::string& s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& extra)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        env.emplace_back(*e);
        // GCC 12's LeakSanitizer crashes ("Tracer caught signal 11") reading
        // the dynamic TLS of the read-back module an exporter loads for
        // --verify and --strict; an exporter's own TLS holds only caches,
        // freed as its threads end, so its leak search leaves TLS out.
        if (env.back().starts_with("LSAN_OPTIONS="))
            env.back() += ":use_tls=0";
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

CliResult RunCli(const CliRun& run)
{
    TempFile in, out, err;
    WriteFile(in.Path, run.Input);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, run.StdinPath.value_or(in.Path).c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, run.StdoutPath.value_or(out.Path).c_str(), O_WRONLY | O_TRUNC, 0);
    posix_spawn_file_actions_addopen(&actions, 2, err.Path.c_str(), O_WRONLY | O_TRUNC, 0);

    std::vector<std::string> args{run.Program};
    args.insert(args.end(), run.Args.begin(), run.Args.end());
    const std::vector<char*> argv = ExecVector(args);
    std::vector<std::string> env = EnvironmentWith(run.Env);
    const std::vector<char*> envp = ExecVector(env);

    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        throw std::runtime_error("cannot start " + args[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);

    CliResult result;
    result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.Out = ReadFile(out.Path);
    result.Err = ReadFile(err.Path);
    return result;
}

}  // namespace qelvo::test
