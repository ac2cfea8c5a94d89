// SPDX-License-Identifier: MIT
#include "ProgramPlace.h"

#include <unistd.h>

#include <algorithm>
#include <climits>

namespace qelvo::cli {

namespace {

// "/a/b/../c" as "/a/c", as written: no link is followed. Not
// std::filesystem, which would link the C++ locales into the exporter.
std::string LexicallyNormal(std::string_view path)
{
    const bool absolute = path.starts_with('/');
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        const std::size_t end = std::min(path.find('/'), path.size());
        const std::string_view part = path.substr(0, end);
        if (part == ".." && !parts.empty() && parts.back() != "..")
            parts.pop_back();
        else if (part == ".." ? !absolute : !part.empty() && part != ".")
            parts.push_back(part);
        path.remove_prefix(std::min(end + 1, path.size()));
    }
    std::string normal = absolute ? "/" : "";
    for (std::size_t i = 0; i < parts.size(); ++i)
        normal.append(i == 0 ? "" : "/").append(parts[i]);
    return normal.empty() ? "." : normal;
}

}  // namespace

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
        places.push_back(LexicallyNormal(folder + std::string(fromProgram)));
    if (places.empty() || places.front() != installed)
        places.emplace_back(installed);
    return places;
}

}  // namespace qelvo::cli
