// SPDX-License-Identifier: MIT
// The one entry point of the read-back module, which the exporter loads
// only when --verify or --strict asks: every other label starts without
// zxing-cpp's library and the symbols it binds.
//
// Plain data crosses it. The module copies what it reads and answers
// through a callback, and no exception leaves it, so neither side frees
// or catches what the other made. The exporter hands it what the symbol
// must read as, worked out from the symbol it encoded, and the picture:
// the module has no encoder.
#pragma once

#include <cstddef>
#include <cstdint>

#include "MatrixScan.h"
#include "ScanCheck.h"

namespace qelvo::cli {

// The module's file name, and the C name dlsym finds its entry by.
inline constexpr char ReadBackModuleName[] = "readback.so";
inline constexpr char ReadBackEntryName[] = "qelvo_read_back_2";

// Which text an answer carries.
enum class TReadBackText : int {
    Verdict,  // zxing-cpp's verdict, e.g. reads as typed: "4006381333931" (EAN-13)
    Second,   // zbar's reading beside it; none when zbar is not asked or not there
    Error,    // why the check failed
};

struct TReadBackQuery {
    // A module of another build refuses the query: the expectation crosses
    // by pointer, so both sides must agree on its layout.
    std::uint32_t QuerySize = sizeof(TReadBackQuery);
    std::uint32_t ExpectationSize = sizeof(TScanExpectation);
    const char* Version = nullptr;

    const TScanExpectation* Expected = nullptr;  // read only; none: only the build is checked
    TGrayImage Image{};
    bool AskZbar = false;

    void* Context = nullptr;
    void (*Answer)(void* context, TReadBackText which, const char* text, std::size_t size) = nullptr;
};

// Returns the outcome (a TScanOutcome), or with an Error answer
// ReadBackFailed (out of memory, a module of another build).
inline constexpr int ReadBackFailed = -2;
using TReadBackEntry = int (*)(const TReadBackQuery* query);

// The matrix symbols' entry, answering as above.
inline constexpr char ReadBackMatrixEntryName[] = "qelvo_read_back_matrix_2";

struct TReadBackMatrixQuery {
    std::uint32_t QuerySize = sizeof(TReadBackMatrixQuery);
    std::uint32_t ExpectationSize = sizeof(TMatrixExpectation);
    const char* Version = nullptr;

    const TMatrixExpectation* Expected = nullptr;
    TGrayImage Image{};
    bool AskZbar = false;

    void* Context = nullptr;
    void (*Answer)(void* context, TReadBackText which, const char* text, std::size_t size) = nullptr;
};
using TReadBackMatrixEntry = int (*)(const TReadBackMatrixQuery* query);

}  // namespace qelvo::cli
