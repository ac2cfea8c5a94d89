// SPDX-License-Identifier: MIT
// Where the files the exporter brings with it lie: found from the running
// program, so that an install into any prefix works.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qelvo::cli {

// The folder of the running program, with its last slash; empty when the
// kernel does not say.
std::string ProgramFolder();

// Where to look for a file of the install, in order: `fromProgram` below
// the program's folder (the build tree has the install's layout), then
// `installed`, the place the build was configured for. No place twice.
std::vector<std::string> PlacesOf(std::string_view fromProgram, std::string_view installed);

}  // namespace qelvo::cli
