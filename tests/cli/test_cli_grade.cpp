// SPDX-License-Identifier: MIT
// The verifier's grade of the written picture: told by --verify after the
// decoders' verdict, held by --strict to --min-grade and the application
// checks, so that labels a retail scanner rejects are not written.
#include <filesystem>

#include "CliFixture.h"

namespace qelvo::test {
namespace {

// The line of standard error that holds `what` ("grade " or "application:").
std::string LineWith(const std::string& err, const std::string& what)
{
    const std::size_t at = err.find(": " + what);
    if (at == std::string::npos)
        return {};
    return err.substr(at + 2, err.find('\n', at) - at - 2);
}

struct TRefusedLabel {
    std::vector<std::string> Args;
    std::string Why;  // in the --strict refusal
};

void PrintTo(const TRefusedLabel& c, std::ostream* os) { *os << ::testing::PrintToString(c.Args); }

// Whole, so that --lenient draws the same symbol.
const std::string Ean = "4006381333931";

// Each reads with a decoder on the clean picture, and a scanner rejects it.
const TRefusedLabel Refused[] = {
    {{"--lenient", "--fg", "red"}, "grades 0.0/06/660 (F)"},
    {{"--lenient", "--fg", "yellow"}, "grades 0.0/06/660 (F)"},
    {{"--quiet-zone", "0"}, "grades 0.0/06/660 (F), below --min-grade 1.5: decode F: no bars between two light margins"},
    {{"-H", "2"}, "fails its application checks: bar height 0.49 mm (at least 22.85)"},
    {{"-m", "1", "--xdim", "0.1"}, "fails its application checks: X 0.100 mm (30%, 80% to 200%)"},
    {{"--quiet-zone", "9"}, "decode F: the left quiet zone is narrower than the symbology's"},
    {{"--simulate-print", "203:1"}, "grades 0.0/06/660 (F)"},
    {{"--min-grade", "A", "--simulate-print", "300:0.5"}, "below --min-grade 3.5"},
};

class StrictGrade : public CliTest, public ::testing::WithParamInterface<TRefusedLabel> {};

TEST_P(StrictGrade, RefusesWhatAScannerRejects)
{
    const TRefusedLabel& c = GetParam();
    for (const char* extension : {"png", "svg", "pdf"}) {
        const std::string out = At(std::string("label.") + extension);
        std::vector<std::string> args{"--strict", "-o", out};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        args.push_back(Ean);
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.Status, 1) << extension << ": " << r.Err;
        EXPECT_NE(r.Err.find("--strict: the "), std::string::npos) << r.Err;
        EXPECT_NE(r.Err.find(c.Why), std::string::npos) << r.Err;
        EXPECT_TRUE(Names(Dir).empty()) << extension;
        // The decoders still read the clean picture: the grade, not they, refuses it.
        std::vector<std::string> verify{"--verify", "-o", out};
        verify.insert(verify.end(), c.Args.begin(), c.Args.end());
        verify.push_back(Ean);
        const CliResult told = RunCli(verify);
        EXPECT_EQ(told.Status, 0) << told.Err;
        EXPECT_FALSE(LineWith(told.Err, "grade ").empty()) << told.Err;
        std::filesystem::remove(out);
    }
}

INSTANTIATE_TEST_SUITE_P(Cli, StrictGrade, ::testing::ValuesIn(Refused));

// What grades A reads as typed with both decoders, in every symbology the
// decoders know, and passes --strict.
TEST_F(CliTest, WhatGradesAReadsAsTypedAndPassesStrict)
{
    const std::vector<std::vector<std::string>> labels{
        {Ean},          {"-t", "EAN8", "9638507"},       {"-t", "UPCA", "01234567890"},
        {"-t", "UPCE", "012345"}, {"-t", "Code128B", "Ab1-TEST"},  {"-t", "EAN128B", "(01)12345678901231"},
        {"-t", "Code39", "AB-1"},  {"-t", "Code93", "HELLO"},       {"-t", "ITF", "-c", "1234567890123"},
        {"-t", "Codabar", "A40156B"}, {"978014300723+51299"},
        // ITF-14 in its bearer frame, graded between the frame's sides.
        {"-t", "ITF14", "1234567890123"}, {"-t", "ITF14", "--bearers", "bars", "1234567890123"},
    };
    for (const auto& label : labels) {
        std::vector<std::string> args{"--verify", "--strict", "-o", At("a.png")};
        args.insert(args.end(), label.begin(), label.end());
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.Status, 0) << ::testing::PrintToString(label) << r.Err;
        EXPECT_NE(r.Err.find(": reads as typed: "), std::string::npos) << r.Err;
        EXPECT_NE(r.Err.find("; zbar reads \""), std::string::npos) << r.Err;
        const std::string grade = LineWith(r.Err, "grade ");
        EXPECT_TRUE(grade.starts_with("grade 4.0/06/660 (A): ")) << grade;
        EXPECT_NE(grade.find("decode A; scan lines 4 4 4 4 4 4 4 4 4 4"), std::string::npos) << grade;
        const std::string checks = LineWith(r.Err, "application:");
        EXPECT_EQ(checks.find("FAILS"), std::string::npos) << checks;
    }
}

// The N the format written draws, against the application's range: GS1's
// ITF-14 asks for 2.25 to 3 and gets 2.5 by default, or 3 at -m 1, where
// 2.5 draws 2 pixels in a PNG; the exporter refuses that unless --lenient,
// and then the strict check does. SVG and PDF draw 2.5 exactly.
TEST_F(CliTest, TheRatioThePixelsDrawIsReportedAndChecked)
{
    struct Case {
        std::vector<std::string> Args;
        std::string Shown;  // in the application line, or the refusal
        int Verify, Strict;
        std::string File = "n.png";
    };
    const Case cases[] = {
        {{"-t", "ITF", "-m", "2"}, "N 2.50 drawn (2.25 to 3.00) ok", 0, 0},
        {{"-t", "ITF", "-m", "1"}, "N 3.00 drawn (2.25 to 3.00) ok", 0, 0},
        {{"-t", "ITF", "-m", "1", "-r", "2.5"}, "wide elements 2 times the narrow (-r 2.5 at -m 1), outside the 2.25 to 3 GS1 asks of ITF-14", 1, 1},
        {{"-t", "ITF", "-m", "1", "-r", "2.5", "--lenient"}, "N 2.00 drawn (2.25 to 3.00) FAILS", 0, 1},
        {{"-t", "Code39", "-m", "3", "-r", "2.5"}, "N 2.67 drawn (2.00 to 3.00) ok", 0, 0},
        {{"-t", "ITF", "-m", "1", "-r", "2.5"}, "N 2.50 drawn (2.25 to 3.00) ok", 0, 0, "n.svg"},
        {{"-t", "ITF", "-m", "1", "-r", "2.5"}, "N 2.50 drawn (2.25 to 3.00) ok", 0, 0, "n.pdf"},
        {{"-t", "Code39", "-m", "3", "-r", "2.5"}, "N 2.50 drawn (2.00 to 3.00) ok", 0, 0, "n.svg"},
    };
    for (const Case& c : cases) {
        const std::string text = c.Args[1] == "ITF" ? "12345678901231" : "CODE39";
        for (const std::string mode : {"--verify", "--strict"}) {
            std::vector<std::string> run = c.Args;
            run.insert(run.end(), {mode, "-o", At(c.File), text});
            const CliResult r = RunCli(run);
            EXPECT_EQ(r.Status, mode == "--strict" ? c.Strict : c.Verify) << ::testing::PrintToString(run) << r.Err;
            if (mode == "--verify") {
                const std::string where = c.Verify == 0 ? LineWith(r.Err, "application:") : r.Err;
                EXPECT_NE(where.find(c.Shown), std::string::npos) << r.Err;
            }
        }
    }
}

TEST_F(CliTest, MinGradeAndPrintSimulationAreCheckedOnTheCommandLine)
{
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {"--min-grade", "E"}, {"--min-grade", "4.5"}, {"--min-grade", ""},
             {"--simulate-print", "20"}, {"--simulate-print", "203:x"}, {"--simulate-print", "203:3"}}) {
        std::vector<std::string> args = bad;
        args.push_back(Ean);
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.Status, 2) << ::testing::PrintToString(bad);
        EXPECT_NE(r.Err.find(bad[0] + " takes"), std::string::npos) << r.Err;
    }
    // A lower bar lets the quantised 203-dpi label through.
    const CliResult low = RunCli({"--strict", "--min-grade", "D", "--simulate-print", "203", "-o", At("t.png"),
                                  Ean});
    EXPECT_EQ(low.Status, 0) << low.Err;
    const CliResult told = RunCli({"--verify", "--simulate-print", "203", "-o", At("t.png"), Ean});
    EXPECT_NE(LineWith(told.Err, "grade ").find("(printed at 203 dpi, ink spread 0.00 dots)"), std::string::npos)
        << told.Err;
}

}  // namespace
}  // namespace qelvo::test
