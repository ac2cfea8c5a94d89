#include "Batch.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <fcntl.h>
#include <unistd.h>

#include "Escapes.h"
#include "NamePattern.h"
#include "OutputFile.h"
#include "Symbol.h"
#include "PdfWriter.h"

namespace qelvo::cli {

namespace {

struct TFailure {
    long long Line = 0;  // 0: the batch as a whole
    TExitStatus Status = esOk;
    std::string Message;
};

// Read with the system's calls: a stream reports a folder or a failing
// device as an exception of its own words, or not at all.
std::string ReadAll(int fd, const std::string& what)
{
    std::string content;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            return content;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw EUsageError("cannot read " + what + ": " + std::strerror(errno));
        }
        content.append(buffer, std::size_t(n));
    }
}

std::string ReadInput(const std::string& file)
{
    if (file == "-")
        return ReadAll(STDIN_FILENO, "the batch from standard input");
    const std::string what = "the batch file '" + file + "'";
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw EUsageError("cannot read " + what + ": " + std::strerror(errno));
    const struct TClose {
        int Fd;
        ~TClose() { ::close(Fd); }
    } closer{fd};
    return ReadAll(fd, what);
}

// Shows how far the workers are, on a terminal only.
class TProgress {
public:
    explicit TProgress(std::size_t total) : FTotal(total), FShown(total > 0 && ::isatty(STDERR_FILENO)) {}

    void Show(std::size_t done) const
    {
        if (!FShown)
            return;
        constexpr int Width = 40;
        const int filled = static_cast<int>(done * Width / FTotal);
        std::fprintf(stderr, "\r[%.*s%*s] %3zu%% %zu/%zu", filled,
                     "########################################", Width - filled, "", done * 100 / FTotal, done,
                     FTotal);
        std::fflush(stderr);
    }

    bool Shown() const { return FShown; }

    void Finish() const
    {
        if (FShown)
            std::fputs("\r\033[K", stderr);
    }

private:
    std::size_t FTotal;
    bool FShown;
};

// Calls work(i) for every line on `jobs` threads, with the progress bar on
// the calling thread. What escapes work(i) (no memory, say) fails its line.
template <typename TWork>
void RunParallel(const std::vector<TBatchLine>& lines, std::vector<TFailure>& failures, int jobs, TWork work)
{
    const std::size_t count = lines.size();
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::mutex mutex;
    std::condition_variable finished;
    const auto worker = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < count;) {
            try {
                work(i);
            } catch (const std::exception& e) {
                failures[i] = {lines[i].Number, esEncodeFailed, e.what()};
            }
            if (done.fetch_add(1) + 1 == count) {
                std::lock_guard lock(mutex);
                finished.notify_all();
            }
        }
    };
    const std::size_t threads = std::min<std::size_t>(count, std::size_t(std::max(jobs, 1)));
    const TProgress progress(count);
    const bool showing = progress.Shown() && threads > 1;
    std::vector<std::jthread> pool;
    for (std::size_t t = showing ? 0 : 1; t < threads; ++t)
        pool.emplace_back(worker);
    if (!showing) {
        worker();
    } else {
        // The calling thread draws the bar while the pool works.
        std::unique_lock lock(mutex);
        while (!finished.wait_for(lock, std::chrono::milliseconds(100), [&] { return done.load() == count; }))
            progress.Show(done.load());
    }
    pool.clear();
    progress.Show(count);
    progress.Finish();
}

int JobCount(const TOptions& options)
{
    if (options.Jobs > 0)
        return options.Jobs;
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// The per-line outputs named by the pattern; the first line to claim a
// name keeps it, so the result never depends on scheduling.
void RunFiles(const TOptions& options, TFormat format, const TNamePattern& pattern,
              const std::vector<TBatchLine>& lines, std::vector<TFailure>& failures,
              std::vector<std::string>& verdicts)
{
    std::vector<std::string> names(lines.size());
    std::map<std::string, long long> owners;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i].Error.empty())
            continue;
        names[i] = pattern.Expand(lines[i].Number, lines[i].Text);
        const auto [it, fresh] = owners.emplace(names[i], lines[i].Number);
        if (!fresh) {
            failures[i] = {lines[i].Number, esWriteFailed,
                           "the output name '" + names[i] + "' is already taken by line " +
                               std::to_string(it->second)};
            names[i].clear();
        }
    }
    RunParallel(lines, failures, JobCount(options), [&](std::size_t i) {
        if (names[i].empty())
            return;
        std::string bytes, error;
        const TExitStatus status = Produce(options, format, lines[i].Text, bytes, error, verdicts[i]);
        if (!verdicts[i].empty())
            verdicts[i] = names[i] + ": " + verdicts[i];
        if (status != esOk) {
            failures[i] = {lines[i].Number, status, error};
            return;
        }
        try {
            WriteWhole(names[i], bytes);
        } catch (const EWriteError& e) {
            failures[i] = {lines[i].Number, esWriteFailed, e.what()};
        }
    });
}

// Every record in one output, in line order.
void RunGathered(const TOptions& options, TFormat format, const std::vector<TBatchLine>& lines,
                 std::vector<TFailure>& failures, std::vector<std::string>& verdicts)
{
    std::vector<std::string> records(lines.size());
    RunParallel(lines, failures, JobCount(options), [&](std::size_t i) {
        if (!lines[i].Error.empty())
            return;
        std::string error;
        const TExitStatus status = Produce(options, format, lines[i].Text, records[i], error, verdicts[i]);
        if (status != esOk)
            failures[i] = {lines[i].Number, status, error};
    });
    std::string all;
    for (const std::string& r : records)
        all += r;
    WriteWhole(options.Output, all);
}

// One PDF, a page per line that encodes.
void RunPdf(const TOptions& options, const std::vector<TBatchLine>& lines, std::vector<TFailure>& failures,
            std::vector<std::string>& verdicts)
{
    std::vector<TBarcode> symbols;
    symbols.reserve(lines.size());
    for (const TBatchLine& line : lines)
        symbols.push_back(MakeBarcode(options, line.Text));
    std::vector<char> good(lines.size(), 0);
    RunParallel(lines, failures, JobCount(options), [&](std::size_t i) {
        if (!lines[i].Error.empty())
            return;
        try {
            symbols[i].Width();
        } catch (const std::exception& e) {
            failures[i] = {lines[i].Number, esEncodeFailed, e.what()};
            return;
        }
        std::string error;
        if (const TExitStatus status = CheckForScan(options, symbols[i], lines[i].Text, verdicts[i], error);
            status != esOk) {
            failures[i] = {lines[i].Number, status, error};
            return;
        }
        good[i] = 1;
    });
    std::vector<TBarcode*> pages;
    for (std::size_t i = 0; i < symbols.size(); ++i)
        if (good[i])
            pages.push_back(&symbols[i]);
    if (pages.empty()) {
        failures.push_back({0, lines.empty() ? esOk : esEncodeFailed,
                            "no symbol to put in '" + options.Output + "'; nothing written"});
        return;
    }
    std::string bytes, error;
    const TExitStatus status = DrawPdfPages(pages.data(), pages.size(), options.Picture, bytes, error);
    if (status != esOk) {
        failures.push_back({0, status, error});
        return;
    }
    WriteWhole(options.Output, bytes);
}

// The scan check's lines, in line order.
void ReportVerdicts(const std::vector<TBatchLine>& lines, const std::vector<std::string>& verdicts)
{
    for (std::size_t i = 0; i < verdicts.size(); ++i)
        if (!verdicts[i].empty())
            PrintError("verify: line " + std::to_string(lines[i].Number) + ": " + verdicts[i]);
}

TExitStatus Report(const std::vector<TFailure>& failures)
{
    TExitStatus worst = esOk;
    for (const TFailure& f : failures) {
        if (f.Message.empty())
            continue;
        PrintError(f.Line > 0 ? "line " + std::to_string(f.Line) + ": " + f.Message : f.Message);
        // A lost output outweighs a refused text.
        if (f.Status == esWriteFailed || (f.Status == esEncodeFailed && worst == esOk))
            worst = f.Status;
    }
    return worst;
}

}  // namespace

std::vector<TBatchLine> SplitBatchLines(std::string_view content, bool escapes)
{
    std::vector<TBatchLine> lines;
    long long number = 0;
    while (!content.empty()) {
        const auto end = content.find('\n');
        std::string_view text = content.substr(0, end);
        content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
        if (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);
        TBatchLine line{++number, std::string(text), {}};
        if (escapes) {
            try {
                line.Text = Unescape(text);
            } catch (const EEscapeError& e) {
                line.Error = e.what();
            }
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

TExitStatus RunBatch(const TOptions& options)
{
    const TFormat format = ResolveFormat(options);
    const TNamePattern pattern(options.Output);
    if (!pattern.HasFields() && (format == TFormat::Svg || format == TFormat::Png))
        throw EUsageError(std::string("a batch of ") + FormatName(format) +
                          " files needs %n or %s in the output name (-o)");

    const std::vector<TBatchLine> lines = SplitBatchLines(ReadInput(options.BatchFile), options.Escapes);
    std::vector<TFailure> failures(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (!lines[i].Error.empty())
            failures[i] = {lines[i].Number, esEncodeFailed, lines[i].Error};

    std::vector<std::string> verdicts(lines.size());
    try {
        if (pattern.HasFields())
            RunFiles(options, format, pattern, lines, failures, verdicts);
        else if (format == TFormat::Pdf)
            RunPdf(options, lines, failures, verdicts);
        else
            RunGathered(options, format, lines, failures, verdicts);
    } catch (const EWriteError& e) {
        failures.push_back({0, esWriteFailed, e.what()});
    }
    if (options.Verify)
        ReportVerdicts(lines, verdicts);
    return Report(failures);
}

}  // namespace qelvo::cli
