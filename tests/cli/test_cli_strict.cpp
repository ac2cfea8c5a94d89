// SPDX-License-Identifier: MIT
// Strict by default: texts whose symbol would carry other data are refused
// with one line and nothing written; missing EAN/UPC check digits are
// computed; --lenient draws what the engine draws and tells what changed.
#include <filesystem>

#include "Barcode.h"
#include "CliFixture.h"
#include "EngineFixtures.h"

namespace qelvo::test {
namespace {

const std::string Prog = "qelvo-barcode-cli: ";
const std::string NothingWritten = "; nothing written (--lenient writes it as the engine draws it)\n";

struct RefusedCase {
    std::vector<std::string> Args;  // the text last
    int Status;
    std::string Err;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.Args); }

const RefusedCase Refused[] = {
    // A wrong check digit, named with the right one.
    {{"4006381333932"}, 1, "EAN13 '4006381333932': check digit 2 is wrong, the right one is 1"},
    {{"-t", "EAN8", "96385071"}, 1, "EAN8 '96385071': check digit 1 is wrong, the right one is 4"},
    {{"-t", "UPC_E0", "1234560"}, 1,
     "UPC_E0 '1234560': check digit 0 is wrong, the right one is 5; the symbol carries 5"},
    {{"-t", "EAN13", "1234"}, 1, "EAN13 '1234': 9 zeros are put in front; check digit 4 is wrong, the right one is 6"},
    {{"--check-method", "none", "400638133393"}, 1,
     "EAN13 '400638133393': a zero is put in front; check digit 3 is wrong, the right one is 0"},
    // Characters skipped, drawn as spaces, or read as another.
    {{"-t", "Code39", "Ab1"}, 1, "Code39 'Ab1': character 2 'b' is skipped: Code39 cannot carry it"},
    {{"-t", "CodeCodabar", "12x3"}, 1, "Codebar '12x3': character 3 'x' is skipped: Codebar cannot carry it"},
    {{"-t", "Code128A", "a,b"}, 1,
     "Code128A 'a,b': character 1 'a' is drawn as a space: Code128A has no such character; "
     "character 3 'b' is drawn as a space: Code128A has no such character"},
    {{"-t", "EAN128B", "caf\xC3\xA9"}, 1,
     "EAN128B 'caf\\xC3\\xA9': character 4 '\\xC3' is drawn as a space: EAN128B has no such character; "
     "character 5 '\\xA9' is drawn as a space: EAN128B has no such character"},
    {{"-t", "Code93", "A[B"}, 1,
     "Code93 'A[B': character 2 '[' is a shift character: a scanner reads it and the next one as one other "
     "character"},
    {{"-t", "Code39", "abcdef"}, 1,
     "Code39 'abcdef': character 1 'a' is skipped: Code39 cannot carry it; character 2 'b' is skipped: Code39 "
     "cannot carry it; character 3 'c' is skipped: Code39 cannot carry it; character 4 'd' is skipped: Code39 "
     "cannot carry it; and 3 more"},
    // Too many digits.
    {{"-t", "UPC_A", "0123456789057"}, 1, "UPC_A '0123456789057': digit 13 '7' is dropped: UPC_A holds 12"},
    {{"-t", "EAN8", "-c", "123456789"}, 1, "EAN8 '123456789': digits 1 to 2 '12' are dropped: EAN8 holds 7"},
    {{"-t", "UPC Supp5", "1234567"}, 1, "UPC Supp5 '1234567': digits 6 to 7 '67' are dropped: UPC Supp5 holds 5"},
    // Nothing of the text in the symbol.
    {{"-t", "Code128B", ""}, 1, "Code128B '': the symbol carries no data"},
    // Four widths are in proportion only at Ratio 2.
    {{"-t", "Code128B", "-r", "3", "x"}, 2,
     "-r 3 is refused for Code128B: its elements have four widths, in proportion only at 2 (--lenient draws it "
     "anyway)\nTry 'qelvo-barcode-cli --help' for more information.\n"},
    {{"-t", "EAN13", "--ratio=2.5", "4006381333931"}, 2, "-r 2.5 is refused for EAN13"},
    {{"-t", "Code93", "-r", "1", "X"}, 2, "-r 1 is refused for Code93"},
};

class StrictRefuses : public CliTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(StrictRefuses, WithOneLineAndNothingWritten)
{
    const RefusedCase& c = GetParam();
    for (const char* extension : {"png", "svg", "pdf", "json", "txt"}) {
        const std::string out = At(std::string("refused.") + extension);
        std::vector<std::string> args{"-o", out};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.Status, c.Status) << extension;
        if (c.Status == 1)
            EXPECT_EQ(r.Err, Prog + c.Err + NothingWritten) << extension;
        else
            EXPECT_TRUE(r.Err.starts_with(Prog + c.Err)) << r.Err;
        EXPECT_TRUE(Names(Dir).empty()) << extension << ": nothing, not even a temporary file";
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, StrictRefuses, ::testing::ValuesIn(Refused));

// --lenient writes exactly what the engine draws and tells on stderr what
// changed; ratios other than 2 are drawn as asked.
TEST_F(CliTest, LenientDrawsTheEnginesSymbolAndTellsWhatChanged)
{
    for (const RefusedCase& c : Refused) {
        std::vector<std::string> args{"--lenient"};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        const CliResult r = RunCli(args);
        ASSERT_EQ(r.Status, 0) << ::testing::PrintToString(args) << r.Err;
        if (c.Status == 1)
            EXPECT_EQ(r.Err, Prog + "lenient: " + c.Err + "\n");
        else
            EXPECT_EQ(r.Err, "");
    }
    struct Engine {
        std::vector<std::string> Args;
        TBarcodeType Typ;
        std::string Text;
        bool Checksum = false;
        double Ratio = 2.0;
    };
    const Engine drawn[] = {
        {{"4006381333932"}, bcCodeEAN13, "4006381333932"},
        {{"400638133393"}, bcCodeEAN13, "400638133393"},  // padded, not completed
        {{"-t", "Code39", "Ab1"}, bcCode39, "Ab1"},
        {{"-t", "Code128A", "a,b"}, bcCode128A, "a,b"},
        {{"-t", "EAN8", "-c", "123456789"}, bcCodeEAN8, "123456789", true},
        {{"-t", "Code128B", "-r", "3", "x"}, bcCode128B, "x", false, 3.0},
    };
    for (const Engine& e : drawn) {
        std::vector<std::string> args{"--lenient"};
        args.insert(args.end(), e.Args.begin(), e.Args.end());
        TBarcode b = Make(e.Typ, e.Text, e.Checksum);
        b.Ratio = e.Ratio;
        EXPECT_EQ(RunCli(args).Out, b.EncodeLines() + "\n") << ::testing::PrintToString(args);
    }
}

// One digit short of the whole code: the check digit is computed, and a
// decoder reads the completed code.
TEST_F(CliTest, StrictComputesAMissingCheckDigit)
{
    const std::pair<std::vector<std::string>, std::string> completed[] = {
        {{"400638133393"}, "\"4006381333931\" (EAN-13)"},
        {{"-t", "EAN8", "9638507"}, "\"96385074\" (EAN-8)"},
        {{"-t", "UPC_A", "03600029145"}, "\"036000291452\" (UPC-A)"},
        {{"-t", "UPC_E0", "123456"}, "\"01234565\" (UPC-E)"},
        {{"-t", "UPC_E1", " 654321 "}, "\"16543214\" (UPC-E)"},
    };
    for (const auto& [given, read] : completed) {
        std::vector<std::string> args{"--verify", "-o", At("c.png")};
        args.insert(args.end(), given.begin(), given.end());
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.Status, 0) << r.Err;
        // zxing-cpp's verdict, then zbar's reading.
        const std::string verdict = Prog + "verify: " + At("c.png") + ": reads as typed: " + read + "; zbar ";
        EXPECT_EQ(r.Err.substr(0, verdict.size()), verdict);
        // The same symbol as with -c.
        std::vector<std::string> lines(given.begin(), given.end());
        std::vector<std::string> checked = lines;
        checked.insert(checked.begin(), "-c");
        EXPECT_EQ(RunCli(lines).Out, RunCli(checked).Out) << ::testing::PrintToString(given);
    }
    // A whole code with its right check digit is taken as it is; -c wants
    // the data digits alone.
    EXPECT_EQ(RunCli({"4006381333931"}).Out, RunCli({"-c", "400638133393"}).Out);
    const CliResult whole = RunCli({"-c", "4006381333931"});
    EXPECT_EQ(whole.Status, 1);
    EXPECT_EQ(whole.Err, Prog + "EAN13 '4006381333931': -c adds the check digit to 12 digits, this text has 13 "
                                "(without -c a whole code's check digit is verified)\n");
    // Where the engine's length check would speak, the exporter says what is
    // wrong in its own words, in every mode.
    const std::string noCheckDigit = "-c with --check-method none adds no check digit, so the whole code of ";
    const std::pair<std::vector<std::string>, std::string> lengths[] = {
        {{"--lenient", "-c", "4006381333931"}, "EAN13 '4006381333931': -c adds the check digit to 12 digits, "
                                                "this text has 13 (without -c a whole code's check digit is verified)"},
        {{"--check-method", "none", "-c", "400638133393"},
         "EAN13 '400638133393': " + noCheckDigit + "13 digits must be typed, without -c"},
        {{"--lenient", "--check-method", "none", "-c", "400638133393"},
         "EAN13 '400638133393': " + noCheckDigit + "13 digits must be typed, without -c"},
        {{"-t", "EAN8", "--check-method", "none", "-c", "1234567"},
         "EAN8 '1234567': " + noCheckDigit + "8 digits must be typed, without -c"},
        {{"-f", "svg", "-o", "-", "--check-method", "none", "-c", "400638133393"},
         "EAN13 '400638133393': " + noCheckDigit + "13 digits must be typed, without -c"},
    };
    for (const auto& [args, message] : lengths) {
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.Status, 1);
        EXPECT_EQ(r.Err, Prog + message + "\n");
    }
    for (const char* format : {"lines", "pdf"}) {
        const CliResult r = RunCli(CliRun({"--check-method", "none", "-c", "--batch", "-", "-f", format, "-o",
                                           At(std::string("b.") + format)})
                                       .WithInput("400638133393\n"));
        EXPECT_EQ(r.Status, 1);
        EXPECT_EQ(r.Err, Prog + "line 1: EAN13 '400638133393': " + noCheckDigit + "13 digits must be typed, without -c\n" +
                             Prog + "no line could be encoded; '" + At(std::string("b.") + format) + "' not written\n");
    }
    // Zeros in front, check characters and Codabar's frame pass.
    for (const std::vector<std::string>& ok :
         {std::vector<std::string>{"-c", "12345"}, {"-t", "Code39", "-c", "AB1"}, {"-t", "CodeCodabar", "1234"},
          {"-t", "2_5_interleaved", "12345"}, {"-t", "Code128C", "123"}, {"-t", "MSI", "1234"},
          {"-t", "Code39", "-r", "3", "AB"}, {"-t", "Code128B", "-r", "2", "x"}}) {
        const CliResult r = RunCli(ok);
        EXPECT_EQ(r.Status, 0) << ::testing::PrintToString(ok) << r.Err;
        EXPECT_EQ(r.Err, "");
    }
}

// Batches refuse line by line, the gathered PDF included.
TEST_F(CliTest, StrictBatchRefusesLineByLine)
{
    WriteFile(At("codes.txt"), "4006381333932\n400638133393\n\n");
    const std::string wrong = Prog + "line 1: EAN13 '4006381333932': check digit 2 is wrong, the right one is 1" +
                              NothingWritten;
    const std::string empty =
        Prog + "line 3: EAN13 '': 13 zeros are put in front; the symbol carries no data" + NothingWritten;
    const CliResult pdf = RunCli({"--batch", At("codes.txt"), "-o", At("all.pdf")});
    EXPECT_EQ(pdf.Status, 1);
    EXPECT_EQ(pdf.Err, wrong + empty);
    const std::string bytes = ReadFile(At("all.pdf"));
    // A page per line, the refused ones left blank in their places.
    const std::regex page(R"(/Type\s*/Page[^s])");
    EXPECT_EQ(std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), page), std::sregex_iterator()), 3);

    const CliResult files = RunCli({"--batch", At("codes.txt"), "-o", At("%n.svg")});
    EXPECT_EQ(files.Status, 1);
    EXPECT_EQ(files.Err, wrong + empty);
    EXPECT_EQ(Names(Dir), (std::vector<std::string>{"2.svg", "all.pdf", "codes.txt"}));

    const CliResult lenient = RunCli({"--lenient", "--batch", At("codes.txt"), "-f", "lines", "-j", "1"});
    EXPECT_EQ(lenient.Status, 0);
    EXPECT_EQ(std::count(lenient.Out.begin(), lenient.Out.end(), '\n'), 3);
    // Lenient, twelve digits are padded as the engine does, not completed;
    // each notice names its line, in line order.
    EXPECT_EQ(lenient.Err,
              Prog + "line 1: lenient: EAN13 '4006381333932': check digit 2 is wrong, the right one is 1\n" + Prog +
                  "line 2: lenient: EAN13 '400638133393': a zero is put in front; check digit 3 is "
                  "wrong, the right one is 0\n" +
                  Prog + "line 3: lenient: EAN13 '': 13 zeros are put in front; the symbol carries no data\n");
}

}  // namespace
}  // namespace qelvo::test
