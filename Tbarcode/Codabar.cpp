// SPDX-License-Identifier: MIT
// Codabar: digits and six symbols between a start and a stop character.
#include <array>
#include <string_view>

#include "CharacterTable.h"
#include "Encoding.h"
#include "TableSearch.h"

namespace qelvo {

namespace {

struct TCodabarChar {
    char Character;
    std::string_view Pattern;  // four bars and three spaces, bar first
};

constexpr std::array<TCodabarChar, 20> CodabarTable{{
    {'1', "5050615"},
    {'2', "5051506"},
    {'3', "6150505"},
    {'4', "5060515"},
    {'5', "6050515"},
    {'6', "5150506"},
    {'7', "5150605"},
    {'8', "5160505"},
    {'9', "6051505"},
    {'0', "5050516"},
    {'-', "5051605"},
    {'$', "5061505"},
    {':', "6050606"},
    {'/', "6060506"},
    {'.', "6060605"},
    {'+', "5060606"},
    {'A', "5061515"},
    {'B', "5151506"},
    {'C', "5051516"},
    {'D', "5051615"},
}};

// The table index of c (case matters), or -1.
constexpr int FindCodabar(char c) { return FirstMatch(CodabarTable, &TCodabarChar::Character, c); }

constexpr bool IsStartStop(char c) { return c >= 'A' && c <= 'D'; }

constexpr std::string_view Pattern(char c) { return CodabarTable[FindCodabar(c)].Pattern; }

}  // namespace

void EncodeCodabar(TEncoding& e)
{
    // A text typed with its own start and stop keeps them; any other is
    // framed with "A" ... "B".
    std::string_view data = e.Text;
    char start = 'A';
    char stop = 'B';
    const bool own = data.size() >= 2 && IsStartStop(data.front()) && IsStartStop(data.back());
    if (own) {
        start = data.front();
        stop = data.back();
        data = data.substr(1, data.size() - 2);
    }

    e.Lines.reserve(e.Lines.size() + 8 * (data.size() + 2));
    e.Lines += Pattern(start);
    e.Lines += '0';
    for (std::size_t k = 0; k < data.size(); ++k) {
        // Start/stop characters inside the data would end the symbol early.
        const int i = IsStartStop(data[k]) ? -1 : FindCodabar(data[k]);
        if (i < 0) {
            e.Skipped(k + (own ? 2 : 1), data[k]);
            continue;
        }
        e.Lines += CodabarTable[i].Pattern;
        e.Lines += '0';
    }
    e.Lines += Pattern(stop);
    if (!own)
        e.StartStop(start, stop);
}

TCharacterTable CodabarCharacters()
{
    TCharacterTable table;
    table.Elements = 7;
    table.Gap = 1;
    for (const TCodabarChar& row : CodabarTable)
        table.Patterns.push_back({std::string(1, row.Character), WidthsOfLineCodes(row.Pattern)});
    return table;
}

}  // namespace qelvo
