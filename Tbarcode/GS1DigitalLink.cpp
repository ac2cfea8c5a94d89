// SPDX-License-Identifier: MIT
// GS1 Digital Link URIs: the URI taken apart into its AIs, which the
// element strings' validation then holds to GS1's table.
#include "GS1DigitalLink.h"

#include <algorithm>
#include <vector>

#include "BarcodeErrors.h"
#include "TextRules.h"

namespace qelvo {

namespace {

// A primary key and its qualifier sequences: "22,10,21|235" allows any of
// 22, 10, 21 in that order, or 235.
struct TDigitalLinkKey {
    std::string_view AI;
    std::string_view Qualifiers;
};

#include "GS1DigitalLinkTable.inc"

[[noreturn]] void RefuseUri(const std::string& why)
{
    throw Exception("GS1 Digital Link: " + why);
}

constexpr bool IsHex(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

constexpr int HexValue(char c) { return IsDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }

// Letters, digits and the marks RFC 3986 lets a URI carry as they are.
bool IsUriCharacter(char c)
{
    return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           std::string_view("-._~:/?#[]@!$&'()*+,;=").find(c) != std::string_view::npos;
}

void CheckCharacters(std::string_view uri)
{
    for (std::size_t i = 0; i < uri.size(); ++i) {
        if (uri[i] == '%') {
            if (i + 2 >= uri.size() || !IsHex(uri[i + 1]) || !IsHex(uri[i + 2]))
                RefuseUri("'%' at position " + std::to_string(i + 1) + " is not followed by two hexadecimal digits");
        } else if (!IsUriCharacter(uri[i])) {
            RefuseUri("the character at position " + std::to_string(i + 1) + " cannot stand in a URI unless percent-encoded");
        }
    }
}

// After CheckCharacters: every '%' begins an escape.
std::string Decoded(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%') {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return parts;
        text = text.substr(at + 1);
    }
}

bool LooksLikeAI(std::string_view s)
{
    return s.size() >= 2 && s.size() <= 4 && std::all_of(s.begin(), s.end(), IsDigit);
}

const TDigitalLinkKey* FindKey(std::string_view ai)
{
    const auto* end = std::end(DigitalLinkKeys);
    const auto* it = std::lower_bound(std::begin(DigitalLinkKeys), end, ai,
                                      [](const TDigitalLinkKey& k, std::string_view key) { return k.AI < key; });
    return it != end && it->AI == ai ? it : nullptr;
}

bool IsAttribute(std::string_view ai)
{
    return std::binary_search(std::begin(DigitalLinkAttributes), std::end(DigitalLinkAttributes), ai);
}

[[noreturn]] void RefuseUnassigned(std::string_view ai)
{
    throw Exception("AI (" + std::string(ai) + ") is not assigned");
}

// Where the primary key stands in the path: read from the end, /AI/data
// pairs until one is a key; what comes before is the owner's own.
std::size_t KeyPosition(const std::vector<std::string_view>& segments)
{
    if (!segments.empty() && segments.back().empty() && segments.size() > 1)
        RefuseUri("the path ends in '/'");
    for (std::size_t i = segments.size(); i >= 2; i -= 2) {
        const std::string_view ai = segments[i - 2];
        if (FindKey(ai) != nullptr)
            return i - 2;
        if (!LooksLikeAI(ai))
            break;
        if (!FindAI(ai))
            RefuseUnassigned(ai);
    }
    RefuseUri("the path has no primary key such as /01/ and a GTIN, followed by /AI/data pairs");
}

std::string Bracketed(const std::vector<std::string_view>& ais)
{
    std::string out;
    for (const std::string_view ai : ais)
        out += (out.empty() ? "(" : " (") + std::string(ai) + ")";
    return out;
}

bool FollowsSequence(const std::vector<std::string_view>& qualifiers, std::string_view sequence)
{
    const std::vector<std::string_view> allowed = Split(sequence, ',');
    auto next = allowed.begin();
    for (const std::string_view q : qualifiers) {
        next = std::find(next, allowed.end(), q);
        if (next == allowed.end())
            return false;
        ++next;
    }
    return true;
}

// "(22) (10) (21) in that order, or (235) alone".
std::string Sequences(std::string_view sequences)
{
    std::string out;
    for (const std::string_view sequence : Split(sequences, '|')) {
        const std::vector<std::string_view> ais = Split(sequence, ',');
        out += (out.empty() ? "" : ", or ") + Bracketed(ais) + (ais.size() > 1 ? " in that order" : " alone");
    }
    return out;
}

void CheckQualifiers(const TDigitalLinkKey& key, const std::vector<std::string_view>& qualifiers)
{
    if (qualifiers.empty())
        return;
    const std::string ai(key.AI);
    if (key.Qualifiers.empty())
        throw Exception("AI (" + ai + ") takes no key qualifiers, but (" + std::string(qualifiers.front()) +
                        ") follows it in the path");
    const std::vector<std::string_view> sequences = Split(key.Qualifiers, '|');
    if (std::any_of(sequences.begin(), sequences.end(),
                    [&](std::string_view sequence) { return FollowsSequence(qualifiers, sequence); }))
        return;
    for (const std::string_view q : qualifiers)
        if (std::none_of(sequences.begin(), sequences.end(),
                         [&](std::string_view sequence) { return FollowsSequence({q}, sequence); }))
            throw Exception("AI (" + std::string(q) + ") is not a key qualifier of (" + ai + "), which takes " +
                            Sequences(key.Qualifiers));
    throw Exception("AI (" + ai + ") takes key qualifiers " + Sequences(key.Qualifiers) + ": not " +
                    Bracketed(qualifiers));
}

// The query's AIs; its other parameters are the resolver's business.
void AddAttributes(std::string_view query, std::vector<TGS1Field>& fields)
{
    for (const std::string_view parameter : Split(query, '&')) {
        const std::size_t equals = parameter.find('=');
        const std::string name = Decoded(parameter.substr(0, equals));
        if (!LooksLikeAI(name))
            continue;
        if (!FindAI(name))
            RefuseUnassigned(name);
        if (!IsAttribute(name))
            throw Exception("AI (" + name + ") is not a data attribute: it cannot stand in the query");
        fields.push_back({name, equals == std::string_view::npos ? std::string() : Decoded(parameter.substr(equals + 1))});
    }
}

}  // namespace

bool IsWebAddress(std::string_view text)
{
    const auto begins = [&](std::string_view scheme) {
        return text.size() >= scheme.size() && std::equal(scheme.begin(), scheme.end(), text.begin(), [](char a, char b) {
                   return a == (b >= 'A' && b <= 'Z' ? b | 0x20 : b);
               });
    };
    return begins("http://") || begins("https://");
}

TGS1DigitalLink ParseGS1DigitalLink(std::string_view uri)
{
    if (!IsWebAddress(uri))
        RefuseUri("the URI must begin with http:// or https://");
    CheckCharacters(uri);
    const std::size_t authority = uri.find("://") + 3;
    std::string_view rest = uri.substr(authority);
    rest = rest.substr(0, rest.find('#'));
    const std::size_t question = rest.find('?');
    const std::string_view query = question == std::string_view::npos ? std::string_view() : rest.substr(question + 1);
    rest = rest.substr(0, question);
    const std::size_t slash = rest.find('/');
    if (slash == 0 || rest.empty())
        RefuseUri("no domain after " + std::string(uri.substr(0, authority)));
    const std::vector<std::string_view> segments =
        slash == std::string_view::npos ? std::vector<std::string_view>() : Split(rest.substr(slash + 1), '/');

    const std::size_t key = KeyPosition(segments);
    std::vector<TGS1Field> fields;
    std::vector<std::string_view> qualifiers;
    for (std::size_t i = key; i < segments.size(); i += 2) {
        fields.push_back({std::string(segments[i]), Decoded(segments[i + 1])});
        if (i > key)
            qualifiers.push_back(segments[i]);
    }
    CheckQualifiers(*FindKey(segments[key]), qualifiers);
    AddAttributes(query, fields);

    TGS1DigitalLink link;
    link.Stem = std::string(uri.substr(0, static_cast<std::size_t>(segments[key].data() - uri.data()) - 1));
    link.ElementString = GS1FromFields(fields);
    return link;
}

}  // namespace qelvo
