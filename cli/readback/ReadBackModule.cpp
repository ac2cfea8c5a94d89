// SPDX-License-Identifier: MIT
// The read-back module: zxing-cpp's verdict on a drawn symbol, and zbar's
// reading beside it.
#include "Answering.h"
#include "ReadBackModule.h"

#include <cstring>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

#include "BarcodeErrors.h"
#include "ScanVerdict.h"
#include "ZbarReader.h"

using namespace qelvo;
using namespace qelvo::cli;

extern "C" __attribute__((visibility("default"))) int qelvo_read_back_1(const TReadBackQuery* query) noexcept
{
    if (!query || !query->Answer)
        return ReadBackFailed;
    return Answered(*query, [&] {
        if (query->QuerySize != sizeof(TReadBackQuery) || query->BarcodeSize != sizeof(TBarcode) ||
            !query->Version || std::strcmp(query->Version, QELVO_READBACK_VERSION) != 0)
            throw std::runtime_error(std::string("the read-back module is of another build (") + QELVO_READBACK_VERSION +
                                     ") than the exporter (" + (query->Version ? query->Version : "unknown") + ")");
        if (!query->Settings)
            return 0;
        const std::string_view typed(query->Typed ? query->Typed : "", query->TypedSize);
        const TScanResult result = CheckScan(*query->Settings, typed, query->Image);
        Tell(*query, TReadBackText::Verdict, ScanVerdict(result, *query->Settings));
        if (query->AskZbar && result.Outcome != TScanOutcome::NoDecoder)
            if (const std::string second = ZbarVerdict(ReadWithZbar(query->Image)); !second.empty())
                Tell(*query, TReadBackText::Second, second);
        return static_cast<int>(result.Outcome);
    });
}
