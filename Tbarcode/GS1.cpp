// SPDX-License-Identifier: MIT
// GS1 element strings: the parser and the one reader of the AI table, which
// the build generates from GS1's Barcode Syntax Dictionary.
#include "GS1.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string>

#include "BarcodeErrors.h"
#include "bcchksum.h"
#include "TextRules.h"

namespace qelvo {

namespace {

// Where a text of AIText stands. The rows hold offsets, not pointers: a
// table of pointers is relocated, page by page, at every start of a
// program linked whole.
struct TTextPiece {
    std::uint32_t At;
    std::uint32_t Size;
};

struct TAIComponentRow {
    char Type;
    int Min;
    int Max;
    bool Optional;
    TTextPiece Linters;
};

struct TAIRow {
    TTextPiece AI;
    bool Predefined;
    std::size_t FirstComponent;
    std::size_t ComponentCount;
    TTextPiece Req;
    TTextPiece Ex;
    TTextPiece Title;
};

}  // namespace

#include "GS1AITable.inc"
#include "IsoCodeTable.inc"

namespace {

std::string_view TextOf(TTextPiece piece)
{
    return {AIText + piece.At, piece.Size};
}

TAIComponent ComponentAt(std::size_t i)
{
    const TAIComponentRow& row = AIComponentRows[i];
    return {row.Type, row.Min, row.Max, row.Optional, TextOf(row.Linters)};
}

[[noreturn]] void Refuse(std::string_view ai, const std::string& rule)
{
    throw Exception("AI (" + std::string(ai) + "): " + rule);
}

std::string Quoted(char c)
{
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u >= 0x7f) {
        static constexpr char hex[] = "0123456789ABCDEF";
        return std::string("byte 0x") + hex[u >> 4] + hex[u & 15];
    }
    return std::string("'") + c + "'";
}

constexpr bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool IsLower(char c) { return c >= 'a' && c <= 'z'; }

bool AllDigits(std::string_view s)
{
    return std::all_of(s.begin(), s.end(), IsDigit);
}

// GS1's 82 characters (character set 82).
bool InCSet82(char c)
{
    return IsDigit(c) || IsUpper(c) || IsLower(c) || std::string_view("!\"%&'()*+,-./:;<=>?_").find(c) != std::string_view::npos;
}

// GS1's 39 characters (character set 39).
bool InCSet39(char c) { return IsDigit(c) || IsUpper(c) || c == '#' || c == '-' || c == '/'; }

bool InBase64Url(char c) { return IsDigit(c) || IsUpper(c) || IsLower(c) || c == '-' || c == '_' || c == '='; }

void CheckCharacters(std::string_view ai, char type, std::string_view data)
{
    for (const char c : data) {
        switch (type) {
        case 'N':
            if (!IsDigit(c))
                Refuse(ai, Quoted(c) + " is not a digit");
            break;
        case 'X':
            if (!InCSet82(c))
                Refuse(ai, Quoted(c) + " is not one of GS1's 82 characters");
            break;
        case 'Y':
            if (!InCSet39(c))
                Refuse(ai, Quoted(c) + " is not one of GS1's 39 characters");
            break;
        default:
            if (!InBase64Url(c))
                Refuse(ai, Quoted(c) + " is not a base64url character");
            break;
        }
    }
}

int Number(std::string_view digits)
{
    int n = 0;
    for (const char c : digits)
        n = n * 10 + (c - '0');
    return n;
}

// Years 1901..2099 are leap exactly when divisible by 4, so a two-digit
// year tells its leap year without a century.
int DaysIn(int year, int month)
{
    static constexpr std::array<int, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

bool IsDate(int year, std::string_view mmdd, bool dayZero)
{
    const int month = Number(mmdd.substr(0, 2));
    const int day = Number(mmdd.substr(2, 2));
    if (month < 1 || month > 12)
        return false;
    if (day == 0)
        return dayZero;
    return day <= DaysIn(year, month);
}

void CheckDigitOf(std::string_view ai, std::string_view data)
{
    const std::string_view body = data.substr(0, data.size() - 1);
    const char right = static_cast<char>('0' + Modulo10Digit(body));
    if (data.back() != right)
        Refuse(ai, std::string("check digit ") + data.back() + " is wrong, the right one is " + right);
}

// The IBAN's own check: the country and check digits moved to the end,
// letters as 10..35, the whole number modulo 97 is 1.
void CheckIBAN(std::string_view ai, std::string_view iban)
{
    bool good = iban.size() >= 5 && IsUpper(iban[0]) && IsUpper(iban[1]) && IsDigit(iban[2]) && IsDigit(iban[3]);
    int rest = 0;
    const std::string moved = std::string(iban.substr(4)) + std::string(iban.substr(0, 4));
    for (const char c : moved) {
        if (!good)
            break;
        if (IsDigit(c))
            rest = (rest * 10 + (c - '0')) % 97;
        else if (IsUpper(c))
            rest = (rest * 100 + (c - 'A' + 10)) % 97;
        else
            good = false;
    }
    if (!good || rest != 1)
        Refuse(ai, std::string(iban) + " is not a valid IBAN");
}

// GS1's check character pair over its 82 characters: each character's
// place in the set, weighted by the primes from 2 upwards read from the
// right, summed modulo 1021 and written as two of 32 characters.
void CheckCharacterPair(std::string_view ai, std::string_view data)
{
    static constexpr std::string_view set82 =
        "!\"%&'()*+,-./0123456789:;<=>?ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";
    static constexpr std::string_view set32 = "23456789ABCDEFGHJKLMNPQRSTUVWXYZ";
    static constexpr std::array<int, 23> primes{2,  3,  5,  7,  11, 13, 17, 19, 23, 29, 31, 37,
                                                41, 43, 47, 53, 59, 61, 67, 71, 73, 79, 83};
    if (data.size() < 3 || data.size() - 2 > primes.size())
        Refuse(ai, std::string(data) + " has no room for its two check characters");
    const std::string_view body = data.substr(0, data.size() - 2);
    int sum = 0;
    for (std::size_t i = 0; i < body.size(); ++i)
        sum += static_cast<int>(set82.find(body[i])) * primes[body.size() - 1 - i];
    sum %= 1021;
    const std::string right{set32[static_cast<std::size_t>(sum >> 5)], set32[static_cast<std::size_t>(sum & 31)]};
    if (data.substr(body.size()) != right)
        Refuse(ai, "check characters " + std::string(data.substr(body.size())) + " are wrong, the right ones are " + right);
}

// The company prefix begins `position` characters in and is at least four
// digits long.
void CheckCompanyPrefix(std::string_view ai, std::string_view data, std::size_t position)
{
    const std::string_view prefix = data.substr(std::min(data.size(), position - 1), 4);
    if (prefix.size() < 4 || !AllDigits(prefix))
        Refuse(ai, "the company prefix at position " + std::to_string(position) + " must begin with four digits");
}

// The code lists are arrays of characters, not of pointers (see TTextPiece).
template <std::size_t N, std::size_t Width>
bool Listed(const char (&codes)[N][Width], std::string_view code)
{
    return std::binary_search(std::begin(codes), std::end(codes), code,
                              [](const auto& a, const auto& b) { return std::string_view(a) < std::string_view(b); });
}

void Lint(std::string_view ai, std::string_view linter, std::string_view data)
{
    if (linter == "csum") {
        CheckDigitOf(ai, data);
    } else if (linter == "yymmd0" || linter == "yymmdd") {
        if (!IsDate(2000 + Number(data.substr(0, 2)), data.substr(2, 4), linter == "yymmd0"))
            Refuse(ai, std::string(data) + " is not a date");
    } else if (linter == "yyyymmdd") {
        if (!IsDate(Number(data.substr(0, 4)), data.substr(4, 4), false))
            Refuse(ai, std::string(data) + " is not a date");
    } else if (linter == "hhmi") {
        if (Number(data.substr(0, 2)) > 23 || Number(data.substr(2, 2)) > 59)
            Refuse(ai, std::string(data) + " is not a time");
    } else if (linter == "hh") {
        if (Number(data) > 23)
            Refuse(ai, std::string(data) + " is not an hour");
    } else if (linter == "mi" || linter == "ss") {
        if (Number(data) > 59)
            Refuse(ai, std::string(data) + " is not a minute or second");
    } else if (linter == "gcppos1" || linter == "gcppos2") {
        CheckCompanyPrefix(ai, data, linter.back() - '0');
    } else if (linter == "nonzero") {
        if (data.find_first_not_of('0') == std::string_view::npos)
            Refuse(ai, std::string(data) + " must not be zero");
    } else if (linter == "zero") {
        if (data != "0")
            Refuse(ai, std::string(data) + " must be 0");
    } else if (linter == "yesno") {
        if (data != "0" && data != "1")
            Refuse(ai, std::string(data) + " must be 0 (no) or 1 (yes)");
    } else if (linter == "hyphen") {
        if (data != "-")
            Refuse(ai, std::string(data) + " must be '-'");
    } else if (linter == "winding") {
        if (data != "0" && data != "1" && data != "9")
            Refuse(ai, std::string(data) + " is not a winding direction (0, 1 or 9)");
    } else if (linter == "iso5218") {
        if (data != "0" && data != "1" && data != "2" && data != "9")
            Refuse(ai, std::string(data) + " is not a sex code (0, 1, 2 or 9)");
    } else if (linter == "pieceoftotal") {
        const int piece = Number(data.substr(0, data.size() / 2));
        const int total = Number(data.substr(data.size() / 2));
        if (piece == 0 || piece > total)
            Refuse(ai, "piece " + std::to_string(piece) + " of " + std::to_string(total) + " is not a piece of the total");
    } else if (linter == "posinseqslash") {
        if (data.size() != 3 || !IsDigit(data[0]) || data[1] != '/' || !IsDigit(data[2]) || data[0] == '0' ||
            data[0] > data[2])
            Refuse(ai, std::string(data) + " is not a position in a sequence such as 1/2");
    } else if (linter == "nozeroprefix") {
        if (data.size() > 1 && data[0] == '0')
            Refuse(ai, std::string(data) + " must not begin with 0");
    } else if (linter == "hasnondigit") {
        if (AllDigits(data))
            Refuse(ai, std::string(data) + " must hold a character other than a digit");
    } else if (linter == "latitude") {
        if (data.size() == 10 && Number(data.substr(0, 1)) * 1000000000LL + Number(data.substr(1)) > 1800000000LL)
            Refuse(ai, std::string(data) + " is not a latitude");
    } else if (linter == "longitude") {
        if (data.size() == 10 && Number(data.substr(0, 1)) * 1000000000LL + Number(data.substr(1)) > 3600000000LL)
            Refuse(ai, std::string(data) + " is not a longitude");
    } else if (linter == "pcenc") {
        for (std::size_t i = 0; i < data.size(); ++i)
            if (data[i] == '%' && (i + 2 >= data.size() || !std::isxdigit(static_cast<unsigned char>(data[i + 1])) ||
                                   !std::isxdigit(static_cast<unsigned char>(data[i + 2]))))
                Refuse(ai, "'%' must be followed by two hexadecimal digits");
    } else if (linter == "iban") {
        CheckIBAN(ai, data);
    } else if (linter == "csumalpha") {
        CheckCharacterPair(ai, data);
    } else if (linter == "iso3166") {
        if (!Listed(IsoCountryNumeric, data))
            Refuse(ai, std::string(data) + " is not an ISO 3166 country code");
    } else if (linter == "iso3166999") {
        if (data != "999" && !Listed(IsoCountryNumeric, data))
            Refuse(ai, std::string(data) + " is not an ISO 3166 country code or 999");
    } else if (linter == "iso3166alpha2") {
        if (!Listed(IsoCountryAlpha2, data))
            Refuse(ai, std::string(data) + " is not an ISO 3166 alpha-2 country code");
    } else if (linter == "iso4217") {
        if (!Listed(IsoCurrencyNumeric, data))
            Refuse(ai, std::string(data) + " is not an ISO 4217 currency code");
    }
    // The other code lists (media and package types, importer indices,
    // coupons) are held to their format only.
}

void ApplyComponents(const TAIEntry& entry, std::string_view data)
{
    const std::string_view ai = entry.AI;
    int least = 0, most = 0;
    for (std::size_t i = 0; i < entry.ComponentCount; ++i) {
        const TAIComponent c = ComponentAt(entry.FirstComponent + i);
        least += c.Optional ? 0 : c.Min;
        most += c.Max;
    }
    const auto length = static_cast<int>(data.size());
    if (length < least || length > most) {
        const std::string needed = least == most ? std::to_string(least) : std::to_string(least) + " to " + std::to_string(most);
        if (data.empty())
            Refuse(ai, "no data, " + needed + " characters are needed");
        Refuse(ai, std::string(data) + " has " + std::to_string(length) + " characters, " + needed + " are needed");
    }
    std::size_t at = 0;
    for (std::size_t i = 0; i < entry.ComponentCount; ++i) {
        const TAIComponent c = ComponentAt(entry.FirstComponent + i);
        if (at == data.size() && c.Optional)
            break;
        const std::size_t left = data.size() - at;
        if (left < static_cast<std::size_t>(c.Min))
            Refuse(ai, std::string(data) + " has " + std::to_string(length) + " characters, the part from position " +
                           std::to_string(at + 1) + " needs " + std::to_string(c.Min));
        const std::string_view part = data.substr(at, c.Min == c.Max ? c.Max : std::min<std::size_t>(left, c.Max));
        CheckCharacters(ai, c.Type, part);
        for (std::string_view rest = c.Linters; !rest.empty();) {
            const std::size_t comma = rest.find(',');
            Lint(ai, rest.substr(0, comma), part);
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        }
        at += part.size();
    }
}

bool Matches(std::string_view pattern, std::string_view ai)
{
    if (pattern.size() != ai.size())
        return false;
    for (std::size_t i = 0; i < ai.size(); ++i)
        if (pattern[i] != ai[i] && !(pattern[i] == 'n' && IsDigit(ai[i])))
            return false;
    return true;
}

template <typename F>
void ForEach(std::string_view list, char separator, F f)
{
    while (!list.empty()) {
        const std::size_t at = list.find(separator);
        f(list.substr(0, at));
        if (at == std::string_view::npos)
            break;
        list = list.substr(at + 1);
    }
}

bool Present(const std::vector<TGS1Element>& elements, std::string_view pattern)
{
    return std::any_of(elements.begin(), elements.end(), [&](const TGS1Element& e) { return Matches(pattern, e.AI); });
}

std::string Bracketed(std::string_view alternative)
{
    std::string out;
    ForEach(alternative, '+', [&](std::string_view ai) { out += (out.empty() ? "(" : "+(") + std::string(ai) + ")"; });
    return out;
}

void CheckPairs(const std::vector<TGS1Element>& elements)
{
    for (const TGS1Element& e : elements) {
        const TAIEntry entry = *FindAI(e.AI);
        ForEach(entry.Req, ' ', [&](std::string_view group) {
            bool met = false;
            std::string wanted;
            int alternatives = 0;
            ForEach(group, ',', [&](std::string_view alternative) {
                bool all = true;
                ForEach(alternative, '+', [&](std::string_view ai) { all = all && Present(elements, ai); });
                met = met || all;
                wanted += (wanted.empty() ? "" : " ") + Bracketed(alternative);
                ++alternatives;
            });
            if (!met)
                throw Exception("AI (" + e.AI + ") needs " + (alternatives > 1 ? "one of " : "") + wanted);
        });
        ForEach(entry.Ex, ',', [&](std::string_view pattern) {
            for (const TGS1Element& other : elements)
                if (other.AI != e.AI && Matches(pattern, other.AI))
                    throw Exception("AI (" + e.AI + ") cannot stand with (" + other.AI + ")");
        });
    }
    for (std::size_t i = 0; i < elements.size(); ++i)
        for (std::size_t j = i + 1; j < elements.size(); ++j)
            if (elements[i].AI == elements[j].AI && elements[i].Data != elements[j].Data)
                throw Exception("AI (" + elements[i].AI + ") appears twice with different data");
}

std::vector<TGS1Field> SplitBracketed(std::string_view text)
{
    const char open = text[0];
    const char close = open == '(' ? ')' : ']';
    std::vector<TGS1Field> raw;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != open)
            throw Exception("GS1 data: an AI in " + std::string(1, open) + std::string(1, close) + " was expected at position " +
                            std::to_string(i + 1));
        const std::size_t end = text.find(close, i + 1);
        if (end == std::string_view::npos)
            throw Exception("GS1 data: the AI at position " + std::to_string(i + 1) + " is not closed by " + std::string(1, close));
        TGS1Field e{std::string(text.substr(i + 1, end - i - 1)), {}};
        i = end + 1;
        while (i < text.size() && text[i] != open) {
            if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == open)
                ++i;
            e.Data += text[i++];
        }
        raw.push_back(std::move(e));
    }
    return raw;
}

std::optional<TAIEntry> FindPrefixAI(std::string_view text)
{
    for (std::size_t length = 2; length <= 4 && length <= text.size(); ++length)
        if (std::optional<TAIEntry> entry = FindAI(text.substr(0, length)))
            return entry;
    return std::nullopt;
}

int TotalMax(const TAIEntry& entry)
{
    int most = 0;
    for (std::size_t i = 0; i < entry.ComponentCount; ++i)
        most += AIComponentRows[entry.FirstComponent + i].Max;
    return most;
}

std::vector<TGS1Field> SplitUnbracketed(std::string_view text, char fnc1)
{
    std::vector<TGS1Field> raw;
    std::size_t i = !text.empty() && text[0] == fnc1 ? 1 : 0;
    while (i < text.size()) {
        const std::optional<TAIEntry> entry = FindPrefixAI(text.substr(i));
        if (!entry)
            throw Exception("GS1 data: no known AI begins at position " + std::to_string(i + 1) + " (" +
                            std::string(text.substr(i, 4)) + ")");
        i += entry->AI.size();
        std::size_t end;
        if (entry->Predefined)
            end = std::min(text.size(), i + static_cast<std::size_t>(TotalMax(*entry)));
        else
            end = std::min(text.find(fnc1, i), text.size());
        raw.push_back({std::string(entry->AI), std::string(text.substr(i, end - i))});
        i = end;
        if (i < text.size() && text[i] == fnc1)
            ++i;
    }
    return raw;
}

}  // namespace

std::optional<TAIEntry> FindAI(std::string_view ai)
{
    const auto* end = std::end(AIRows);
    const auto* it = std::lower_bound(std::begin(AIRows), end, ai,
                                      [](const TAIRow& row, std::string_view key) { return TextOf(row.AI) < key; });
    if (it == end || TextOf(it->AI) != ai)
        return std::nullopt;
    return TAIEntry{TextOf(it->AI), it->Predefined, it->FirstComponent, it->ComponentCount,
                    TextOf(it->Req),  TextOf(it->Ex),  TextOf(it->Title)};
}

std::vector<TAIComponent> AIComponentsOf(const TAIEntry& entry)
{
    std::vector<TAIComponent> components;
    for (std::size_t i = 0; i < entry.ComponentCount; ++i)
        components.push_back(ComponentAt(entry.FirstComponent + i));
    return components;
}

std::vector<std::string_view> GS1KnownAIs()
{
    std::vector<std::string_view> ais;
    for (const TAIRow& row : AIRows)
        ais.push_back(TextOf(row.AI));
    return ais;
}

TGS1ElementString ParseGS1(std::string_view text, char fnc1)
{
    if (text.empty())
        throw Exception("GS1 data: no AI given");
    const bool bracketed = text[0] == '(' || text[0] == '[';
    return GS1FromFields(bracketed ? SplitBracketed(text) : SplitUnbracketed(text, fnc1));
}

TGS1ElementString GS1FromFields(const std::vector<TGS1Field>& raw)
{
    TGS1ElementString result;
    for (const TGS1Field& r : raw) {
        if (r.AI.size() < 2 || r.AI.size() > 4 || !AllDigits(r.AI))
            throw Exception("GS1 data: (" + r.AI + ") is not an AI");
        const std::optional<TAIEntry> entry = FindAI(r.AI);
        if (!entry)
            throw Exception("AI (" + r.AI + ") is not assigned");
        ApplyComponents(*entry, r.Data);
        result.Elements.push_back({r.AI, r.Data, !entry->Predefined});
    }
    CheckPairs(result.Elements);
    for (std::size_t i = 0; i < result.Elements.size(); ++i) {
        const TGS1Element& e = result.Elements[i];
        result.Message += e.AI + e.Data;
        result.HumanReadable += "(" + e.AI + ")" + e.Data;
        if (e.NeedsSeparator && i + 1 < result.Elements.size()) {
            result.SeparatorPositions.push_back(result.Message.size());
            result.Message += GS1GroupSeparator;
        }
    }
    return result;
}

}  // namespace qelvo
