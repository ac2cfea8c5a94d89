// SPDX-License-Identifier: MIT
// qelvo-barcode-cli: barcodes as files, for scripts and label runs.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>
#include <fcntl.h>
#include <unistd.h>

#include "Batch.h"
#include "Escapes.h"
#include "ExitStatus.h"
#include "NamePattern.h"
#include "Grading.h"
#include "HandOver.h"
#include "Options.h"
#include "OutputFile.h"
#include "Symbol.h"
#include "TypeNames.h"
#include "Usage.h"

namespace qelvo::cli {

namespace {

std::string OutputName(const std::string& output) { return output == "-" ? "standard output" : output; }

TExitStatus EncodeOne(const TOptions& options)
{
    std::string text = options.Text;
    if (options.Escapes) {
        try {
            text = Unescape(text);
        } catch (const EEscapeError& e) {
            throw EUsageError(std::string("TEXT: ") + e.what());
        }
    }
    // The output name is a pattern as in a batch of one line: %% is a
    // percent sign, %n is 1, %s the text made safe.
    const std::string output = options.Output == "-" ? "-" : TNamePattern(options.Output).Expand(1, text);
    const TFormat format = ResolveFormat(options);
    const TProduced produced = Produce(options, format, std::move(text));
    if (!produced.Notice.empty())
        PrintError(produced.Notice);
    if (options.Verify && !produced.Verdict.empty())
        PrintVerdict("verify: " + OutputName(output) + ": ", produced.Verdict);
    if (produced.Status != esOk) {
        PrintError(produced.Error);
        return produced.Status;
    }
    WriteWhole(output, produced.Bytes);
    return esOk;
}

TExitStatus Run(const std::vector<std::string>& args)
{
    const TOptions options = ParseCommandLine(args);
    HandOverIfNeeded(options);
    switch (options.Action) {
    case TOptions::TAction::Help:
        WriteWhole("-", UsageText());
        return esOk;
    case TOptions::TAction::Version:
        WriteWhole("-", VersionText());
        return esOk;
    case TOptions::TAction::ListTypes:
        WriteWhole("-", TypeListText());
        return esOk;
    case TOptions::TAction::Batch:
    case TOptions::TAction::Encode:
        break;
    }
    if (!options.SizeReport.empty())
        PrintError(options.SizeReport);
    // Told once, before any work, rather than for every symbol.
    if (WantsScanCheck(options))
        if (const std::string missing = ScanCheckMissing(); !missing.empty()) {
            PrintError(missing);
            return esUsage;
        }
    return options.Action == TOptions::TAction::Batch ? RunBatch(options) : EncodeOne(options);
}

// A descriptor 0, 1 or 2 closed at start would be the next file opened,
// and the program's messages would land in its output: each is held open
// on /dev/null first. Without even that there is nowhere to say so.
void HoldStandardDescriptors()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF)
            continue;
        const int held = ::open("/dev/null", O_RDWR | O_NOCTTY);
        if (held != fd)
            ::_exit(esWriteFailed);
    }
}

}  // namespace

}  // namespace qelvo::cli

int main(int argc, char** argv)
{
    using namespace qelvo::cli;
    HoldStandardDescriptors();
    // A closed pipe is a write failure to report, not a reason to die.
    std::signal(SIGPIPE, SIG_IGN);
    InitOutputFiles();
    TExitStatus status = esOk;
    try {
        status = Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const EHandOver& handOver) {
        // Nothing is read or written yet: the twin starts as this program did.
        EndByStopSignal();
        PrintError(ExecTwin(argv, handOver.Need));
        status = esUsage;
    } catch (...) {
        const TFailure failure = CurrentFailure();
        PrintError(failure.Message);
        if (failure.Status == esUsage)
            std::fputs("Try 'qelvo-barcode-cli --help' for more information.\n", stderr);
        status = failure.Status;
    }
    // A signal asked to stop: every output is whole or absent; end as the
    // signal would have.
    EndByStopSignal();
    return status;
}
