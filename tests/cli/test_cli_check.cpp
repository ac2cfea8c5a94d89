// SPDX-License-Identifier: MIT
// -c gives each symbology its standard check character: the exporter
// computes the ones the engine never adds and hands it the whole text, and
// the bars agree module for module with Zint's symbol carrying its check.
#include "Barcode.h"
#include "CliFixture.h"
#include "EngineFixtures.h"
#include "Zint.h"

namespace qelvo::test {
namespace {

struct CheckCase {
    TBarcodeType Typ;
    std::string TypeName;   // the exporter's
    std::string Typed;
    std::string Whole;      // the text the engine is handed: data, check, frame
    std::string ZintType;
    std::vector<std::string> ZintOptions;  // what makes Zint add the same check
    double Ratio = 3;                      // Zint's wide to narrow
    std::string ZintData = {};             // empty: the typed text
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.TypeName << " " << c.Typed; }

// Each whole text is the typed data with its check character named apart.
const CheckCase Cases[] = {
    // GS1's weights 3-1 from the right: 1234567890123 -> 1.
    {bcCode_2_5_interleaved, "ITF", "1234567890123", std::string("1234567890123") + "1", "C25INTER", {"--vers=1"}},
    // An even count with its check is odd: the engine's zero in front, the
    // check unchanged by it.
    {bcCode_2_5_interleaved, "ITF", "12345678", std::string("12345678") + "4", "C25INTER", {"--vers=1"}},
    {bcCode_2_5_industrial, "C25IND", "1234", std::string("1234") + "8", "C25IND", {"--vers=1"}},
    {bcCode_2_5_matrix, "C25MATRIX", "98765", std::string("98765") + "3", "C25STANDARD", {"--vers=1"}},
    // Modulo 16 over the frame too: A(16) 4 0 1 5 6 B(17) = 49 -> 15 '+',
    // before the stop character.
    {bcCodeCodabar, "Codabar", "A40156B", std::string("A40156") + "+" + "B", "CODABAR", {"--vers=1"}, 2},
    // Framed by the engine in A ... B: 16 1 2 3 17 = 39 -> 9.
    {bcCodeCodabar, "Codabar", "123", std::string("123") + "9", "CODABAR", {"--vers=1"}, 2, "A123B"},
};

class StandardCheck : public CliTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(StandardCheck, IsAddedByTheExporterAndAgreesWithZint)
{
    const CheckCase& c = GetParam();
    const std::string ratio = c.Ratio == 3 ? "3" : "2";
    const CliResult r = RunCli({"-f", "lines", "-m", "1", "-r", ratio, "-t", c.TypeName, "-c", c.Typed});
    ASSERT_EQ(r.Status, 0) << r.Err;
    TBarcode whole = Make(c.Typ, c.Whole);
    whole.SetModul(1);
    whole.Ratio = c.Ratio;
    EXPECT_EQ(r.Out, whole.EncodeLines() + "\n");
    EXPECT_EQ(ModuleRows(whole), ZintDump(c.ZintType, c.ZintData.empty() ? c.Typed : c.ZintData, c.ZintOptions));
    // Without -c the typed text alone.
    const CliResult plain = RunCli({"-f", "lines", "-m", "1", "-r", ratio, "-t", c.TypeName, c.Typed});
    TBarcode typed = Make(c.Typ, c.Typed);
    typed.SetModul(1);
    typed.Ratio = c.Ratio;
    EXPECT_EQ(plain.Out, typed.EncodeLines() + "\n");
}

INSTANTIATE_TEST_SUITE_P(Cli, StandardCheck, ::testing::ValuesIn(Cases));

TEST_F(CliTest, CheckMethodNoneAddsNoCheckCharacter)
{
    const CliResult r = RunCli({"-f", "info", "-t", "ITF", "-c", "--check-method", "none", "1234567890123"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_NE(r.Out.find("\"caption\":\"01234567890123\""), std::string::npos) << r.Out;
}

// UPC-E in its 8-digit form: number system, six digits, the check digit of
// the expanded UPC-A (0 123456 -> 01234565, expanded 012345000065).
TEST_F(CliTest, EightDigitUpcEIsTakenAndItsCheckDigitVerified)
{
    const std::string sixDigits = "123456";
    const CliResult taken = RunCli({"-f", "lines", "-t", "UPCE", "0" + sixDigits + "5"});
    ASSERT_EQ(taken.Status, 0) << taken.Err;
    EXPECT_EQ(taken.Out, RunCli({"-f", "lines", "-t", "UPCE", sixDigits}).Out);

    struct Refused {
        std::vector<std::string> Args;
        std::string Err;
    };
    const Refused refused[] = {
        {{"-t", "UPCE", "0" + sixDigits + "6"}, "check digit 6 is wrong, the right one is 5"},
        {{"-t", "UPCE", "1" + sixDigits + "5"}, "number system 1 is not this type's 0"},
        {{"-t", "UPC_E1", "1" + sixDigits + "5"}, "check digit 5 is wrong, the right one is 2"},
    };
    for (const Refused& c : refused) {
        std::vector<std::string> args{"-o", At("x.png")};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.Status, 1) << c.Args.back();
        EXPECT_NE(r.Err.find(c.Err), std::string::npos) << r.Err;
        EXPECT_TRUE(Names(Dir).empty());
    }
    // And a scanner reads the whole 8 digits back.
    const CliResult read = RunCli({"--verify", "-o", At("e.png"), "-t", "UPC_E1", "1" + sixDigits + "2"});
    EXPECT_EQ(read.Status, 0) << read.Err;
    EXPECT_NE(read.Err.find("reads as typed: \"11234562\" (UPC-E)"), std::string::npos) << read.Err;
}

}  // namespace
}  // namespace qelvo::test
