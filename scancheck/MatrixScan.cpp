// SPDX-License-Identifier: MIT
#include "MatrixScan.h"

#include <algorithm>
#include <stdexcept>

namespace qelvo {

namespace {

// Far beyond any symbol a scanner takes in at two pixels a module.
constexpr std::int64_t MaxScanSide = 1 << 14;

}  // namespace

std::vector<std::uint8_t> GrayOfScene(const TScene& scene, int& width, int& height)
{
    const TRect& picture = scene.Picture;
    if (picture.Empty() || picture.Width() > MaxScanSide || picture.Height() > MaxScanSide)
        throw Exception("TMatrixSymbol: the picture is too large to check (" + std::to_string(picture.Width()) + "x" +
                        std::to_string(picture.Height()) + " pixels)");
    width = static_cast<int>(picture.Width());
    height = static_cast<int>(picture.Height());
    const auto grey = [](TColor c) {
        return (c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF) < 3 * 128 ? std::uint8_t{0} : std::uint8_t{0xFF};
    };
    std::vector<std::uint8_t> pixels(std::size_t(width) * std::size_t(height), grey(scene.Background));
    for (const TSceneItem& item : scene.Items) {
        const auto* rect = std::get_if<TSceneRect>(&item);
        if (!rect) {
            if (std::holds_alternative<TSceneText>(item))
                continue;
            throw std::logic_error("internal error: a slanted element in an upright scene");
        }
        const std::int64_t x0 = std::max(rect->Area.X0, picture.X0) - picture.X0;
        const std::int64_t x1 = std::min(rect->Area.X1, picture.X1) - picture.X0;
        const std::int64_t y0 = std::max(rect->Area.Y0, picture.Y0) - picture.Y0;
        const std::int64_t y1 = std::min(rect->Area.Y1, picture.Y1) - picture.Y0;
        for (std::int64_t y = y0; y < y1; ++y)
            std::fill(pixels.begin() + y * width + x0, pixels.begin() + y * width + std::max(x0, x1), grey(rect->Color));
    }
    return pixels;
}

TScanResult CheckMatrixScan(const TMatrixSymbol& symbol, const TGrayImage& image)
{
    return ReadMatrixScan(MatrixExpectationOf(symbol), image);
}

TScanResult CheckMatrixAlone(const TMatrixSymbol& symbol)
{
    if (!HasMatrixDecoder(symbol.Typ()))
        return CheckMatrixScan(symbol, {});
    TMatrixOptions options = symbol.Options();
    options.QuietZone = std::max(symbol.QuietZone(), 2);
    const TMatrixSymbol framed(symbol.Data(), options);
    TMatrixLook look;
    look.Modul = 2;
    int width = 0, height = 0;
    const std::vector<std::uint8_t> pixels = GrayOfScene(framed.Scene(look), width, height);
    // One quick pass, then a thorough one: zxing-cpp's quick pass misses
    // some large QR Codes that it reads when it looks harder.
    const TGrayImage image{pixels.data(), width, height, width};
    const TMatrixExpectation expected = MatrixExpectationOf(symbol);
    const TScanResult quick = ReadMatrixScanOnce(expected, image);
    return quick.Outcome == TScanOutcome::DoesNotRead ? ReadMatrixScan(expected, image) : quick;
}

}  // namespace qelvo
