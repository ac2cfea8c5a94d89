// SPDX-License-Identifier: MIT
// Batches: lines read a chunk at a time, each chunk drawn on all cores and
// its outputs and failures put out in line order before the next is read.
#include "Batch.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <new>
#include <optional>
#include <system_error>
#include <unordered_map>
#include <sys/stat.h>
#include <unistd.h>

#include "BatchReader.h"
#include "Cpus.h"
#include "DataCheck.h"
#include "Escapes.h"
#include "GatheredOutput.h"
#include "Grading.h"
#include "MatrixOutput.h"
#include "NamePattern.h"
#include "OutputFile.h"
#include "Progress.h"
#include "Symbol.h"
#include "Usage.h"
#include "Workers.h"

namespace qelvo::cli {

namespace {

// A chunk: enough lines to keep every core busy, few enough bytes to keep
// memory small whatever the batch's length.
constexpr std::size_t ChunkLines = 2048;
constexpr std::size_t ChunkBytes = 1 << 20;
// The names given out in the last NameWindowLines lines; a name asked for
// again within them is refused, so the result never depends on scheduling.
class TNameWindow {
public:
    // 0 when `name` is free (it is then taken by `line`), else the line
    // that took it.
    long long Claim(const std::string& name, long long line)
    {
        while (!FOrder.empty() && FOrder.front().second < line - NameWindowLines) {
            const auto it = FOwners.find(FOrder.front().first);
            if (it != FOwners.end() && it->second == FOrder.front().second)
                FOwners.erase(it);
            FOrder.pop_front();
        }
        const auto [it, fresh] = FOwners.emplace(name, line);
        if (!fresh)
            return it->second;
        FOrder.emplace_back(name, line);
        return 0;
    }

private:
    std::unordered_map<std::string, long long> FOwners;
    std::deque<std::pair<std::string, long long>> FOrder;
};

// What became of one line of a chunk.
struct TOutcome {
    TExitStatus Status = esOk;
    std::string Error;
    std::string Verdict;
    std::string Notice;  // what --lenient lets change
    std::string Name;    // files: the output's name, empty when refused
    TRecord Record;      // gathered: the record
    std::string AddOn;
    bool Done = false;
};

// A folder that is not there would fail every line alike: said once,
// before any line is read. One that is there is rid of the temporaries a
// batch killed before may have left among its files.
void CheckFolder(const TNamePattern& pattern)
{
    const std::string folder = pattern.FixedFolder();
    if (folder.empty())
        return RemoveLeftOverTemporaries(".");
    struct stat info {};
    const int error = stat(folder.c_str(), &info) != 0 ? errno : S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
    if (error != 0)
        throw EWriteError("cannot write into '" + folder + "': " + std::strerror(error));
    RemoveLeftOverTemporaries(folder);
}

// Drawing keeps a CPU busy, so a gathered output has a thread for each CPU
// the process may use. A file of its own for each line waits on the file
// system too (replacing a file on ext4 waits for its data): 20,000 SVG
// files replaced on one CPU take 27 s with one thread and 3.7 s with four,
// on two CPUs 4.8 s with two, 2.1 s with eight.
constexpr int ThreadsPerCpuForFiles = 4;
constexpr int MaxDefaultThreads = 256;

int JobCount(const TOptions& options, bool filesPerLine)
{
    if (options.Jobs > 0)
        return options.Jobs;
    const int cpus = UsableCpus();
    return filesPerLine ? std::min(cpus * ThreadsPerCpuForFiles, MaxDefaultThreads) : cpus;
}

// A failure escaping a line's work fails that line only.
template <typename TWork>
void Guard(TOutcome& outcome, TWork work)
{
    std::string error;
    if (const TExitStatus status = Guarded(error, work); status != esOk) {
        outcome.Status = status;
        outcome.Error = std::move(error);
    }
}

class TBatch {
public:
    TBatch(const TOptions& options, TFormat format, const TNamePattern& pattern)
        : FOptions(options), FFormat(format), FPattern(pattern), FWorkers(JobCount(options, pattern.HasFields()))
    {
        FOutcomes.resize(ChunkLines);
    }

    // Runs the whole input into per-line files, or into `gathered`.
    void Run(TBatchInput& input, TGatheredOutput* gathered)
    {
        FGathered = gathered;
        TLineReader reader(input.Fd(), input.What());
        const TProgress progress(input.Size());
        std::vector<TBatchLine> lines(ChunkLines);
        std::string inputError;
        for (;;) {
            // From a pipe or a terminal, the lines at hand go ahead rather
            // than wait for a whole chunk.
            std::size_t count = 0, bytes = 0;
            const auto more = [&] {
                return count < ChunkLines && bytes < ChunkBytes && !StopRequested() &&
                       (count == 0 || input.Regular() || reader.Ready());
            };
            try {
                while (more() && reader.Next(lines[count]))
                    bytes += lines[count++].Text.size();
            } catch (const EBatchInput& e) {
                inputError = e.what();
            }
            if (count > 0)
                RunChunk(lines, count);
            progress.Show(FLinesDone, reader.Consumed());
            if (count == 0 || !inputError.empty() || StopRequested())
                break;
        }
        progress.Finish();
        if (!inputError.empty()) {
            Fail(esUsage, inputError);
            FComplete = false;
        }
    }

    // False when the input could not be read to its end.
    bool Complete() const { return FComplete; }
    long long LinesDone() const { return FLinesDone; }
    long long LinesWritten() const { return FWritten; }

    // A failure of the batch as a whole, reported now.
    void Fail(TExitStatus status, const std::string& message)
    {
        PrintError(message);
        Worsen(status);
    }

    TExitStatus Status() const { return FWorst; }

private:
    void RunChunk(std::vector<TBatchLine>& lines, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i)
            Prepare(lines[i], FOutcomes[i]);
        FWorkers.Run(count, [&](std::size_t i) {
            if (StopRequested())
                return;  // left out: neither written nor reported
            TOutcome& outcome = FOutcomes[i];
            if (outcome.Status == esOk)
                Guard(outcome, [&] { FGathered ? MakeRecord(lines[i], outcome) : MakeFile(lines[i], outcome); });
            outcome.Done = true;
        });
        Finish(lines, count);
    }

    // The line's own errors and its name, in line order on this thread.
    void Prepare(TBatchLine& line, TOutcome& outcome)
    {
        outcome = {};
        if (line.Error.empty() && FOptions.Escapes) {
            try {
                line.Text = Unescape(line.Text);
            } catch (const EEscapeError& e) {
                line.Error = e.what();
            }
        }
        if (!line.Error.empty()) {
            outcome.Status = esEncodeFailed;
            outcome.Error = line.Error;
            return;
        }
        if (FGathered)
            return;
        outcome.Name = FPattern.Expand(line.Number, line.Text);
        if (!FPattern.HasText())
            return;  // line numbers never repeat
        if (const long long owner = FNames.Claim(outcome.Name, line.Number)) {
            outcome.Status = esWriteFailed;
            outcome.Error = "the output name '" + outcome.Name + "' is already taken by line " + std::to_string(owner);
        }
    }

    void MakeFile(const TBatchLine& line, TOutcome& outcome)
    {
        TProduced produced = Produce(FOptions, FFormat, line.Text);
        outcome.Status = produced.Status;
        outcome.Error = std::move(produced.Error);
        outcome.Notice = std::move(produced.Notice);
        if (!produced.Verdict.empty())
            outcome.Verdict = PrefixLines(outcome.Name + ": ", produced.Verdict);
        if (outcome.Status == esOk)
            WriteWhole(outcome.Name, produced.Bytes);
    }

    void MakeRecord(const TBatchLine& line, TOutcome& outcome)
    {
        if (FOptions.Matrix) {
            outcome.Status = MakeMatrixRecord(FOptions, FFormat, line.Text, outcome.Record, outcome.Verdict, outcome.Error);
            return;
        }
        std::string text = line.Text;
        outcome.Status = SplitAddOn(FOptions, FFormat, text, outcome.AddOn, outcome.Error);
        if (outcome.Status != esOk)
            return;
        TBarcode barcode = MakeBarcode(FOptions, text);
        std::optional<TEncodedSymbol> symbol;
        outcome.Status = CheckData(FOptions, FFormat, barcode, symbol, outcome.Notice, outcome.Error);
        if (outcome.Status != esOk)
            return;
        std::optional<TPlacedPicture> placed;
        outcome.Status =
            CheckForScan(FOptions, FFormat, *symbol, barcode, outcome.Verdict, outcome.Error, placed, outcome.AddOn);
        if (outcome.Status != esOk)
            return;
        outcome.Record = FGathered->Make(barcode, *symbol, outcome.AddOn, placed);
    }

    // The chunk's records, verdicts and failures, in line order. Stopped
    // midway, only the lines before the first one left out count, so that
    // what is reported is always the batch's beginning.
    void Finish(const std::vector<TBatchLine>& lines, std::size_t count)
    {
        std::size_t done = 0;
        while (done < count && FOutcomes[done].Done)
            ++done;
        for (std::size_t i = 0; i < done; ++i) {
            TOutcome& outcome = FOutcomes[i];
            if (!outcome.Notice.empty())
                PrintError("line " + std::to_string(lines[i].Number) + ": " + outcome.Notice);
            if (FOptions.Verify && !outcome.Verdict.empty())
                PrintVerdict("verify: line " + std::to_string(lines[i].Number) + ": ", outcome.Verdict);
            if (FGathered && outcome.Status == esOk)
                FGathered->Add(std::move(outcome.Record));
            else if (FGathered)
                FGathered->AddFailure(lines[i].Number, outcome.Error);
            FWritten += outcome.Status == esOk;
        }
        for (std::size_t i = 0; i < done; ++i) {
            if (FOutcomes[i].Status != esOk) {
                PrintError("line " + std::to_string(lines[i].Number) + ": " + FOutcomes[i].Error);
                Worsen(FOutcomes[i].Status);
            }
        }
        FLinesDone += static_cast<long long>(done);
        if (FGathered)
            FGathered->Push();
    }

    void Worsen(TExitStatus status)
    {
        // A lost output outweighs a refused text, and a bad input both.
        const auto rank = [](TExitStatus s) { return s == esOk ? 0 : s == esEncodeFailed ? 1 : s == esWriteFailed ? 2 : 3; };
        if (rank(status) > rank(FWorst))
            FWorst = status;
    }

    const TOptions& FOptions;
    TFormat FFormat;
    const TNamePattern& FPattern;
    TGatheredOutput* FGathered = nullptr;
    TWorkers FWorkers;
    TNameWindow FNames;
    std::vector<TOutcome> FOutcomes;
    long long FLinesDone = 0;
    long long FWritten = 0;
    TExitStatus FWorst = esOk;
    bool FComplete = true;
};

}  // namespace

TExitStatus RunBatch(const TOptions& options)
{
    const TFormat format = ResolveFormat(options);
    const TNamePattern pattern(options.Output);
    if (!pattern.HasFields() && (format == TFormat::Svg || format == TFormat::Png))
        throw EUsageError(std::string("a batch of ") + FormatName(format) +
                          " files needs %n or %s in the output name (-o)");
    if (pattern.HasFields())
        CheckFolder(pattern);

    TBatchInput input(options.BatchFile);
    // The gathered output is checked before any line is read: a pipe
    // without a reader or a read-only file fails at once.
    std::unique_ptr<TGatheredOutput> gathered;
    const std::string path = pattern.HasFields() ? std::string() : pattern.Expand(0, {});
    if (!pattern.HasFields()) {
        if (format == TFormat::Pdf)
            gathered = std::make_unique<TPdfOutput>(options, path);
        else
            gathered = std::make_unique<TRecordOutput>(format, path, PictureOptionsOf(options, TFormat::Png, {}));
    }

    TBatch batch(options, format, pattern);
    batch.Run(input, gathered.get());
    if (const int signal = StopRequested())
        batch.Fail(esWriteFailed, std::string("stopped by ") + (signal == SIGINT ? "SIGINT" : "SIGTERM") +
                                      " after line " + std::to_string(batch.LinesDone()) +
                                      "; every output reported is whole");
    if (!gathered)
        return batch.Status();
    try {
        if (!gathered->HoldsBack())
            gathered->Commit();  // what is done goes out
        else if (StopRequested() || !batch.Complete())
            batch.Fail(batch.Status(), "'" + path + "' not written");
        else if (batch.LinesWritten() == 0 && batch.LinesDone() > 0)
            // Failure records only would replace a good file with nothing.
            batch.Fail(esEncodeFailed, "no line could be encoded; '" + path + "' not written");
        else
            gathered->Commit();
    } catch (const EWriteError& e) {
        batch.Fail(esWriteFailed, e.what());
    }
    return batch.Status();
}

}  // namespace qelvo::cli
