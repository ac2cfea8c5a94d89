// SPDX-License-Identifier: MIT
// Writes an EAN-13 with its five-digit add-on as SVG, PNG and PDF through
// the installed drawing library alone: the one-picture call for each
// format, and the PDF also as a document of pages streamed into a sink.
#include <cstdio>
#include <fstream>
#include <string>

#include <qelvo/Barcode.h>
#include <qelvo/Picture.h>

namespace {

bool Save(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

// The document's bytes into a file as they come.
class TFileSink final : public qelvo::TByteSink {
public:
    explicit TFileSink(const std::string& path) : FOut(path, std::ios::binary) {}
    void Write(std::string_view bytes) override
    {
        if (!FOut.write(bytes.data(), static_cast<std::streamsize>(bytes.size())))
            throw qelvo::EWriteError("cannot write the document");
    }
    bool Close() { return static_cast<bool>(FOut.flush()); }

private:
    std::ofstream FOut;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_pictures OUT-PREFIX\n");
        return 2;
    }
    const std::string prefix = argv[1];
    try {
        qelvo::TBarcode barcode;
        barcode.Typ = qelvo::bcCodeEAN13;
        barcode.Checksum = true;
        barcode.Text = "978014300723";
        barcode.SetModul(3);

        qelvo::TPictureOptions options;
        options.AddOn = "51299";
        for (const auto& [format, extension] : {std::pair{qelvo::pfSvg, ".svg"}, std::pair{qelvo::pfPng, ".png"},
                                                std::pair{qelvo::pfPdf, ".pdf"}}) {
            options.Format = format;
            if (!Save(prefix + extension, qelvo::MakePicture(barcode, options)))
                return 1;
        }

        // Two pages: the symbol, and a note where a symbol could not be.
        TFileSink sink(prefix + "-document.pdf");
        qelvo::TPdfDocument document(sink);
        document.AddPage(barcode, options);
        document.AddNote("line 2: no symbol");
        document.Finish();
        std::printf("%zu pages\n", document.PageCount());
        return sink.Close() ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "draw_pictures: %s\n", e.what());
        return 1;
    }
}
