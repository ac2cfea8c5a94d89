// SPDX-License-Identifier: MIT
// The read-back module's matrix entry: the symbol encoded again from its
// options and data, zxing-cpp's verdict in the linear symbols' words, and
// zbar's reading of a QR Code beside it.
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "BarcodeErrors.h"
#include "MatrixScan.h"
#include "Answering.h"
#include "ReadBackModule.h"
#include "ZbarReader.h"

namespace {

using namespace qelvo;
using namespace qelvo::cli;

std::string Quoted(std::string_view text) { return "\"" + Printable(text) + "\""; }

std::string Verdict(const TScanResult& result, const TMatrixSymbol& symbol)
{
    std::string verdict(OutcomeName(result.Outcome));
    const std::string name(symbol.TypeCaption());
    switch (result.Outcome) {
    case TScanOutcome::ReadsAsTyped:
        return verdict + ": " + Quoted(result.Read) + " (" + result.Format + ")";
    case TScanOutcome::ReadsAsOther:
        return verdict + ": " + Quoted(result.Read) + " (" + result.Format + "), not " + Quoted(result.Expected);
    case TScanOutcome::DoesNotRead:
        return verdict + ": a scanner finds no " + name + " symbol";
    case TScanOutcome::NoDecoder:
        return verdict + " reads " + name + " here: not verified";
    }
    return verdict;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int qelvo_read_back_matrix_1(const TReadBackMatrixQuery* query) noexcept
{
    if (!query || !query->Answer)
        return ReadBackFailed;
    return Answered(*query, [&] {
        if (query->QuerySize != sizeof(TReadBackMatrixQuery) || query->OptionsSize != sizeof(TMatrixOptions) ||
            !query->Version || std::strcmp(query->Version, QELVO_READBACK_VERSION) != 0 || !query->Options)
            throw std::runtime_error(std::string("the read-back module is of another build (") + QELVO_READBACK_VERSION +
                                     ") than the exporter");
        const TMatrixSymbol symbol(std::string_view(query->Data ? query->Data : "", query->DataSize), *query->Options);
        const TScanResult result = CheckMatrixScan(symbol, query->Image);
        Tell(*query, TReadBackText::Verdict, Verdict(result, symbol));
        if (query->AskZbar && symbol.Typ() == bcQRCode)
            if (const std::string second = ZbarVerdict(ReadWithZbar(query->Image, TZbarSymbols::QRCode));
                !second.empty())
                Tell(*query, TReadBackText::Second, second);
        return static_cast<int>(result.Outcome);
    });
}
