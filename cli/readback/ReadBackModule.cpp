// SPDX-License-Identifier: MIT
// The read-back module: zxing-cpp's verdict on a drawn symbol, and zbar's
// reading beside it.
#include "Answering.h"
#include "ReadBackModule.h"

#include <cstring>
#include <stdexcept>
#include <string>

#include "ZbarReader.h"

using namespace qelvo;
using namespace qelvo::cli;

namespace {

// A query of another build is refused: its layout may differ.
template <class TQuery, class TExpected>
void CheckBuild(const TQuery& query)
{
    if (query.QuerySize != sizeof(TQuery) || query.ExpectationSize != sizeof(TExpected) || !query.Version ||
        std::strcmp(query.Version, QELVO_READBACK_VERSION) != 0)
        throw std::runtime_error(std::string("the read-back module is of another build (") + QELVO_READBACK_VERSION +
                                 ") than the exporter (" + (query.Version ? query.Version : "unknown") + ")");
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int qelvo_read_back_2(const TReadBackQuery* query) noexcept
{
    if (!query || !query->Answer)
        return ReadBackFailed;
    return Answered(*query, [&] {
        CheckBuild<TReadBackQuery, TScanExpectation>(*query);
        if (!query->Expected)
            return 0;
        const TScanResult result = ReadScan(*query->Expected, query->Image);
        Tell(*query, TReadBackText::Verdict, ScanVerdict(result, query->Expected->Caption));
        if (query->AskZbar && result.Outcome != TScanOutcome::NoDecoder)
            if (const std::string second = ZbarVerdict(ReadWithZbar(query->Image)); !second.empty())
                Tell(*query, TReadBackText::Second, second);
        return static_cast<int>(result.Outcome);
    });
}

// zbar reads QR Code alone among the matrix symbols.
extern "C" __attribute__((visibility("default"))) int qelvo_read_back_matrix_2(const TReadBackMatrixQuery* query) noexcept
{
    if (!query || !query->Answer)
        return ReadBackFailed;
    return Answered(*query, [&] {
        CheckBuild<TReadBackMatrixQuery, TMatrixExpectation>(*query);
        if (!query->Expected)
            throw std::runtime_error("the read-back was asked of no symbol");
        const TScanResult result = ReadMatrixScan(*query->Expected, query->Image);
        Tell(*query, TReadBackText::Verdict, ScanVerdict(result, query->Expected->Caption));
        if (query->AskZbar && query->Expected->Typ == bcQRCode)
            if (const std::string second = ZbarVerdict(ReadWithZbar(query->Image, TZbarSymbols::QRCode));
                !second.empty())
                Tell(*query, TReadBackText::Second, second);
        return static_cast<int>(result.Outcome);
    });
}
