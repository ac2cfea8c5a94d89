// SPDX-License-Identifier: MIT
// The encoded symbol as a value: the same as what the component encodes,
// shared between threads, and how many encodings each of the engine's paths
// costs.
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Barcode.h"
#include "RecordingCanvas.h"
#include "Scene.h"
#include "StandardLayout.h"

using namespace qelvo;

namespace {

TBarcode Make(TBarcodeType typ, const std::string& text, bool checksum = false)
{
    TBarcode b;
    b.Typ = typ;
    b.Text = text;
    b.Checksum = checksum;
    b.SetModul(2);
    b.Height = 40;
    b.ShowText = bcoBoth;
    return b;
}

// The encodings `run` costs on this thread.
std::uint64_t Encodings(const std::function<void()>& run)
{
    const std::uint64_t before = EncodingsOnThisThread();
    run();
    return EncodingsOnThisThread() - before;
}

struct Sample {
    TBarcodeType typ;
    std::string text;
    bool checksum;
};

const std::vector<Sample> Samples{
    {bcCodeEAN13, " 400638133393\t", true}, {bcCodeUPC_E0, "123456", false}, {bcCode128C, "12345", false},
    {bcCodeEAN128B, "1234", true},         {bcCode39Extended, "Ab1!", true}, {bcCodeCodabar, "12x3", false},
    {bcCode_2_5_interleaved, "123", false}, {bcCodeUPC_Supp5, "1234567", true}, {bcCodePostNet, "123", false},
};

}  // namespace

// Encode reads the settings only; the component's EncodeLines writes back
// the same Text and Ratio and paints from the same line codes and widths.
TEST(EncodedSymbol, EqualsWhatTheComponentEncodes)
{
    for (const Sample& s : Samples) {
        SCOPED_TRACE(s.text);
        TBarcode b = Make(s.typ, s.text, s.checksum);
        b.Ratio = 1.5;
        const TEncodedSymbol symbol = b.Encode();
        EXPECT_EQ(b.Text, s.text);
        EXPECT_EQ(b.Ratio, 1.5);
        const std::size_t changes = b.Alterations().size();
        EXPECT_EQ(symbol.Alterations().size(), changes);

        const std::string lines = b.EncodeLines();
        EXPECT_EQ(symbol.Lines(), lines);
        EXPECT_EQ(symbol.Settings().Text, b.Text);
        EXPECT_EQ(symbol.Settings().Ratio, b.Ratio);
        EXPECT_EQ(symbol.ModuleWidth(), b.ModuleWidth());
        EXPECT_EQ(symbol.CaptionText(), b.CaptionText());
        EXPECT_EQ(symbol.TypeCaption(), b.TypeCaption());
        EXPECT_EQ(symbol.Width(), b.Width());
    }
}

TEST(EncodedSymbol, EncodeSymbolWritesBackAsEncodeLinesDoes)
{
    TBarcode a = Make(bcCodeEAN13, " 12 34 ");
    a.Ratio = 1.5;
    TBarcode b = a;
    EXPECT_THROW(a.EncodeLines(), Exception);
    EXPECT_THROW(b.EncodeSymbol(), Exception);
    EXPECT_EQ(b.Text, a.Text);  // trimmed, then refused
    EXPECT_EQ(b.Ratio, a.Ratio);

    // "12" and its check digit 3 make three digits: a zero goes in front.
    TBarcode c = Make(bcCodeEAN128C, "12", true);
    const TEncodedSymbol symbol = c.EncodeSymbol();
    EXPECT_EQ(c.Text, "012");
    EXPECT_EQ(c.CaptionText(), "0123");
    EXPECT_EQ(symbol.CaptionText(), "0123");
}

// What the symbol stands for: EAN/UPC's whole number, check digit
// included; the caption for every other symbology.
TEST(EncodedSymbol, DataIsTheNumberTheSymbolStandsFor)
{
    const struct {
        Sample sample;
        std::string data;
    } cases[] = {
        {{bcCodeEAN13, "400638133393", true}, "4006381333931"},
        {{bcCodeEAN13, "4006381333931", false}, "4006381333931"},
        {{bcCodeEAN8, "123456789", true}, "34567890"},  // the last seven and their check digit
        {{bcCodeUPC_A, "01234567890", true}, "012345678905"},
        {{bcCodeUPC_A, "0123456789051", false}, "012345678905"},
        {{bcCodeUPC_E0, "1234569", false}, "01234565"},  // the seventh digit typed is not drawn
        {{bcCodeUPC_E1, "123456", true}, "11234562"},
        {{bcCode39, "Ab1", false}, "Ab1"},
        {{bcCodeEAN128C, "12", true}, "0123"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sample.text);
        EXPECT_EQ(Make(c.sample.typ, c.sample.text, c.sample.checksum).Encode().Data(), c.data);
    }
}

// One value read from many threads, and as many encoding at once, give
// what one thread alone gives; each thread counts only its own encodings.
TEST(EncodedSymbol, SharedAndEncodedAcrossThreads)
{
    std::vector<TEncodedSymbol> alone;
    for (const Sample& s : Samples)
        alone.push_back(Make(s.typ, s.text, s.checksum).Encode());
    const TEncodedSymbol shared = alone.front();

    constexpr int Threads = 4;
    std::vector<int> mismatches(Threads, 0);
    std::vector<std::uint64_t> counted(Threads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 50; ++round)
                for (std::size_t i = 0; i < Samples.size(); ++i) {
                    const TEncodedSymbol mine = Encode(Make(Samples[i].typ, Samples[i].text, Samples[i].checksum));
                    mismatches[t] += mine.Lines() != alone[i].Lines() || mine.Data() != alone[i].Data() ||
                                     mine.Alterations().size() != alone[i].Alterations().size();
                    mismatches[t] += ClassicScene(shared).Items.size() != shared.Lines().size() + 2;
                }
            counted[t] = EncodingsOnThisThread();
        });
    const std::uint64_t here = EncodingsOnThisThread();
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(EncodingsOnThisThread(), here);
    for (int t = 0; t < Threads; ++t) {
        EXPECT_EQ(mismatches[t], 0);
        EXPECT_EQ(counted[t], 50 * Samples.size());
    }
}

// What each of the engine's paths costs: one encoding of the symbol, one
// more for an add-on (a symbol of its own), none for what reads a symbol
// already encoded.
TEST(EncodedSymbol, EachPathEncodesEachSymbolOnce)
{
    TBarcode b = Make(bcCodeUPC_E0, "123456");
    TStandardLayout standard;
    TStandardLayout withAddOn;
    withAddOn.AddOn = "12";
    TBarcode ean = Make(bcCodeEAN13, "400638133393", true);
    const TEncodedSymbol symbol = ean.Encode();
    test::RecordingCanvas canvas;

    const struct {
        const char* path;
        std::function<void()> run;
        std::uint64_t encodings;
    } cases[] = {
        {"PaintTo", [&] { b.PaintTo(canvas); }, 1},
        {"Width", [&] { (void)b.Width(); }, 1},
        {"EncodeLines", [&] { (void)b.EncodeLines(); }, 1},
        {"Alterations", [&] { (void)b.Alterations(); }, 1},
        {"Encode", [&] { (void)b.Encode(); }, 1},
        {"EncodeSymbol", [&] { (void)b.EncodeSymbol(); }, 1},
        {"CaptionText", [&] { (void)b.CaptionText(); }, 0},
        {"standard layout of UPC-E", [&] { (void)standard.Compute(b); }, 1},
        {"standard layout painted", [&] { standard.PaintTo(b, canvas); }, 1},
        {"standard layout with add-on", [&] { (void)withAddOn.Compute(ean); }, 2},
        {"standard layout of a symbol", [&] { (void)standard.Compute(symbol); }, 0},
        {"standard scene of a symbol", [&] { (void)standard.Scene(symbol); }, 0},
        {"add-on scene of a symbol", [&] { (void)withAddOn.Scene(symbol); }, 1},
        {"classic scene painted", [&] { PaintScene(ClassicScene(symbol), canvas); }, 0},
        {"a symbol's report", [&] { (void)symbol.Alterations(); }, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Encodings(c.run), c.encodings) << c.path;
}
