// SPDX-License-Identifier: MIT
// How often the exporter encodes one symbol, counted by the engine's hook:
// once, in the data check, which every format, the read-back's picture and
// the grade then draw from. An add-on is a symbol of its own.
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Batch.h"
#include "CliFixture.h"
#include "DataCheck.h"
#include "EncodedSymbol.h"
#include "Options.h"
#include "Picture.h"
#include "Symbol.h"

namespace qelvo::test {
namespace {

using namespace qelvo::cli;

// The encodings `work` runs on this thread.
template <typename TWork>
std::uint64_t Encodings(TWork work)
{
    const std::uint64_t before = EncodingsOnThisThread();
    work();
    return EncodingsOnThisThread() - before;
}

struct TEncodingCase {
    std::vector<std::string> Args;
    std::uint64_t Encodings;  // the symbol's, and its add-on's
};

const std::vector<TEncodingCase> OneText = {
    {{"-f", "lines", "400638133393"}, 1},
    {{"-f", "info", "400638133393"}, 1},
    {{"-f", "info", "-t", "Code39", "--lenient", "Ab1"}, 1},
    {{"-f", "lines", "-t", "UPC_E0", "123456"}, 1},
    {{"-f", "svg", "400638133393"}, 1},
    {{"-f", "png", "400638133393"}, 1},
    {{"-f", "pdf", "400638133393"}, 1},
    {{"-f", "svg", "-t", "UPC_E0", "123456"}, 1},
    {{"-f", "png", "--bg", "#ffff00", "-t", "Code128B", "Ab1"}, 1},
    {{"-f", "svg", "978014300723+51299"}, 2},
    {{"-f", "png", "--addon", "12", "400638133393"}, 2},
    {{"-f", "pdf", "978014300723+51299"}, 2},
    {{"-f", "svg", "--layout", "classic", "--show", "both", "400638133393"}, 1},
    {{"-f", "png", "--layout", "classic", "-a", "90", "-t", "UPC_E1", "123456"}, 1},
    {{"-f", "pdf", "--layout", "classic", "--show", "code", "-t", "Code128B", "Ab1"}, 1},
    {{"-f", "svg", "--layout", "classic", "-a", "30", "-t", "Code39", "ABC"}, 1},
};

// Each format and layout: one encoding a symbol, and the bytes the drawing
// library's own call gives for the same settings.
TEST(Encodings, OnePerSymbolInEveryFormatAndLayout)
{
    for (const TEncodingCase& c : OneText) {
        SCOPED_TRACE(::testing::PrintToString(c.Args));
        const TOptions options = ParseCommandLine(c.Args);
        const TFormat format = ResolveFormat(options);
        TProduced produced;
        EXPECT_EQ(Encodings([&] { produced = Produce(options, format, options.Text); }), c.Encodings);
        ASSERT_EQ(produced.Status, esOk) << produced.Error;
        if (!IsDrawingFormat(format))
            continue;
        std::string text = options.Text, addOn;
        TakeAddOn(options, text, addOn);
        TBarcode barcode = MakeBarcode(options, text);
        std::optional<TEncodedSymbol> symbol;
        std::string notice, error;
        ASSERT_EQ(CheckData(options, TFormat::Png, barcode, symbol, notice, error), esOk) << error;  // settles the check digit
        EXPECT_EQ(MakePicture(barcode, PictureOptionsOf(options, format, addOn)), produced.Bytes);
        EXPECT_EQ(MakePicture(*symbol, PictureOptionsOf(options, format, addOn)), produced.Bytes);
    }
}

// The read-back's picture and the grade are drawn from the symbol the check
// encoded, not from the settings again.
TEST(Encodings, OnePerSymbolWithTheReadBack)
{
    if (const std::string missing = ScanCheckMissing(); !missing.empty())
        GTEST_SKIP() << missing;
    const std::vector<TEncodingCase> cases = {
        {{"--verify", "-f", "png", "400638133393"}, 1},
        // The symbol and its add-on, laid out once for the read-back's
        // picture and the written one.
        {{"--verify", "-f", "svg", "978014300723+51299"}, 2},
        {{"--verify", "-f", "pdf", "978014300723+51299"}, 2},
        {{"--strict", "-f", "png", "--addon", "12", "-t", "UPCA", "01234567890"}, 2},
        {{"--strict", "-f", "pdf", "-t", "Code128B", "Ab1"}, 1},
        {{"--verify", "-f", "lines", "400638133393"}, 1},
        {{"--verify", "-f", "png", "--layout", "classic", "-a", "90", "400638133393"}, 1},
    };
    for (const TEncodingCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Args));
        const TOptions options = ParseCommandLine(c.Args);
        TProduced produced;
        EXPECT_EQ(Encodings([&] { produced = Produce(options, ResolveFormat(options), options.Text); }), c.Encodings);
        EXPECT_EQ(produced.Status, esOk) << produced.Error;
        EXPECT_FALSE(produced.Verdict.empty());
    }
}

// The read-back module is handed what the symbol must read as and the
// picture, and has no encoder of its own: the counts above are every
// encoding a --verify or --strict run makes.
TEST(Encodings, TheReadBackModuleHasNoEncoder)
{
    const CliResult symbols = RunCli(CliRun({"-C", "--defined-only", QELVO_READBACK_BUILT}).WithProgram(QELVO_NM));
    ASSERT_EQ(symbols.Status, 0) << symbols.Err;
    EXPECT_NE(symbols.Out.find("qelvo::ReadScan("), std::string::npos);
    std::smatch encoder;
    EXPECT_FALSE(std::regex_search(symbols.Out, encoder,
                                   std::regex(R"(qelvo::(Encode\w*\(|TBarcode::|TEncodedSymbol::|TMatrixSymbol::))")))
        << encoder.str();
}

// A batch on one thread: files per line, and the pages and records
// gathered into one output.
TEST_F(CliTest, BatchEncodesEachLineOnce)
{
    const std::vector<std::string> lines = {"400638133393", "978014300723", "012345678905"};
    {
        std::ofstream file(At("codes.txt"));
        for (const std::string& line : lines)
            file << line << '\n';
    }
    const std::vector<std::vector<std::string>> cases = {
        {"-o", At("files/%n.svg")},
        {"-o", At("files/%n.png"), "--layout", "classic"},
        {"-o", At("all.pdf")},
        {"-o", At("all.pdf"), "--addon", "12"},
        {"-o", At("all.pdf"), "--addon", "12", "--verify"},
        {"-o", At("all.txt"), "-f", "lines"},
        {"-o", At("all.info"), "-f", "info"},
    };
    std::filesystem::create_directory(Dir / "files");
    for (std::vector<std::string> args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const bool addOn = std::find(args.begin(), args.end(), "--addon") != args.end();
        if (std::find(args.begin(), args.end(), "--verify") != args.end() && !ScanCheckMissing().empty())
            continue;
        args.insert(args.end(), {"-c", "-j", "1", "--batch", At("codes.txt")});
        const TOptions options = ParseCommandLine(args);
        TExitStatus status = esOk;
        EXPECT_EQ(Encodings([&] { status = RunBatch(options); }), lines.size() * (addOn ? 2 : 1));
        EXPECT_EQ(status, esOk);
    }
}

}  // namespace
}  // namespace qelvo::test
