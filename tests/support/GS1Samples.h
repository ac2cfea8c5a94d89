// SPDX-License-Identifier: MIT
// Valid data for any AI of GS1's table, built from its components and
// checks, with the AIs it needs beside it.
#pragma once

#include <string>
#include <string_view>

namespace qelvo::test {

// A valid value for the AI's data alone ("09501101530003" for (01)).
std::string GS1SampleData(std::string_view ai);

// A bracketed element string that holds the AI with a valid value and
// every AI it requires, none that it excludes: "(01)…(10)…" for (10).
std::string GS1SampleElementString(std::string_view ai);

}  // namespace qelvo::test
