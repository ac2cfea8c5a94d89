// SPDX-License-Identifier: MIT
#include "GS1Samples.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "GS1.h"
#include "bcchksum.h"

namespace qelvo::test {

namespace {

// A value of `length` characters that passes the component's checks.
std::string ComponentSample(const TAIComponent& c, int length)
{
    const std::string_view linters = c.Linters;
    const auto has = [&](std::string_view name) {
        for (std::string_view rest = linters; !rest.empty();) {
            const std::size_t comma = rest.find(',');
            if (rest.substr(0, comma) == name)
                return true;
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        }
        return false;
    };
    if (has("yymmd0") || has("yymmdd"))
        return "270101";
    if (has("yyyymmdd"))
        return "20270101";
    if (has("hhmi"))
        return "1230";
    if (has("hh"))
        return "12";
    if (has("mi") || has("ss"))
        return "30";
    if (has("zero"))
        return "0";
    if (has("yesno") || has("winding") || has("iso5218"))
        return "1";
    if (has("hyphen"))
        return "-";
    if (has("pieceoftotal"))
        return "0102";
    if (has("posinseqslash"))
        return "1/2";
    if (has("iso3166") || has("iso3166999"))
        return "250";
    if (has("iso3166alpha2"))
        return "FR";
    if (has("iso4217"))
        return "978";
    if (has("latitude") || has("longitude"))
        return "0123456789";
    if (has("iban"))
        return "GB82WEST12345698765432";
    if (has("mediatype"))
        return "01";
    // GS1's example of a GMN with its check character pair.
    if (has("csumalpha"))
        return "1987654Ad4X4bL5ttr2310c2K";
    // A company prefix first; digits elsewhere so that every character set
    // takes them, a letter where a non-digit is required.
    std::string value;
    const std::string_view prefix = "9501101";
    for (int i = 0; i < length; ++i)
        value += prefix[static_cast<std::size_t>(i) % prefix.size()];
    if (has("nonzero") || has("nozeroprefix"))
        std::replace(value.begin(), value.end(), '0', '1');
    if (has("hasnondigit") && c.Type != 'N')
        value.back() = 'A';
    if (has("csum"))
        value.back() = static_cast<char>('0' + Modulo10Digit(value.substr(0, value.size() - 1)));
    return value;
}

TAIEntry Entry(std::string_view ai)
{
    const std::optional<TAIEntry> entry = FindAI(ai);
    if (!entry)
        throw std::invalid_argument("no such AI: " + std::string(ai));
    return *entry;
}

bool Matches(std::string_view pattern, std::string_view ai)
{
    if (pattern.size() != ai.size())
        return false;
    for (std::size_t i = 0; i < ai.size(); ++i)
        if (pattern[i] != ai[i] && pattern[i] != 'n')
            return false;
    return true;
}

std::vector<std::string> Split(std::string_view list, char separator)
{
    std::vector<std::string> out;
    while (!list.empty()) {
        const std::size_t at = list.find(separator);
        out.emplace_back(list.substr(0, at));
        if (at == std::string_view::npos)
            break;
        list = list.substr(at + 1);
    }
    return out;
}

bool Excluded(const std::vector<std::string>& ais, std::string_view candidate)
{
    for (const std::string& ai : ais) {
        if (ai == candidate)
            continue;
        for (const std::string& p : Split(Entry(ai).Ex, ','))
            if (Matches(p, candidate))
                return true;
        for (const std::string& p : Split(Entry(candidate).Ex, ','))
            if (Matches(p, ai))
                return true;
    }
    return false;
}

// A pattern's first AI that the table holds ("3100" for "31nn").
std::string Concrete(std::string_view pattern)
{
    std::string ai(pattern);
    std::replace(ai.begin(), ai.end(), 'n', '0');
    return ai;
}

}  // namespace

std::string GS1SampleData(std::string_view ai)
{
    std::string data;
    for (const TAIComponent& c : AIComponentsOf(Entry(ai)))
        if (!c.Optional)
            data += ComponentSample(c, c.Min == c.Max ? c.Min : std::min(c.Max, 8));
    return data;
}

std::string GS1SampleElementString(std::string_view ai)
{
    std::vector<std::string> ais{std::string(ai)};
    // Meet every requirement with the first alternative that fits beside
    // what is there, until nothing more is needed.
    for (bool added = true; added;) {
        added = false;
        for (std::size_t i = 0; i < ais.size() && !added; ++i)
            for (const std::string& group : Split(Entry(ais[i]).Req, ' ')) {
                const std::vector<std::string> alternatives = Split(group, ',');
                const auto present = [&](const std::string& alt) {
                    for (const std::string& p : Split(alt, '+'))
                        if (std::none_of(ais.begin(), ais.end(), [&](const std::string& a) { return Matches(p, a); }))
                            return false;
                    return true;
                };
                if (std::any_of(alternatives.begin(), alternatives.end(), present))
                    continue;
                for (const std::string& alt : alternatives) {
                    std::vector<std::string> more = ais;
                    bool fits = true;
                    for (const std::string& p : Split(alt, '+')) {
                        const std::string needed = Concrete(p);
                        fits = fits && FindAI(needed) && !Excluded(more, needed);
                        if (fits && std::find(more.begin(), more.end(), needed) == more.end())
                            more.push_back(needed);
                    }
                    if (fits) {
                        ais = more;
                        added = true;
                        break;
                    }
                }
                if (added)
                    break;
            }
    }
    std::string text;
    for (const std::string& a : ais)
        text += "(" + a + ")" + GS1SampleData(a);
    return text;
}

}  // namespace qelvo::test
