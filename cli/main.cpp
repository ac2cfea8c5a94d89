// SPDX-License-Identifier: MIT
// qelvo-barcode-cli: barcodes as files, for scripts and label runs.
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "Batch.h"
#include "Escapes.h"
#include "NamePattern.h"
#include "Options.h"
#include "OutputFile.h"
#include "Symbol.h"
#include "TypeNames.h"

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
    std::string bytes, error, verdict, notice;
    const TExitStatus status = Produce(options, format, std::move(text), bytes, error, verdict, notice);
    if (!notice.empty())
        PrintError(notice);
    if (options.Verify && !verdict.empty())
        PrintError("verify: " + OutputName(output) + ": " + verdict);
    if (status != esOk) {
        PrintError(error);
        return status;
    }
    WriteWhole(output, bytes);
    return esOk;
}

TExitStatus Run(const std::vector<std::string>& args)
{
    const TOptions options = ParseCommandLine(args);
    if (const std::string notice = ScanCheckNotice(options); !notice.empty())
        PrintError(notice);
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
        return RunBatch(options);
    case TOptions::TAction::Encode:
        break;
    }
    return EncodeOne(options);
}

}  // namespace

}  // namespace qelvo::cli

int main(int argc, char** argv)
{
    using namespace qelvo::cli;
    // A closed pipe is a write failure to report, not a reason to die.
    std::signal(SIGPIPE, SIG_IGN);
    InitOutputFiles();
    TExitStatus status = esOk;
    try {
        status = Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const EUsageError& e) {
        PrintError(e.what());
        std::fputs("Try 'qelvo-barcode-cli --help' for more information.\n", stderr);
        status = esUsage;
    } catch (const EWriteError& e) {
        PrintError(e.what());
        status = esWriteFailed;
    } catch (const std::bad_alloc&) {
        PrintError("out of memory");
        status = esWriteFailed;
    } catch (const std::exception& e) {
        PrintError(e.what());
        status = esEncodeFailed;
    }
    // A signal asked to stop: every output is whole or absent; end as the
    // signal would have.
    EndByStopSignal();
    return status;
}
