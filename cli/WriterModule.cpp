/*
 * Loads the drawing module from the program's own folder once and hands out its table of
 * functions. Writers() finds the folder, opens the library, asks its entry point for the table,
 * checks the version and starts it. `Loaded` is set only after all of that succeeds, so a failed
 * call leaves it null and the next one tries again.
 */
#include "WriterModule.h"

#include <dlfcn.h>
#include <climits>
#include <unistd.h>

#include "OutputFile.h"

namespace qelvo::cli {

namespace {

const TWriterApi* Loaded = nullptr;

std::string ProgramFolder()
{
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return ".";
    // readlink writes no terminating null, so the length it returns is used.
    const std::string exe(path, static_cast<std::size_t>(n));
    const auto slash = exe.find_last_of('/');
    return slash == std::string::npos ? "." : exe.substr(0, slash);
}

}  // namespace

const TWriterApi& Writers()
{
    if (Loaded)
        return *Loaded;
#ifdef QELVO_STATIC_CLI
    // A static program cannot take in a module built against shared ones.
    throw EWriteError("this statically linked exporter draws only what needs no Qt "
                      "(no captions, PDF, other angles or scan check)");
#endif
    const std::string path = ProgramFolder() + "/" + QELVO_WRITER_MODULE;
    // Never closed: Qt does not survive being unloaded.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        throw EWriteError(std::string("cannot load the drawing module: ") + ::dlerror());
    using TEntry = const TWriterApi* (*)();
    const auto entry = reinterpret_cast<TEntry>(::dlsym(handle, "qelvo_cli_writers"));
    const TWriterApi* api = entry ? entry() : nullptr;
    // The version is compared before any function in the table is called, since another version
    // may lay the table out differently.
    if (!api || api->Version != WriterApiVersion)
        throw EWriteError("the drawing module '" + path + "' does not match this program");
    if (const std::string error = api->Start(); !error.empty())
        throw EWriteError("cannot start drawing: " + error);
    Loaded = api;
    return *Loaded;
}

bool WritersStarted() { return Loaded != nullptr; }

}  // namespace qelvo::cli
