// SPDX-License-Identifier: MIT
// zxing-cpp's reading of a matrix symbol against what it must carry;
// nothing of the engine, so that the exporter's read-back module links none.
#define ZX_USE_UTF8 1
#include "MatrixScan.h"

#include <ZXing/ReadBarcode.h>

namespace qelvo {

namespace {

// zxing-cpp's name of each symbology, in TMatrixType order; empty where it
// has no reader.
constexpr std::string_view ZXingFormats[MatrixTypeCount] = {"QRCode", "", "DataMatrix", "PDF417", "", "Aztec"};

TScanResult Judge(const TMatrixExpectation& expected, const ZXing::Result& read)
{
    TScanResult result;
    result.Expected = expected.Expected;
    if (!read.isValid()) {
        result.Outcome = TScanOutcome::DoesNotRead;
        return result;
    }
    if (expected.CarriesText) {
        result.Read = read.text();
    } else {
        const ZXing::ByteArray& bytes = read.bytes();
        result.Read.assign(bytes.begin(), bytes.end());
    }
    result.Format = ZXing::ToString(read.format());
    result.SymbologyId = read.symbologyIdentifier();
    // A GS1 symbol must say so: ]Q3 for QR Code, ]d2 for Data Matrix.
    const bool gs1 = result.SymbologyId == "]Q3" || result.SymbologyId == "]d2";
    result.Outcome = result.Read == result.Expected && gs1 == expected.Gs1 ? TScanOutcome::ReadsAsTyped
                                                                          : TScanOutcome::ReadsAsOther;
    return result;
}

TScanResult Read(const TMatrixExpectation& expected, const TGrayImage& image, bool thorough)
{
    if (!HasMatrixDecoder(expected.Typ)) {
        TScanResult result;
        result.Expected = expected.Expected;
        return result;
    }
    if (!image.Pixels || image.Width <= 0 || image.Height <= 0 || image.Stride < image.Width)
        return Judge(expected, ZXing::Result());
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormatsFromString(std::string(ZXingFormats[expected.Typ])));
    hints.setTryHarder(thorough);
    hints.setTryRotate(thorough);
    hints.setTryDownscale(thorough);
    const ZXing::ImageView view(image.Pixels, image.Width, image.Height, ZXing::ImageFormat::Lum, image.Stride);
    return Judge(expected, ZXing::ReadBarcode(view, hints));
}

}  // namespace

bool HasMatrixDecoder(TMatrixType typ) { return IsValidMatrixType(typ) && !ZXingFormats[typ].empty(); }

TScanResult ReadMatrixScan(const TMatrixExpectation& expected, const TGrayImage& image)
{
    return Read(expected, image, true);
}

TScanResult ReadMatrixScanOnce(const TMatrixExpectation& expected, const TGrayImage& image)
{
    return Read(expected, image, false);
}

}  // namespace qelvo
