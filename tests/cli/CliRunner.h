// SPDX-License-Identifier: MIT
// Runs the built exporter with an argument vector (no shell) and collects
// what it printed.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qelvo::test {

struct CliResult {
    int Status = -1;  // exit status, or -1 if it did not exit normally
    std::string Out;
    std::string Err;
};

struct CliRun {
    explicit CliRun(std::vector<std::string> args) : Args(std::move(args)) {}
    CliRun& WithInput(std::string input) { Input = std::move(input); return *this; }
    CliRun& WithStdout(std::string path) { StdoutPath = std::move(path); return *this; }
    CliRun& WithStdin(std::string path) { StdinPath = std::move(path); return *this; }
    CliRun& WithEnv(std::string entry) { Env.push_back(std::move(entry)); return *this; }
    CliRun& WithProgram(std::string path) { Program = std::move(path); return *this; }

    std::vector<std::string> Args;
    std::string Input;                      // standard input
    std::optional<std::string> StdinPath;   // e.g. a folder instead of Input
    std::optional<std::string> StdoutPath;  // e.g. /dev/full instead of capturing
    std::vector<std::string> Env;           // extra NAME=VALUE entries
    std::string Program = QELVO_CLI_PATH;   // another tool, such as pdftoppm
};

CliResult RunCli(const CliRun& run);

// What posix_spawn takes as argv or envp: a pointer to each of `strings`,
// then a null one; `strings` must outlive it.
std::vector<char*> ExecVector(std::vector<std::string>& strings);
// This process's environment, then `extra` (NAME=VALUE entries).
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& extra);
inline CliResult RunCli(std::vector<std::string> args) { return RunCli(CliRun(std::move(args))); }

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& content);

}  // namespace qelvo::test
