// SPDX-License-Identifier: MIT
#include "ProgramPlace.h"

#include <unistd.h>

#include <climits>
#include <filesystem>

namespace qelvo::cli {

std::string ProgramFolder()
{
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path);
    if (n <= 0 || std::size_t(n) >= sizeof path)
        return {};
    const std::string_view program(path, std::size_t(n));
    const std::size_t slash = program.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(program.substr(0, slash + 1));
}

std::vector<std::string> PlacesOf(std::string_view fromProgram, std::string_view installed)
{
    std::vector<std::string> places;
    if (const std::string folder = ProgramFolder(); !folder.empty())
        places.push_back(std::filesystem::path(folder + std::string(fromProgram)).lexically_normal().string());
    if (places.empty() || places.front() != installed)
        places.emplace_back(installed);
    return places;
}

}  // namespace qelvo::cli
