// SPDX-License-Identifier: MIT
// libFuzzer target: arbitrary bytes become the exporter's argument vector,
// run through its option parser and Produce as one text is, or through its
// batch reader into /dev/null. Every refusal must be a message of the
// exporter's own (never the engine's internal assertion), every success
// the format's bytes.
//
// Input layout: byte 0 chooses (bit 0 set: a batch); the arguments follow,
// each ended by a NUL byte. A batch's arguments end with an empty one, and
// the rest of the input is the batch.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>
#include <sys/mman.h>
#include <unistd.h>

#include "Batch.h"
#include "Escapes.h"
#include "NamePattern.h"
#include "Options.h"
#include "Symbol.h"
#include "TypeNames.h"
#include "Usage.h"

using namespace qelvo::cli;

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail = {})
{
    std::fprintf(stderr, "fuzz_cli: invariant broken: %s %s\n", what, detail.c_str());
    std::abort();
}

// A message for the user: words, and none of the engine's assertions.
void CheckMessage(const char* what, const std::string& message)
{
    if (message.empty())
        Fail(what, "a failure without a message");
    if (message.find("(Tbarcode\\") != std::string::npos)
        Fail(what, "an internal assertion reached the user: " + message);
}

// Settings that only make a picture larger are kept small, so that each
// input takes milliseconds; what they do at full size the tests show.
bool Small(const TOptions& o)
{
    return o.Picture.Scale <= 4 && o.Modul <= 8 && o.Height <= 2000 && o.Picture.BarHeight <= 2000 &&
           o.Picture.XDimMm <= 2 && o.Picture.Dpi <= 1200 && o.Picture.QuietZone <= 100 &&
           (!o.HeightMm || *o.HeightMm <= 200) && o.Text.size() <= 4096;
}

void CheckOutput(TFormat format, const std::string& bytes)
{
    static constexpr std::string_view Starts[] = {"", "{", "<?xml", "\x89PNG", "%PDF-"};
    const std::string_view start = Starts[static_cast<int>(format)];
    if (bytes.empty() || bytes.compare(0, start.size(), start) != 0)
        Fail("an output that does not start as its format does", bytes.substr(0, 16));
}

void RunEncode(const TOptions& options)
{
    std::string text = options.Text;
    if (options.Escapes) {
        try {
            text = Unescape(text);
        } catch (const EEscapeError& e) {
            return CheckMessage("Unescape", e.what());
        }
    }
    if (options.Output != "-")
        (void)TNamePattern(options.Output).Expand(1, text);
    const TFormat format = ResolveFormat(options);
    const TProduced produced = Produce(options, format, std::move(text));
    if (produced.Status == esOk)
        CheckOutput(format, produced.Bytes);
    else
        CheckMessage("Produce", produced.Error);
}

// The batch's bytes, readable by name as a file.
const std::string& BatchPath(std::string_view bytes)
{
    static const int fd = ::memfd_create("fuzz-batch", MFD_CLOEXEC);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (fd < 0 || ::ftruncate(fd, 0) != 0 || ::pwrite(fd, bytes.data(), bytes.size(), 0) != ssize_t(bytes.size()))
        Fail("the batch could not be put in memory");
    return path;
}

void RunBatchOf(TOptions options, std::string_view batch)
{
    const TFormat format = ResolveFormat(options);
    // Gathered into /dev/null, a record per line; per-line files would
    // fill the disk, so their names are only expanded.
    if (format == TFormat::Svg || format == TFormat::Png) {
        const TNamePattern pattern(options.Output);
        std::size_t start = 0;
        for (long long line = 1; start < batch.size() && line <= 64; ++line) {
            const std::size_t end = std::min(batch.find('\n', start), batch.size());
            (void)pattern.Expand(line, batch.substr(start, end - start));
            start = end + 1;
        }
        options.Format = TFormat::Lines;
    }
    options.BatchFile = BatchPath(batch);
    options.Output = "/dev/null";
    options.Jobs = 1;
    (void)RunBatch(options);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The engine's assertions name their unit: an input that does could
    // only echo it back.
    if (size == 0 || std::string_view(reinterpret_cast<const char*>(data), size).find("(Tbarcode\\") !=
                         std::string_view::npos)
        return 0;
    const bool batch = (data[0] & 1) != 0;
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::vector<std::string> args;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\0');
        if (end == std::string_view::npos) {
            args.emplace_back(rest);
            rest = {};
            break;
        }
        if (batch && end == 0) {
            rest.remove_prefix(1);
            break;
        }
        args.emplace_back(rest.substr(0, end));
        rest.remove_prefix(end + 1);
    }
    TOptions options;
    try {
        options = ParseCommandLine(args);
    } catch (const EUsageError& e) {
        CheckMessage("ParseCommandLine", e.what());
        return 0;
    }
    if (!Small(options))
        return 0;
    // main's own catches: every failure is a message with its status.
    try {
        switch (options.Action) {
        case TOptions::TAction::Help:
            (void)UsageText();
            break;
        case TOptions::TAction::Version:
            (void)VersionText();
            break;
        case TOptions::TAction::ListTypes:
            (void)TypeListText();
            break;
        case TOptions::TAction::Batch:
            if (batch)
                RunBatchOf(options, rest);
            break;
        case TOptions::TAction::Encode:
            if (!batch)
                RunEncode(options);
            break;
        }
    } catch (const std::exception& e) {
        CheckMessage("the run", e.what());
    }
    return 0;
}
