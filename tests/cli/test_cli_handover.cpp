// SPDX-License-Identifier: MIT
// The exporter linked whole hands what needs a shared library (the matrix
// symbols, the read-back) to its dynamically linked twin: a user sees the
// twin's own bytes, messages and statuses, and a clear refusal when the
// twin is missing.
#include <filesystem>
#include <optional>

#include "CliFixture.h"
#include "HandOver.h"
#include "Options.h"

namespace qelvo::test {
namespace {

using cli::TTwinNeed;

bool Linked(const std::string& a, const std::string& b)
{
    return std::filesystem::equivalent(std::filesystem::path(a), std::filesystem::path(b));
}

TEST(HandOver, OneTableSaysWhatNeedsTheTwin)
{
    const struct {
        std::vector<std::string> Args;
        std::optional<TTwinNeed> Need;
    } cases[] = {
        {{"-c", "400638133393"}, std::nullopt},
        {{"-f", "info", "-o", "x.pdf", "--layout", "classic", "-a", "30", "400638133393"}, std::nullopt},
        {{"--batch", "codes.txt", "-o", "%n.png"}, std::nullopt},
        {{"-t", "QRCODE", "hello"}, TTwinNeed::MatrixSymbols},
        {{"-f", "info", "-t", "DATAMATRIX", "--square", "hello"}, TTwinNeed::MatrixSymbols},
        {{"-t", "AZTEC", "--batch", "codes.txt", "-o", "all.pdf"}, TTwinNeed::MatrixSymbols},
        {{"--verify", "-o", "x.svg", "400638133393"}, TTwinNeed::ReadBack},
        {{"--strict", "--batch", "codes.txt", "-o", "%n.png"}, TTwinNeed::ReadBack},
        {{"--verify", "-t", "QRCODE", "hello"}, TTwinNeed::MatrixSymbols},
        {{"--verify", "--help"}, std::nullopt},
        {{"-t", "QRCODE", "--version"}, std::nullopt},
        {{"--strict", "--types"}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cli::TwinNeedOf(cli::ParseCommandLine(c.Args)), c.Need) << ::testing::PrintToString(c.Args);
}

// What the exporter a user gets writes and says is what the twin writes and
// says when run itself: files, standard output and error, exit status.
TEST_F(CliTest, HandedOverRunsAreTheTwinsOwn)
{
    if (Linked(QELVO_CLI_PATH, QELVO_TWIN_PATH))
        GTEST_SKIP() << "this build's exporter is linked dynamically: nothing is handed over";
    WriteFile(At("codes.txt"), "400638133393\n12a\n978014300723\n");
    // "@NAME" is a file in the run's own folder, "CODES" the batch.
    const std::vector<std::vector<std::string>> runs = {
        {"-t", "QRCODE", "-o", "@q.png", "Qelvo 2-D"},
        {"-t", "DATAMATRIX", "-f", "info", "--square", "hello"},
        {"-t", "PDF417", "--cols", "3", "-f", "lines", "hello"},
        {"-t", "QRCODE", "--verify", "-o", "@qv.svg", "https://qelvo.org/"},
        {"-t", "QRCODE", "--ecc", "Z", "hello"},
        {"-t", "QRCODE", "-c", "hello"},
        {"-t", "AZTEC", "--batch", "CODES", "-o", "@aztec.pdf"},
        {"--verify", "-c", "-o", "@v.pdf", "400638133393"},
        {"--strict", "-t", "Code39", "-o", "@s.png", "Ab1"},
        {"--verify", "-c", "--batch", "CODES", "-o", "@%n.svg"},
        {"--strict", "-c", "-f", "lines", "400638133393"},
    };
    for (const std::vector<std::string>& args : runs) {
        SCOPED_TRACE(::testing::PrintToString(args));
        CliResult results[2];
        std::vector<std::string> files[2];
        const char* programs[2] = {QELVO_CLI_PATH, QELVO_TWIN_PATH};
        for (int i = 0; i < 2; ++i) {
            const std::filesystem::path folder = Dir / (i == 0 ? "whole" : "twin");
            std::filesystem::create_directory(folder);
            std::vector<std::string> inFolder;
            for (const std::string& a : args)
                inFolder.push_back(a == "CODES" ? At("codes.txt") : a[0] == '@' ? (folder / a.substr(1)).string() : a);
            results[i] = RunCli(CliRun(inFolder).WithProgram(programs[i]));
            for (const std::string& name : Names(folder))
                files[i].push_back(name + ":" + ReadFile((folder / name).string()));
            std::filesystem::remove_all(folder);
        }
        EXPECT_EQ(results[0].Status, results[1].Status);
        EXPECT_EQ(results[0].Out, results[1].Out);
        // The folders differ in name only.
        std::string err = results[0].Err;
        for (std::size_t at; (at = err.find("/whole/")) != std::string::npos;)
            err.replace(at, 7, "/twin/");
        EXPECT_EQ(err, results[1].Err);
        EXPECT_EQ(files[0], files[1]);
        EXPECT_FALSE(files[0].empty() && results[0].Out.empty() && results[0].Status == 0);
    }
}

// Without its twin the exporter linked whole refuses what needs it, once,
// before any work, and still makes every other label.
TEST_F(CliTest, AMissingTwinIsToldAndNothingIsWritten)
{
    if (Linked(QELVO_CLI_PATH, QELVO_TWIN_PATH))
        GTEST_SKIP() << "this build's exporter is linked dynamically: it has no twin";
    if (std::filesystem::exists(QELVO_TWIN_INSTALLED))
        GTEST_SKIP() << "a twin is installed at " << QELVO_TWIN_INSTALLED;
    const std::filesystem::path alone = Dir / "bin" / "qelvo-barcode-cli";
    std::filesystem::create_directories(alone.parent_path());
    std::filesystem::copy_file(QELVO_CLI_PATH, alone);
    WriteFile(At("codes.txt"), "400638133393\n");
    const struct {
        std::vector<std::string> Args;
        std::string Need;
    } cases[] = {
        {{"-t", "QRCODE", "-o", At("q.png"), "hello"}, "the matrix symbologies (libzint)"},
        {{"-t", "DATAMATRIX", "--batch", At("codes.txt"), "-o", At("%n.svg")}, "the matrix symbologies (libzint)"},
        {{"--verify", "-c", "-o", At("v.png"), "400638133393"}, "--verify and --strict (the read-back module)"},
        {{"--strict", "--batch", At("codes.txt"), "-o", At("%n.png")}, "--verify and --strict (the read-back module)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Args));
        const CliResult r = RunCli(CliRun(c.Args).WithProgram(alone.string()));
        EXPECT_EQ(r.Status, 2);
        const std::string told = "qelvo-barcode-cli: " + c.Need +
                                 " need the dynamically linked exporter, which is not installed (looked for " +
                                 Dir.string() + "/lib/";
        EXPECT_EQ(r.Err.substr(0, told.size()), told);
        EXPECT_TRUE(r.Err.ends_with(std::string("/qelvo/qelvo-barcode-cli, ") + QELVO_TWIN_INSTALLED + ")\n")) << r.Err;
        EXPECT_TRUE(r.Out.empty());
    }
    EXPECT_EQ(Names(Dir), (std::vector<std::string>{"bin", "codes.txt"}));
    const CliResult plain = RunCli(CliRun({"-c", "-o", At("p.png"), "400638133393"}).WithProgram(alone.string()));
    EXPECT_EQ(plain.Status, 0) << plain.Err;
    EXPECT_EQ(Names(Dir), (std::vector<std::string>{"bin", "codes.txt", "p.png"}));
}

}  // namespace
}  // namespace qelvo::test
