// SPDX-License-Identifier: MIT
// The one entry point of the read-back module, which the exporter loads
// only when --verify or --strict asks: every other label starts without
// zxing-cpp's library and the symbols it binds.
//
// Plain data crosses it. The module copies what it reads and answers
// through a callback, and no exception leaves it, so neither side frees
// or catches what the other made.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Barcode.h"
#include "MatrixSymbol.h"
#include "ScanCheck.h"

namespace qelvo::cli {

// The module's file name, and the C name dlsym finds its entry by.
inline constexpr char ReadBackModuleName[] = "readback.so";
inline constexpr char ReadBackEntryName[] = "qelvo_read_back_1";

// Which text an answer carries.
enum class TReadBackText : int {
    Verdict,  // zxing-cpp's verdict, e.g. reads as typed: "4006381333931" (EAN-13)
    Second,   // zbar's reading beside it; none when zbar is not asked or not there
    Error,    // why the check failed
};

struct TReadBackQuery {
    // A module of another build refuses the query: TBarcode crosses by
    // pointer, so both sides must agree on its layout.
    std::uint32_t QuerySize = sizeof(TReadBackQuery);
    std::uint32_t BarcodeSize = sizeof(TBarcode);
    const char* Version = nullptr;

    const TBarcode* Settings = nullptr;  // read only, copied by the module; none: only the build is checked
    const char* Typed = nullptr;
    std::size_t TypedSize = 0;
    TGrayImage Image{};
    bool AskZbar = false;

    void* Context = nullptr;
    void (*Answer)(void* context, TReadBackText which, const char* text, std::size_t size) = nullptr;
};

// Returns the outcome (a TScanOutcome), or with an Error answer
// ReadBackRefused when the engine refuses the symbol and ReadBackFailed
// for any other failure (out of memory, a module of another build).
inline constexpr int ReadBackRefused = -1;
inline constexpr int ReadBackFailed = -2;
using TReadBackEntry = int (*)(const TReadBackQuery* query);

// The matrix symbols' entry: the module encodes the data again with the
// options, and answers as above.
inline constexpr char ReadBackMatrixEntryName[] = "qelvo_read_back_matrix_1";

struct TReadBackMatrixQuery {
    std::uint32_t QuerySize = sizeof(TReadBackMatrixQuery);
    std::uint32_t OptionsSize = sizeof(TMatrixOptions);
    const char* Version = nullptr;

    const TMatrixOptions* Options = nullptr;
    const char* Data = nullptr;
    std::size_t DataSize = 0;
    TGrayImage Image{};
    bool AskZbar = false;

    void* Context = nullptr;
    void (*Answer)(void* context, TReadBackText which, const char* text, std::size_t size) = nullptr;
};
using TReadBackMatrixEntry = int (*)(const TReadBackMatrixQuery* query);

}  // namespace qelvo::cli
