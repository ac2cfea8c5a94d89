// SPDX-License-Identifier: MIT
// The read-back module: zxing-cpp's verdict on a drawn symbol, and zbar's
// reading beside it.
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

namespace {

using namespace qelvo;
using namespace qelvo::cli;

void Tell(const TReadBackQuery& query, TReadBackText which, std::string_view text)
{
    query.Answer(query.Context, which, text.data(), text.size());
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int qelvo_read_back_1(const TReadBackQuery* query) noexcept
{
    if (!query || !query->Answer)
        return ReadBackFailed;
    try {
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
    } catch (const Exception& e) {
        Tell(*query, TReadBackText::Error, e.what());
        return ReadBackRefused;
    } catch (const std::bad_alloc&) {
        Tell(*query, TReadBackText::Error, "out of memory");
    } catch (const std::exception& e) {
        Tell(*query, TReadBackText::Error, e.what());
    } catch (...) {
        Tell(*query, TReadBackText::Error, "the read-back failed");
    }
    return ReadBackFailed;
}
