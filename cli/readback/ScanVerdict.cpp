// SPDX-License-Identifier: MIT
#include "ScanVerdict.h"

namespace qelvo::cli {

namespace {

std::string Quoted(std::string_view text) { return "\"" + Printable(text) + "\""; }

}  // namespace

std::string ScanVerdict(const TScanResult& result, const TBarcode& barcode)
{
    std::string verdict(OutcomeName(result.Outcome));
    switch (result.Outcome) {
    case TScanOutcome::ReadsAsTyped:
        return verdict + ": " + Quoted(result.Read) + " (" + result.Format + ")";
    case TScanOutcome::ReadsAsOther:
        return verdict + ": " + Quoted(result.Read) + " (" + result.Format + "), not " + Quoted(result.Expected);
    case TScanOutcome::DoesNotRead:
        return verdict + ": a scanner finds no " + std::string(barcode.TypeCaption()) + " symbol";
    case TScanOutcome::NoDecoder:
        return verdict + " reads " + std::string(barcode.TypeCaption()) + " here: not verified";
    }
    return verdict;
}

}  // namespace qelvo::cli
