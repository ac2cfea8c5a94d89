// SPDX-License-Identifier: MIT
// Draws an EAN-13 with the installed engine alone, on a canvas of its own
// that keeps a grey bitmap, and writes it as a PGM file for a decoder; with
// a second file, a QR Code as well (libzint stays the engine's own).
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

#include <qelvo/Barcode.h>
#include <qelvo/MatrixSymbol.h>
#include <qelvo/Version.h>

namespace {

// Fills the bounding box of each polygon: every element of an upright
// symbol is an axis-aligned rectangle.
class TGreyCanvas final : public qelvo::TStateCanvas {
public:
    TGreyCanvas(int width, int height) : FWidth(width), FHeight(height), FPixels(width * height, 255) {}

    void Polygon(const qelvo::TQuad& points) override
    {
        int left = points[0].X, right = points[0].X, top = points[0].Y, bottom = points[0].Y;
        for (const auto& p : points) {
            left = std::min(left, p.X), right = std::max(right, p.X);
            top = std::min(top, p.Y), bottom = std::max(bottom, p.Y);
        }
        const unsigned char grey = (FBrush.Color & 0xFF) < 128 ? 0 : 255;
        for (int y = std::max(top, 0); y <= std::min(bottom, FHeight - 1); ++y)
            for (int x = std::max(left, 0); x <= std::min(right, FWidth - 1); ++x)
                FPixels[y * FWidth + x] = grey;
    }
    void TextOut(std::int32_t, std::int32_t, std::string_view) override {}

    bool Save(const char* path) const
    {
        std::ofstream out(path, std::ios::binary);
        out << "P5\n" << FWidth << ' ' << FHeight << "\n255\n";
        out.write(reinterpret_cast<const char*>(FPixels.data()), static_cast<std::streamsize>(FPixels.size()));
        return static_cast<bool>(out.flush());
    }

private:
    int FWidth, FHeight;
    std::vector<unsigned char> FPixels;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: draw_ean13 OUT.pgm [QR.pgm]\n");
        return 2;
    }
    try {
        qelvo::TBarcode barcode;
        barcode.Typ = qelvo::bcCodeEAN13;
        barcode.Checksum = true;
        barcode.Text = "400638133393";
        barcode.SetModul(2);
        barcode.Height = 60;
        barcode.Left = 20;
        barcode.Top = 20;
        TGreyCanvas canvas(barcode.Width() + 40, 100);
        barcode.PaintTo(canvas);
        std::printf("engine %s: EAN-13 %d pixels wide\n", QELVO_VERSION_STRING, barcode.Width());
        if (!canvas.Save(argv[1]))
            return 1;
        if (argc == 3) {
            const qelvo::TMatrixSymbol qr("Qelvo QR", qelvo::TMatrixOptions{});
            qelvo::TMatrixLook look;
            look.Modul = 3;
            TGreyCanvas qrCanvas(int(qr.PixelWidth(look)), int(qr.PixelHeight(look)));
            qr.PaintTo(qrCanvas, look);
            std::printf("QR Code %s\n", qr.SizeName().c_str());
            return qrCanvas.Save(argv[2]) ? 0 : 1;
        }
        return 0;
    } catch (const qelvo::Exception& e) {
        std::fprintf(stderr, "draw_ean13: %s\n", e.what());
        return 1;
    }
}
