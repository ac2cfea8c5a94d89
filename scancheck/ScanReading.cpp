// SPDX-License-Identifier: MIT
// zxing-cpp's reading of a picture against what the symbol must carry;
// nothing of the engine, so that the exporter's read-back module links none.
#define ZX_USE_UTF8 1
#include "ScanCheck.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include <ZXing/ReadBarcode.h>

namespace qelvo {

namespace {

ZXing::DecodeHints HintsFor(const TScanExpectation& expected, bool thorough)
{
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormatsFromString(expected.Format));
    hints.setTryHarder(thorough);
    hints.setTryRotate(thorough);
    hints.setTryDownscale(thorough);
    hints.setTryCode39ExtendedMode(expected.Code39Extended);
    hints.setValidateCode39CheckSum(expected.Code39CheckSum);
    hints.setReturnCodabarStartEnd(expected.CodabarStartEnd);
    hints.setEanAddOnSymbol(ZXing::EanAddOnSymbol::Ignore);
    return hints;
}

TScanResult Judge(const TScanExpectation& expected, const ZXing::Result& read)
{
    TScanResult result;
    result.Expected = expected.Expected;
    if (!read.isValid()) {
        result.Outcome = TScanOutcome::DoesNotRead;
        return result;
    }
    const std::string& decoded = read.text();
    // The start and stop the component puts around the text are framing,
    // not data.
    result.Read = expected.Framed && decoded.size() >= 2 ? decoded.substr(1, decoded.size() - 2) : decoded;
    result.Format = ZXing::ToString(read.format());
    result.SymbologyId = read.symbologyIdentifier();
    const bool rightKind = expected.SymbologyId.empty() || result.SymbologyId == expected.SymbologyId;
    result.Outcome = rightKind && result.Read == result.Expected ? TScanOutcome::ReadsAsTyped
                                                                 : TScanOutcome::ReadsAsOther;
    return result;
}

bool Usable(const TGrayImage& image)
{
    return image.Pixels && image.Width > 0 && image.Height > 0 && image.Stride >= image.Width;
}

}  // namespace

TScanResult ReadScanOnce(const TScanExpectation& expected, const TGrayImage& image)
{
    if (expected.Format.empty()) {
        TScanResult result;
        result.Expected = expected.Expected;
        return result;
    }
    if (!Usable(image))
        return Judge(expected, ZXing::Result());
    const ZXing::ImageView view(image.Pixels, image.Width, image.Height, ZXing::ImageFormat::Lum, image.Stride);
    return Judge(expected, ZXing::ReadBarcode(view, HintsFor(expected, false)));
}

TScanResult ReadScan(const TScanExpectation& expected, const TGrayImage& image)
{
    if (expected.Format.empty() || !Usable(image))
        return ReadScanOnce(expected, image);
    const ZXing::ImageView view(image.Pixels, image.Width, image.Height, ZXing::ImageFormat::Lum, image.Stride);
    std::optional<TScanResult> typedReading;
    // Judges one reading: the first that carries other data decides.
    const auto weigh = [&](const ZXing::Result& read) {
        if (!read.isValid())
            return false;
        TScanResult result = Judge(expected, read);
        if (result.Outcome == TScanOutcome::ReadsAsOther) {
            typedReading = std::move(result);
            return true;
        }
        if (!typedReading)
            typedReading = std::move(result);
        return false;
    };
    // The whole picture, turned and looked at hard: what a scanner finds.
    if (weigh(ZXing::ReadBarcode(view, HintsFor(expected, true))))
        return *typedReading;
    // Then line by line, across and down: a caption over part of the bars
    // can make some scan lines read other data, and one such line is enough
    // to mislead. A line like the one before reads the same and is skipped.
    // (zxing-cpp 1.4's own search for several symbols aborts on some
    // pictures, so it is not asked for.)
    ZXing::DecodeHints line = HintsFor(expected, true);
    line.setTryRotate(false);
    line.setTryDownscale(false);
    line.setMinLineCount(1);
    const auto pixel = [&](int x, int y) { return image.Pixels[std::size_t(y) * std::size_t(image.Stride) + std::size_t(x)]; };
    const auto sameRow = [&](int a, int b) {
        return std::memcmp(image.Pixels + std::size_t(a) * std::size_t(image.Stride),
                           image.Pixels + std::size_t(b) * std::size_t(image.Stride), std::size_t(image.Width)) == 0;
    };
    const auto sameColumn = [&](int a, int b) {
        for (int y = 0; y < image.Height; ++y)
            if (pixel(a, y) != pixel(b, y))
                return false;
        return true;
    };
    // Very large pictures are sampled: a scanner's line is never a pixel wide.
    constexpr int MaxLines = 512;
    for (int y = 0, last = -1; y < image.Height; y += std::max(1, image.Height / MaxLines)) {
        if (last >= 0 && sameRow(y, last))
            continue;
        last = y;
        if (weigh(ZXing::ReadBarcode(view.cropped(0, y, image.Width, 1), line)))
            return *typedReading;
    }
    for (int x = 0, last = -1; x < image.Width; x += std::max(1, image.Width / MaxLines)) {
        if (last >= 0 && sameColumn(x, last))
            continue;
        last = x;
        if (weigh(ZXing::ReadBarcode(view.cropped(x, 0, 1, image.Height).rotated(90), line)))
            return *typedReading;
    }
    return typedReading ? *typedReading : Judge(expected, ZXing::Result());
}

std::string_view OutcomeName(TScanOutcome outcome)
{
    switch (outcome) {
    case TScanOutcome::ReadsAsTyped: return "reads as typed";
    case TScanOutcome::ReadsAsOther: return "reads as other data";
    case TScanOutcome::DoesNotRead: return "does not read";
    case TScanOutcome::NoDecoder: return "no decoder";
    }
    return "no decoder";
}

std::string Printable(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += ch;
        } else if (c == '\\') {
            out += "\\\\";
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        }
    }
    return out;
}

std::string ScanVerdict(const TScanResult& result, std::string_view caption)
{
    const auto quoted = [](std::string_view text) { return "\"" + Printable(text) + "\""; };
    std::string verdict(OutcomeName(result.Outcome));
    switch (result.Outcome) {
    case TScanOutcome::ReadsAsTyped:
        return verdict + ": " + quoted(result.Read) + " (" + result.Format + ")";
    case TScanOutcome::ReadsAsOther:
        return verdict + ": " + quoted(result.Read) + " (" + result.Format + "), not " + quoted(result.Expected);
    case TScanOutcome::DoesNotRead:
        return verdict + ": a scanner finds no " + std::string(caption) + " symbol";
    case TScanOutcome::NoDecoder:
        return verdict + " reads " + std::string(caption) + " here: not verified";
    }
    return verdict;
}

}  // namespace qelvo
