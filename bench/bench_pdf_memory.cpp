// SPDX-License-Identifier: MIT
// The memory a PDF document keeps as its pages come: one EAN-13 page drawn
// once and added PAGES times (default a million) into a sink that counts
// the bytes and keeps none. Prints the process's peak resident memory after
// the first page and at the end.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/resource.h>

#include "Barcode.h"
#include "Picture.h"

namespace {

class TCountingSink final : public qelvo::TByteSink {
public:
    void Write(std::string_view bytes) override { Bytes += bytes.size(); }
    unsigned long long Bytes = 0;
};

double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;  // kilobytes
}

}  // namespace

int main(int argc, char** argv)
{
    const long pages = argc > 1 ? std::atol(argv[1]) : 1000000;
    if (pages < 1) {
        std::fprintf(stderr, "usage: bench_pdf_memory [PAGES]\n");
        return 2;
    }
    qelvo::TBarcode barcode;
    barcode.Typ = qelvo::bcCodeEAN13;
    barcode.Checksum = true;
    barcode.Text = "400638133393";
    barcode.SetModul(2);
    const qelvo::TPdfPage page = qelvo::TPdfDocument::DrawPage(barcode, {});
    TCountingSink sink;
    qelvo::TPdfDocument document(sink);
    document.Add(page);
    const double first = PeakMegabytes();
    for (long i = 1; i < pages; ++i)
        document.Add(page);
    document.Finish();
    const double last = PeakMegabytes();
    std::printf("%ld pages, %.1f MB written: peak %.1f MB after the first page, %.1f MB at the end "
                "(%.1f bytes a page)\n",
                pages, sink.Bytes / 1e6, first, last, (last - first) * 1024 * 1024 / double(pages));
    return 0;
}
