// SPDX-License-Identifier: MIT
// The exporter linked whole: the entry points of what needs a shared
// library, each handing the work to the twin (HandOver.h). main hands over
// before any of them is reached; they stand so that nothing of libzint or
// the read-back is linked.
#include "HandOver.h"
#include "MatrixOutput.h"
#include "ReadBack.h"

namespace qelvo::cli {

void HandOverIfNeeded(const TOptions& options)
{
    if (const std::optional<TTwinNeed> need = TwinNeedOf(options))
        throw EHandOver(*need);
}

void CheckMatrixOptions(const TMatrixOptions&) { throw EHandOver(TTwinNeed::MatrixSymbols); }

TProduced ProduceMatrix(const TOptions&, TFormat, const std::string&) { throw EHandOver(TTwinNeed::MatrixSymbols); }

TExitStatus MakeMatrixRecord(const TOptions&, TFormat, const std::string&, TRecord&, std::string&, std::string&)
{
    throw EHandOver(TTwinNeed::MatrixSymbols);
}

std::string ReadBackMissing() { throw EHandOver(TTwinNeed::ReadBack); }

TReadBack ReadBack(const TScanExpectation&, const TGrayImage&, bool) { throw EHandOver(TTwinNeed::ReadBack); }

}  // namespace qelvo::cli
