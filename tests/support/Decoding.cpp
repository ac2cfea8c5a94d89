// SPDX-License-Identifier: MIT
#define ZX_USE_UTF8 1
#include "Decoding.h"

#include <ZXing/ReadBarcode.h>

namespace qelvo::test {

Decoded Decode(const QImage& image, const DecodeOptions& options)
{
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                static_cast<int>(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setTryHarder(true);
    if (!options.Formats.empty())
        hints.setFormats(ZXing::BarcodeFormatsFromString(options.Formats));
    hints.setTryCode39ExtendedMode(options.Code39Extended);
    hints.setReturnCodabarStartEnd(options.CodabarStartEnd);
    if (options.RequireAddOn)
        hints.setEanAddOnSymbol(ZXing::EanAddOnSymbol::Require);
    else if (options.ReadAddOn)
        hints.setEanAddOnSymbol(ZXing::EanAddOnSymbol::Read);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    Decoded out;
    if (!result.isValid())
        return out;
    out.Found = true;
    out.Format = ZXing::ToString(result.format());
    out.Text = result.text();
    out.SymbologyId = result.symbologyIdentifier();
    out.Bytes.assign(result.bytes().begin(), result.bytes().end());
    return out;
}

}  // namespace qelvo::test
