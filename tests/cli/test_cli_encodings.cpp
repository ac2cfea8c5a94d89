// SPDX-License-Identifier: MIT
// How often the exporter encodes one symbol, counted by the engine's hook:
// once for the data check, which the text formats then write from, and
// nothing more than the drawing library's own encodings for a picture.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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

TEST(Encodings, OncePerSymbolBesidesTheDrawingLibrarysOwn)
{
    const std::vector<std::vector<std::string>> cases = {
        {"-f", "lines", "400638133393"},
        {"-f", "info", "400638133393"},
        {"-f", "info", "-t", "Code39", "--lenient", "Ab1"},
        {"-f", "lines", "-t", "UPC_E0", "123456"},
        {"-f", "svg", "400638133393"},
        {"-f", "png", "400638133393"},
        {"-f", "pdf", "400638133393"},
        {"-f", "svg", "-t", "UPC_E0", "123456"},
        {"-f", "svg", "978014300723+51299"},
        {"-f", "svg", "--layout", "classic", "--show", "both", "400638133393"},
        {"-f", "png", "--layout", "classic", "-a", "90", "-t", "UPC_E1", "123456"},
        {"-f", "pdf", "--layout", "classic", "--show", "code", "-t", "Code128B", "Ab1"},
    };
    for (const auto& args : cases) {
        const TOptions options = ParseCommandLine(args);
        const TFormat format = ResolveFormat(options);
        TProduced produced;
        const std::uint64_t exporter = Encodings([&] { produced = Produce(options, format, options.Text); });
        ASSERT_EQ(produced.Status, esOk) << produced.Error;
        std::uint64_t drawing = 0;
        if (IsDrawingFormat(format)) {
            // The same picture from the drawing library alone.
            std::string text = options.Text, addOn;
            TakeAddOn(options, text, addOn);
            TBarcode barcode = MakeBarcode(options, text);
            std::optional<TEncodedSymbol> symbol;
            std::string notice, error;
            ASSERT_EQ(CheckData(options, barcode, symbol, notice, error), esOk) << error;  // settles the check digit
            std::string picture;
            drawing = Encodings([&] { picture = MakePicture(barcode, PictureOptionsOf(options, format, addOn)); });
            EXPECT_EQ(picture, produced.Bytes) << ::testing::PrintToString(args);
        }
        EXPECT_EQ(exporter, 1 + drawing) << ::testing::PrintToString(args);
    }
}

}  // namespace
}  // namespace qelvo::test
