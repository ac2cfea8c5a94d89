// SPDX-License-Identifier: MIT
#include "BookNumbers.h"

#include "BarcodeErrors.h"
#include "bcchksum.h"
#include "TextRules.h"

namespace qelvo {

namespace {

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// The characters without the hyphens and spaces between them; `x` lets the
// last one be X (or x, taken as X).
std::string Compact(std::string_view number, std::string_view text, bool x)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '-' || c == ' ')
            continue;
        if (IsDigit(c) || (x && (c == 'X' || c == 'x') && i + 1 == text.size()))
            out += static_cast<char>(c == 'x' ? 'X' : c);
        else
            throw Exception(std::string(number) + ": '" + std::string(1, c) + "' is not a digit");
    }
    return out;
}

// Weights n..2 over the digits before the check character; X stands for 10.
char Modulo11Check(std::string_view body)
{
    int sum = 0;
    int weight = static_cast<int>(body.size()) + 1;
    for (const char c : body)
        sum += (c - '0') * weight--;
    const int check = (11 - sum % 11) % 11;
    return check == 10 ? 'X' : static_cast<char>('0' + check);
}

void Verify(std::string_view number, char given, char right)
{
    if (given != right)
        throw Exception(std::string(number) + ": check digit " + given + " is wrong, the right one is " + right);
}

std::string EANCheck(std::string_view twelve) { return Modulo10CheckDigit(twelve); }

}  // namespace

TBookNumber ISBNToEAN13(std::string_view text)
{
    text = Trimmed(text);
    if (text.substr(0, 4) == "ISBN" || text.substr(0, 4) == "isbn")
        text = Trimmed(text.substr(4));
    const std::string digits = Compact("ISBN", text, true);
    TBookNumber book;
    if (digits.size() == 10) {
        if (digits.substr(0, 9).find('X') != std::string::npos)
            throw Exception("ISBN: X stands only last");
        Verify("ISBN", digits[9], Modulo11Check(digits.substr(0, 9)));
        book.EAN13 = EANCheck("978" + digits.substr(0, 9));
    } else if (digits.size() == 13) {
        if (digits.find('X') != std::string::npos)
            throw Exception("ISBN: an ISBN-13 has no X");
        if (digits.substr(0, 3) != "978" && digits.substr(0, 3) != "979")
            throw Exception("ISBN: an ISBN-13 begins with 978 or 979, not " + digits.substr(0, 3));
        if (digits.substr(0, 4) == "9790")
            throw Exception("ISBN: 979-0 is the ISMN's prefix");
        Verify("ISBN", digits[12], EANCheck(digits.substr(0, 12)).back());
        book.EAN13 = digits;
    } else {
        throw Exception("ISBN: 10 or 13 digits are needed, not " + std::to_string(digits.size()));
    }
    // As typed where it was hyphenated; the groups' lengths come from the
    // registration ranges, which only the typist knows here.
    const bool hyphenated = std::string_view(text).find('-') != std::string_view::npos;
    book.Line = "ISBN " + (hyphenated && digits.size() == 13 ? std::string(text) : book.EAN13);
    return book;
}

TBookNumber ISSNToEAN13(std::string_view text)
{
    text = Trimmed(text);
    if (text.substr(0, 4) == "ISSN" || text.substr(0, 4) == "issn")
        text = Trimmed(text.substr(4));
    // The ISSN is eight characters with at most one hyphen; an issue
    // number may follow after '+', a space or a second hyphen.
    std::string_view number = text, issue;
    bool hasIssue = false;
    const std::size_t length = text.size() > 4 && text[4] == '-' ? 9 : 8;
    if (text.size() > length && (text[length] == '+' || text[length] == ' ' || text[length] == '-')) {
        number = text.substr(0, length);
        issue = Trimmed(text.substr(length + 1));
        hasIssue = true;
    }
    const std::string digits = Compact("ISSN", number, true);
    if (digits.size() != 8)
        throw Exception("ISSN: 8 characters are needed, not " + std::to_string(digits.size()));
    Verify("ISSN", digits[7], Modulo11Check(digits.substr(0, 7)));
    TBookNumber book;
    book.EAN13 = EANCheck("977" + digits.substr(0, 7) + "00");
    if (hasIssue) {
        if (issue.size() != 2 || !IsDigit(issue[0]) || !IsDigit(issue[1]))
            throw Exception("ISSN: the issue number takes two digits, not '" + std::string(issue) + "'");
        book.AddOn = std::string(issue);
    }
    book.Line = "ISSN " + digits.substr(0, 4) + "-" + digits.substr(4);
    return book;
}

TBookNumber ISMNToEAN13(std::string_view text)
{
    text = Trimmed(text);
    if (text.substr(0, 4) == "ISMN" || text.substr(0, 4) == "ismn")
        text = Trimmed(text.substr(4));
    std::string twelve;
    if (!text.empty() && (text[0] == 'M' || text[0] == 'm')) {
        const std::string digits = Compact("ISMN", text.substr(1), false);
        if (digits.size() != 9)
            throw Exception("ISMN: M and 9 digits are needed, not " + std::to_string(digits.size()));
        twelve = "9790" + digits.substr(0, 8);
        Verify("ISMN", digits[8], EANCheck(twelve).back());
    } else {
        const std::string digits = Compact("ISMN", text, false);
        if (digits.size() != 13)
            throw Exception("ISMN: 13 digits are needed, not " + std::to_string(digits.size()));
        if (digits.substr(0, 4) != "9790")
            throw Exception("ISMN: an ISMN begins with 979-0, not " + digits.substr(0, 4));
        twelve = digits.substr(0, 12);
        Verify("ISMN", digits[12], EANCheck(twelve).back());
    }
    TBookNumber book;
    book.EAN13 = EANCheck(twelve);
    const bool hyphenated = text.find('-') != std::string_view::npos && text[0] == '9';
    book.Line = "ISMN " + (hyphenated ? std::string(text) : book.EAN13);
    return book;
}

}  // namespace qelvo
