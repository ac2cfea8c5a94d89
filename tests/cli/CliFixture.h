// SPDX-License-Identifier: MIT
// A scratch folder per test, removed afterwards, and small readers of the
// exporter's outputs.
#pragma once

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CliRunner.h"

namespace qelvo::test {

class CliTest : public ::testing::Test {
protected:
    std::filesystem::path Dir;

    void SetUp() override
    {
        std::string templ = (std::filesystem::temp_directory_path() / "qelvo-cli-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(templ.data()), nullptr);
        Dir = templ;
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(Dir, ignored);
    }

    std::string At(const std::string& name) const { return (Dir / name).string(); }

    // Every name in `folder`, sorted.
    static std::vector<std::string> Names(const std::filesystem::path& folder)
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// The value of a top-level key in the exporter's one-line JSON: a string's
// content (still escaped) or a literal.
inline std::string JsonField(const std::string& json, const std::string& key)
{
    const std::regex string("\"" + key + "\":\"((?:[^\"\\\\]|\\\\.)*)\"");
    const std::regex literal("\"" + key + "\":([^,}\"]+)");
    std::smatch m;
    if (std::regex_search(json, m, string) || std::regex_search(json, m, literal))
        return m[1];
    return "<missing " + key + ">";
}

}  // namespace qelvo::test
