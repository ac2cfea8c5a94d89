// SPDX-License-Identifier: MIT
// --verify and --strict: what a scanner reads of each symbol, and refusing
// every symbol that does not read as typed.
#include <algorithm>
#include <filesystem>

#include "CliFixture.h"

namespace qelvo::test {
namespace {

// Runs the command line tool through the fixture and pins its exit status, its standard error text
// and the files it leaves behind. Each test hands an argument list to RunCli, or a CliRun when
// standard input or the environment matters, and then checks the returned Status, Err and, in
// places, Out. Output names go through At, and Exists or Names(Dir) then tells what was written.
// Expected messages are spelled out in full, so their wording, their order and the closing newline
// are part of what is tested.
bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// Standard error without the grade's and the application checks' lines,
// which test_cli_grade holds to their own figures: the decoders' verdicts.
std::string VerdictsOnly(const std::string& err)
{
    std::string out;
    for (std::size_t at = 0; at < err.size();) {
        const std::size_t end = std::min(err.find('\n', at), err.size());
        const std::string line = err.substr(at, end - at + 1);
        if (line.find(": grade ") == std::string::npos && line.find(": application: ") == std::string::npos &&
            line.find(": grade: not measured") == std::string::npos)
            out += line;
        at = end + 1;
    }
    return out;
}

TEST_F(CliTest, VerifyTellsWhatAScannerReadsOfEachFile)
{
    const CliResult typed = RunCli({"--verify", "-c", "-o", At("ean.png"), "690123456789"});
    ASSERT_EQ(typed.Status, 0) << typed.Err;
    EXPECT_TRUE(Exists(At("ean.png")));
    EXPECT_EQ(VerdictsOnly(typed.Err), "qelvo-barcode-cli: verify: " + At("ean.png") +
                             ": reads as typed: \"6901234567892\" (EAN-13); zbar reads \"6901234567892\" (EAN-13)\n");

    // With --lenient and without --strict an altered text is still written.
    const CliResult other = RunCli({"--lenient", "--verify", "-t", "Code39", "-o", At("c39.svg"), "Ab1"});
    ASSERT_EQ(other.Status, 0) << other.Err;
    EXPECT_TRUE(Exists(At("c39.svg")));
    EXPECT_EQ(VerdictsOnly(other.Err), "qelvo-barcode-cli: lenient: Code39 'Ab1': character 2 'b' is skipped: Code39 cannot carry it\n"
                         "qelvo-barcode-cli: verify: " + At("c39.svg") +
                             ": reads as other data: \"A1\" (Code39), not \"Ab1\"; zbar reads \"A1\" (CODE-39)\n");

    const CliResult none = RunCli({"--verify", "-t", "PostNet", "90210"});
    ASSERT_EQ(none.Status, 0) << none.Err;
    EXPECT_FALSE(none.Out.empty());  // the line codes, on standard output
    EXPECT_EQ(VerdictsOnly(none.Err), "qelvo-barcode-cli: verify: standard output: no decoder reads PostNet here: not verified\n");
}

// zbar reads the same picture in process, and says what it reads even where
// zxing-cpp's verdict differs: a caption over interleaved 2 of 5 misleads
// one decoder and not the other, a slanted symbol neither.
TEST_F(CliTest, VerifyReportsZbarsReadingToo)
{
    const struct {
        std::vector<std::string> Args;
        const char* Verdict;
    } cases[] = {
        {{"--layout", "classic", "-t", "Code_2_5_interleaved", "-m", "2", "--show", "both", "12345670"},
         "reads as other data: \"345670\" (ITF), not \"12345670\"; zbar reads \"12345670\" (I2/5)"},
        {{"-t", "UPC_A", "-c", "01234567890"}, "reads as typed: \"012345678905\" (UPC-A); zbar reads \"012345678905\" (UPC-A)"},
        {{"-t", "Code39Extended", "Ab1"}, "reads as typed: \"Ab1\" (Code39); zbar reads \"A+B1\" (CODE-39)"},
        {{"-c", "400638133393+12345"},
         "reads as typed: \"4006381333931\" (EAN-13); zbar reads \"4006381333931\" (EAN-13), \"12345\" (EAN-5)"},
        {{"--layout", "classic", "-a", "30", "-c", "690123456789"}, "does not read: a scanner finds no EAN13 symbol; zbar finds no symbol"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"--verify", "-o", At("z.png")};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.Status, 0) << ::testing::PrintToString(args);
        EXPECT_EQ(VerdictsOnly(r.Err), "qelvo-barcode-cli: verify: " + At("z.png") + ": " + c.Verdict + "\n");
    }
    // A run without the check never loads zbar.
    const CliResult plain = RunCli(CliRun({"-o", At("p.png"), "-c", "690123456789"}).WithEnv("LD_DEBUG=libs"));
    EXPECT_EQ(plain.Err.find("libzbar"), std::string::npos);
}

// The read-back is a module loaded only when asked: a label without the
// check binds nothing of zxing-cpp, and a program whose module is missing
// says so once, writes nothing and still makes every other label.
TEST_F(CliTest, ReadBackIsLoadedOnlyWhenAskedAndMissingItIsTold)
{
    for (const char* name : {"p.svg", "p.png", "p.pdf"}) {
        const CliResult plain = RunCli(CliRun({"-c", "--show", "code", "-o", At(name), "690123456789"}).WithEnv("LD_DEBUG=libs"));
        EXPECT_EQ(plain.Status, 0) << name;
        EXPECT_EQ(plain.Err.find("libZXing"), std::string::npos) << name;
        EXPECT_EQ(plain.Err.find("readback"), std::string::npos) << name;
    }
    const CliResult verified = RunCli(CliRun({"--verify", "-c", "-o", At("v.png"), "690123456789"}).WithEnv("LD_DEBUG=libs"));
    EXPECT_EQ(verified.Status, 0);
    EXPECT_NE(verified.Err.find("readback.so"), std::string::npos);
    EXPECT_NE(verified.Err.find("libZXing"), std::string::npos);

    // The program that loads it (the dynamically linked twin of the one
    // linked whole) in a folder with no module where it looks.
    const std::filesystem::path alone = Dir / "bin" / "qelvo-barcode-cli";
    std::filesystem::create_directories(alone.parent_path());
    std::filesystem::copy_file(QELVO_TWIN_PATH, alone);
    if (std::filesystem::exists(QELVO_READBACK_INSTALLED))
        GTEST_SKIP() << "a read-back module is installed at " << QELVO_READBACK_INSTALLED;
    for (const char* check : {"--verify", "--strict"}) {
        WriteFile(At("codes.txt"), "690123456789\n400638133393\n");
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{check, "-c", "-o", At("m.png"), "690123456789"},
              std::vector<std::string>{check, "-c", "--batch", At("codes.txt"), "-o", At("m%n.svg")}}) {
            const CliResult missing = RunCli(CliRun(args).WithProgram(alone.string()));
            EXPECT_EQ(missing.Status, 2) << check;
            EXPECT_EQ(missing.Err.rfind("qelvo-barcode-cli: --verify and --strict need the read-back module, which is not "
                                        "installed (looked for ", 0), 0) << missing.Err;
            EXPECT_EQ(std::count(missing.Err.begin(), missing.Err.end(), '\n'), 1) << missing.Err;
        }
        EXPECT_EQ(Names(Dir), (std::vector<std::string>{"bin", "codes.txt", "p.pdf", "p.png", "p.svg", "v.png"}));
    }
    const CliResult unchecked = RunCli(CliRun({"-c", "-o", At("u.png"), "690123456789"}).WithProgram(alone.string()));
    EXPECT_EQ(unchecked.Status, 0) << unchecked.Err;
    EXPECT_TRUE(Exists(At("u.png")));
}

// Each refusal: an altered text, a wrong typed check digit, no decoder.
// --lenient lets the altered texts past the data check to the scanner.
TEST_F(CliTest, StrictRefusesAnythingButReadsAsTypedAndWritesNothing)
{
    // Notice is the text expected after the lenient prefix, ahead of the refusal; empty means that
    // no such line is printed.
    struct Refused {
        std::vector<std::string> Args;
        const char* Verdict;
        std::string Notice = {};
    };
    // In the UPC_A row 60 + 25 = 85 calls for check digit 5, and the symbol carries 5 in place of
    // the typed 0. In the EAN13 row 26 + 66 = 92 calls for 8, but there no symbol is found, so the
    // verdict differs.
    const Refused refused[] = {
        {{"-t", "Code39", "Ab1"}, "reads as other data: \"A1\" (Code39), not \"Ab1\"",
         "Code39 'Ab1': character 2 'b' is skipped: Code39 cannot carry it"},
        {{"-t", "Code128A", "lo"}, "reads as other data: \"  \" (Code128), not \"lo\"",
         "Code128A 'lo': character 1 'l' is drawn as a space: Code128A has no such character; "
         "character 2 'o' is drawn as a space: Code128A has no such character"},
        {{"-t", "UPC_A", "-c", "012345678900"}, "reads as other data: \"012345678905\" (UPC-A), not \"012345678900\"",
         "UPC_A '012345678900': check digit 0 is wrong, the right one is 5; the symbol carries 5"},
        {{"1234567890127"}, "does not read: a scanner finds no EAN13 symbol",
         "EAN13 '1234567890127': check digit 7 is wrong, the right one is 8"},
        {{"-t", "PostNet", "90210"}, "no decoder reads PostNet here: not verified"},
    };
    for (const char* extension : {"png", "svg", "pdf", "json"}) {
        for (const Refused& r : refused) {
            const std::string out = At(std::string("refused.") + extension);
            std::vector<std::string> args{"--lenient", "--strict", "-o", out};
            args.insert(args.end(), r.Args.begin(), r.Args.end());
            SCOPED_TRACE(::testing::PrintToString(args));
            const CliResult result = RunCli(args);
            EXPECT_EQ(result.Status, 1);
            const std::string notice = r.Notice.empty() ? "" : "qelvo-barcode-cli: lenient: " + r.Notice + "\n";
            // Without --verify the refusal has no zbar clause.
            EXPECT_EQ(result.Err, notice + "qelvo-barcode-cli: --strict: the symbol " + r.Verdict +
                                      "; nothing written\n");
            EXPECT_FALSE(Exists(out));
            // The 20 runs, four formats by five rows, share Dir, so a file left under any name by
            // one of them shows here and in the runs after it.
            EXPECT_EQ(Names(Dir), std::vector<std::string>{}) << "no temporary file left behind";
        }
    }
    // The counterpart that passes: the file is written and standard error stays empty, as no
    // --verify asks for a report.
    const CliResult written = RunCli({"--strict", "-t", "Code39", "-o", At("ok.png"), "AB1"});
    EXPECT_EQ(written.Status, 0) << written.Err;
    EXPECT_EQ(written.Err, "");
    EXPECT_TRUE(Exists(At("ok.png")));
}

TEST_F(CliTest, StrictBatchWritesOnlyTheLinesThatReadAsTyped)
{
    const CliResult files = RunCli(CliRun({"--lenient", "--strict", "--verify", "-t", "Code39", "--batch", "-", "-o",
                                           At("line-%n.png")})
                                       .WithInput("AB1\nAb1\nCODE 39\n"));
    EXPECT_EQ(files.Status, 1);
    EXPECT_EQ(Names(Dir), (std::vector<std::string>{"line-1.png", "line-3.png"}));
    EXPECT_EQ(VerdictsOnly(files.Err),
              "qelvo-barcode-cli: verify: line 1: " + At("line-1.png") + ": reads as typed: \"AB1\" (Code39); zbar reads \"AB1\" (CODE-39)\n"
              "qelvo-barcode-cli: line 2: lenient: Code39 'Ab1': character 2 'b' is skipped: Code39 cannot carry it\n"
              "qelvo-barcode-cli: verify: line 2: " + At("line-2.png") +
                  ": reads as other data: \"A1\" (Code39), not \"Ab1\"; zbar reads \"A1\" (CODE-39)\n"
              "qelvo-barcode-cli: verify: line 3: " + At("line-3.png") + ": reads as typed: \"CODE 39\" (Code39); zbar reads \"CODE 39\" (CODE-39)\n"
              "qelvo-barcode-cli: line 2: --strict: the symbol reads as other data: \"A1\" (Code39), not \"Ab1\"; "
              "nothing written\n");

    // Gathered outputs say in the refused line's place why it is missing.
    const CliResult lines = RunCli(CliRun({"--lenient", "--strict", "-t", "Code39", "--batch", "-"}).WithInput("AB1\nAb1\n"));
    EXPECT_EQ(lines.Status, 1);
    EXPECT_EQ(std::count(lines.Out.begin(), lines.Out.end(), '\n'), 2);
    EXPECT_NE(lines.Out.find("\n! --strict: the symbol reads as other data"), std::string::npos) << lines.Out;
    const CliResult pdf = RunCli(CliRun({"--strict", "-t", "Code39", "--batch", "-", "-o", At("all.pdf")})
                                     .WithInput("Ab1\nab\n"));
    EXPECT_EQ(pdf.Status, 1);
    EXPECT_FALSE(Exists(At("all.pdf")));
}

}  // namespace
}  // namespace qelvo::test
