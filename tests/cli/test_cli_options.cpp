// SPDX-License-Identifier: MIT
// The option table against what tells users of it (--help, the man page,
// the bash completion), and the one table of exit statuses.
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "BarcodeErrors.h"
#include "ByteSink.h"
#include "Escapes.h"
#include "ExitStatus.h"
#include "Options.h"
#include "Picture.h"
#include "Usage.h"

namespace qelvo::test {
namespace {

using namespace qelvo::cli;

std::string Source(const std::string& path)
{
    std::ifstream in(std::string(QELVO_SOURCE_DIR) + "/" + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::set<std::string> Matches(const std::string& text, const std::regex& pattern)
{
    std::set<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
        found.insert((*it)[1]);
    return found;
}

std::set<std::string> TableLongNames(bool valuesOnly)
{
    std::set<std::string> names;
    for (const TOptionName& o : OptionNames())
        if (!valuesOnly || o.TakesValue)
            names.insert("--" + o.Long);
    return names;
}

TEST(OptionTable, HelpManPageAndCompletionNameEveryOptionAndNoOther)
{
    const std::string help = UsageText();
    const std::set<std::string> table = TableLongNames(false);
    EXPECT_EQ(Matches(help, std::regex(R"((?:^|[ ,])(--[a-z][-a-z0-9]*))")), table) << "--help";
    for (const TOptionName& o : OptionNames()) {
        if (o.Short) {
            EXPECT_NE(help.find(std::string("-") + o.Short + ", --" + o.Long), std::string::npos) << o.Long;
        }
    }

    // groff writes a hyphen as \-.
    std::string man = std::regex_replace(Source("man/qelvo-barcode-cli.1"), std::regex(R"(\\-)"), "-");
    EXPECT_EQ(Matches(man, std::regex(R"((--[a-z][-a-z0-9]*))")), table) << "man page";
    for (const TOptionName& o : OptionNames()) {
        if (o.Short) {
            EXPECT_NE(man.find(std::string(".BR -") + o.Short + " \", \" --" + o.Long), std::string::npos) << o.Long;
        }
    }

    // The completion offers the options --help lists; after an option that
    // takes a value it completes the value (or nothing), never an option.
    const std::string completion = Source("data/bash-completion/qelvo-barcode-cli");
    // Its case patterns: the lines of `case $prev in` that start with a dash.
    std::string patterns;
    {
        std::istringstream lines(completion.substr(completion.find("case $prev in"),
                                                   completion.find("esac") - completion.find("case $prev in")));
        for (std::string line; std::getline(lines, line);)
            if (const auto start = line.find_first_not_of(' '); start != std::string::npos && line[start] == '-')
                patterns += line + "\n";
    }
    std::set<std::string> valued;
    for (const std::string& name : Matches(patterns, std::regex(R"((--[a-z][-a-z0-9]*))")))
        valued.insert(name);
    EXPECT_EQ(valued, TableLongNames(true)) << "completion";
    std::set<std::string> valuedShort, tableShort;
    for (const std::string& name : Matches(patterns, std::regex(R"((?:^|[ |])(-[A-Za-z])\b)")))
        valuedShort.insert(name);
    for (const TOptionName& o : OptionNames())
        if (o.Short && o.TakesValue)
            tableShort.insert(std::string("-") + o.Short);
    EXPECT_EQ(valuedShort, tableShort) << "completion";
}

// Each kind of failure ends with the status README and --help promise.
TEST(ExitStatus, EachFailureHasOneStatus)
{
    const auto statusOf = [](auto thrower) {
        std::string error;
        const TExitStatus status = Guarded(error, thrower);
        return std::make_pair(status, error);
    };
    const struct {
        std::pair<TExitStatus, std::string> Got;
        TExitStatus Status;
        const char* Message;
    } cases[] = {
        {statusOf([] {}), esOk, ""},
        {statusOf([] { throw EUsageError("-m must be 1..49"); }), esUsage, "-m must be 1..49"},
        {statusOf([] { throw Exception("Barcode must be numeric"); }), esEncodeFailed, "Barcode must be numeric"},
        {statusOf([] { throw EConvertError("not a number"); }), esEncodeFailed, "not a number"},
        {statusOf([] { throw EPictureTooLarge("too large"); }), esEncodeFailed, "too large"},
        {statusOf([] { throw EEscapeError("bad escape"); }), esEncodeFailed, "bad escape"},
        {statusOf([] { throw EWriteError("no room"); }), esWriteFailed, "no room"},
        {statusOf([] { throw std::bad_alloc(); }), esWriteFailed, "out of memory"},
        {statusOf([] { throw EOutOfMemory("no memory for the picture"); }), esWriteFailed, "no memory for the picture"},
        {statusOf([] { throw std::runtime_error("the compressor failed"); }), esWriteFailed, "the compressor failed"},
        {statusOf([] { throw 42; }), esWriteFailed, "an unknown failure"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.Got.first, c.Status) << c.Message;
        EXPECT_EQ(c.Got.second, c.Message);
    }
}

}  // namespace
}  // namespace qelvo::test
