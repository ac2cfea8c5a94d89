// SPDX-License-Identifier: MIT
// Codabar: the worked examples, a text's own start and stop characters,
// skipped characters, and zxing reading the symbols back.
#include <gtest/gtest.h>

#include "Barcode.h"
#include "Decoding.h"
#include "EngineFixtures.h"
#include "Rendering.h"

using namespace qelvo;

namespace {

// Fixes the type to Codabar so that the tables hold only texts and line strings. Checksum stays
// off unless a test passes true.
std::string Encode(const std::string& text, bool checksum = false)
{
    return test::Encode(bcCodeCodabar, text, checksum);
}

}  // namespace

TEST(Codabar, WorkedExamplesAndEdgeCases)
{
    struct Case {
        const char* text;
        const char* lines;
    };
    // Codes 5 and 6 are narrow and wide bars, 0 and 1 narrow and wide spaces. Each character takes
    // seven codes, and a 0 gap parts it from the next. Empty text gives start A, the gap and stop
    // B: 5061515, 0, 5151506. "AB" gives the same string, since the typed pair replaces the
    // default one and leaves no data.
    const Case table[] = {
        {"", "506151505151506"},
        {"1", "50615150505061505151506"},
        {"123", "506151505050615050515060615050505151506"},
        // Typed start and stop frame the data themselves.
        {"A12B", "5061515050506150505150605151506"},
        {"C10D", "5051516050506150505051605051615"},
        {"AB", "506151505151506"},
    };
    for (const Case& c : table) {
        EXPECT_EQ(Encode(c.text), c.lines) << c.text;
        // Checksum must make no difference for this type, so the same string is expected with it
        // on.
        EXPECT_EQ(Encode(c.text, true), c.lines) << c.text;
    }
}

TEST(Codabar, SkippedCharactersAddNothing)
{
    struct Case {
        const char* text;
        const char* sameAs;
    };
    const Case table[] = {
        {"12x3", "123"},
        {"a1", "1"},
        {" 1 ", "1"},
        {"a1b", "1"},       // lower case is not a start or stop either
        {"1A2", "12"},      // start/stop letters inside the data
        {"A1", "1"},        // only a pair at both ends counts
        {"1B", "1"},
        {"A", ""},          // one character is no pair
        {"A1C2D3B", "A123B"},
        {"\x80\xff\t1", "1"},
    };
    // Both sides go through the encoder, so a row proves only that two texts draw alike. The
    // literal strings in the other tests pin down the patterns.
    for (const Case& c : table)
        EXPECT_EQ(Encode(c.text), Encode(c.sameAs)) << c.text;
}

TEST(Codabar, EveryDataCharacterHasItsPattern)
{
    // Each character between the default start and stop, with its gap.
    const char* patterns[] = {"5050615", "5051506", "6150505", "5060515", "6050515",
                              "5150506", "5150605", "5160505", "6051505", "5050516",
                              "5051605", "5061505", "6050606", "6060506", "6060605",
                              "5060606"};
    // Must stay in the order of the patterns, because one index picks from both. The digits, "-"
    // and "$" have one wide bar and one wide space; the last four have three wide bars.
    const std::string characters = "1234567890-$:/.+";
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const std::string lines = Encode(characters.substr(i, 1));
        EXPECT_EQ(lines, std::string("50615150") + patterns[i] + "0" + "5151506") << characters[i];
    }
}

TEST(Codabar, TextIsNotTrimmedOrChanged)
{
    // Skipping happens in the line codes only: after encoding, Text and the caption must still
    // hold the outer spaces.
    TBarcode b = test::Make(bcCodeCodabar, " A12B ");
    b.EncodeLines();
    EXPECT_EQ(b.Text, " A12B ");
    EXPECT_EQ(b.CaptionText(), " A12B ");
}

TEST(CodabarDecode, ZxingReadsDataWithTheDefaultOrTheTypedStartAndStop)
{
    struct Case {
        const char* typed;
        const char* withStartStop;
        const char* data;
    };
    const Case table[] = {
        {"1234", "A1234B", "1234"},
        {"40156", "A40156B", "40156"},
        {"A40156B", "A40156B", "40156"},
        {"C40156D", "C40156D", "40156"},
        {"D12-34$B", "D12-34$B", "12-34$"},
        {"B:/.+5C", "B:/.+5C", ":/.+5"},
        {"12x3", "A123B", "123"},
        {"1A2B3", "A123B", "123"},
    };
    for (const Case& c : table) {
        for (const int modul : {1, 2, 3}) {
            TBarcode b = test::Make(bcCodeCodabar, c.typed);
            b.SetModul(modul);
            const QImage image = test::RenderSymbol(b);
            // The same image is read twice: here the start and stop characters are returned with
            // the data, below they are stripped. That shows which frame was drawn, default or
            // typed.
            const auto framed = test::Decode(image, {.Formats = "Codabar", .CodabarStartEnd = true});
            ASSERT_TRUE(framed.Found) << c.typed << " modul " << modul;
            EXPECT_EQ(framed.Format, "Codabar");
            EXPECT_EQ(framed.Text, c.withStartStop) << c.typed;
            const auto bare = test::Decode(image, {.Formats = "Codabar"});
            ASSERT_TRUE(bare.Found) << c.typed << " modul " << modul;
            EXPECT_EQ(bare.Text, c.data) << c.typed;
        }
    }
}
