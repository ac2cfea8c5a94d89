// SPDX-License-Identifier: MIT
#include "ReadBack.h"

#include <dlfcn.h>
#include <unistd.h>

#include <new>

#include "BarcodeErrors.h"
#include "ProgramPlace.h"
#include "readback/ReadBackModule.h"

namespace qelvo::cli {

namespace {

struct TAnswers {
    TReadBack Result;
    std::string Error;
    bool OutOfMemory = false;
};

void Answer(void* context, TReadBackText which, const char* text, std::size_t size) noexcept
{
    auto& answers = *static_cast<TAnswers*>(context);
    try {
        std::string& into = which == TReadBackText::Verdict  ? answers.Result.Verdict
                            : which == TReadBackText::Second ? answers.Result.Second
                                                             : answers.Error;
        into.assign(text, size);
    } catch (...) {
        answers.OutOfMemory = true;
    }
}

// A query of `expected` (none: the handshake), answered into `answers`.
template <class TQuery, class TExpected>
TQuery Query(const TExpected* expected, const TGrayImage& image, bool askZbar, TAnswers& answers)
{
    TQuery query;
    query.Version = QELVO_READBACK_VERSION;
    query.Expected = expected;
    query.Image = image;
    query.AskZbar = askZbar;
    query.Context = &answers;
    query.Answer = Answer;
    return query;
}

// The module's answer as a reading, or what it failed with thrown.
TReadBack Finished(int outcome, TAnswers& answers)
{
    if (answers.OutOfMemory)
        throw std::bad_alloc();
    if (outcome < 0 || outcome > static_cast<int>(TScanOutcome::NoDecoder))
        throw EReadBackFailed(answers.Error.empty() ? "the read-back failed" : answers.Error);
    answers.Result.Outcome = static_cast<TScanOutcome>(outcome);
    return std::move(answers.Result);
}

struct TModule {
    TReadBackEntry Entry = nullptr;
    TReadBackMatrixEntry MatrixEntry = nullptr;
    std::string Error;  // why it could not be loaded
};

// Where the package puts it, found from the program; the exporter's
// dynamic twin (HandOver.h) lies in the module's own folder. Nothing beside
// a program elsewhere is loaded.
TModule Load()
{
    const bool twin = ProgramFolder().ends_with("/" QELVO_PRIVATE_FOLDER "/");
    const std::vector<std::string> candidates =
        PlacesOf(twin ? ReadBackModuleName : QELVO_READBACK_FROM_PROGRAM, QELVO_READBACK_INSTALLED);
    TModule module;
    std::string tried;
    for (const std::string& path : candidates) {
        if (access(path.c_str(), F_OK) != 0) {
            tried += (tried.empty() ? "" : ", ") + path;
            continue;
        }
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            module.Error = "the read-back module " + path + " cannot be loaded: " + (why ? why : "unknown error");
            return module;
        }
        module.Entry = reinterpret_cast<TReadBackEntry>(dlsym(handle, ReadBackEntryName));
        module.MatrixEntry = reinterpret_cast<TReadBackMatrixEntry>(dlsym(handle, ReadBackMatrixEntryName));
        if (!module.Entry || !module.MatrixEntry) {
            module.Error = "the read-back module " + path + " has no entry " +
                           (module.Entry ? ReadBackMatrixEntryName : ReadBackEntryName);
            module.Entry = nullptr;
            module.MatrixEntry = nullptr;
            return module;
        }
        // A module of another build is told once, before any work.
        TAnswers answers;
        const auto handshake = Query<TReadBackQuery, TScanExpectation>(nullptr, {}, false, answers);
        if (module.Entry(&handshake) != 0) {
            module.Entry = nullptr;
            module.MatrixEntry = nullptr;
            module.Error = path + ": " + (answers.Error.empty() ? "the read-back module does not answer" : answers.Error);
        }
        return module;
    }
    module.Error = "--verify and --strict need the read-back module, which is not installed (looked for " + tried + ")";
    return module;
}

const TModule& Module()
{
    static const TModule module = Load();
    return module;
}

}  // namespace

std::string ReadBackMissing() { return Module().Entry ? std::string() : Module().Error; }

TReadBack ReadBack(const TScanExpectation& expected, const TGrayImage& image, bool askZbar)
{
    const TModule& module = Module();
    if (!module.Entry)
        throw EReadBackFailed(module.Error);
    TAnswers answers;
    const auto query = Query<TReadBackQuery>(&expected, image, askZbar, answers);
    return Finished(module.Entry(&query), answers);
}

TReadBack ReadBackMatrix(const TMatrixExpectation& expected, const TGrayImage& image, bool askZbar)
{
    const TModule& module = Module();
    if (!module.MatrixEntry)
        throw EReadBackFailed(module.Error);
    TAnswers answers;
    const auto query = Query<TReadBackMatrixQuery>(&expected, image, askZbar, answers);
    return Finished(module.MatrixEntry(&query), answers);
}

}  // namespace qelvo::cli
