// SPDX-License-Identifier: MIT
// GS1 element strings: Application Identifiers with their data, read from
// "(01)09501101530003(17)270101(10)AB-123", "[01]..." or the unbracketed form
// with a stand-in for FNC1, and validated against GS1's AI table (formats,
// lengths, check digits, dates, company prefixes, AIs required and excluded).
// Any symbology that carries GS1 data builds on the message this returns.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "Export.h"

namespace qelvo {

// What decoders report for an FNC1 that ends a field: the group separator.
inline constexpr char GS1GroupSeparator = '\x1d';

// The stand-in for FNC1 in unbracketed element strings unless one is chosen.
inline constexpr char GS1DefaultFNC1 = '^';

struct TGS1Element {
    std::string AI;
    std::string Data;
    // Not of a predefined length: a field that is not last ends with FNC1.
    bool NeedsSeparator = false;
};

struct TGS1ElementString {
    std::vector<TGS1Element> Elements;
    // The AIs and their data in order, with GS1GroupSeparator after every
    // field that needs one and is not last; the leading FNC1 is not in it.
    std::string Message;
    // Where in Message the separators stand (each is an FNC1 in a symbol).
    std::vector<std::size_t> SeparatorPositions;
    // As GS1 prints it under a symbol: "(01)09501101530003(17)270101".
    std::string HumanReadable;
};

// One AI and its data as the text gives them, before validation.
struct TGS1Field {
    std::string AI;
    std::string Data;
};

// Parses and validates. A text starting with '(' or '[' is bracketed (a
// literal '(' in data is written "\("); any other is unbracketed, the AIs
// and data run together, `fnc1` after each field of no predefined length
// that is not last (a leading `fnc1` is allowed). Raises qelvo::Exception
// naming the AI and the rule, e.g. "AI (17): 271301 is not a date".
QELVO_API TGS1ElementString ParseGS1(std::string_view text, char fnc1 = GS1DefaultFNC1);

// Fields already told apart (as a GS1 Digital Link URI gives them), each
// held to its AI's row and then to the others, and joined as ParseGS1 joins
// them. Raises qelvo::Exception as ParseGS1 does.
QELVO_API TGS1ElementString GS1FromFields(const std::vector<TGS1Field>& fields);

// One piece of an AI's data as GS1's table describes it.
struct TAIComponent {
    char Type;  // 'N' digits, 'X' GS1's 82 characters, 'Y' its 39, 'Z' base64url
    int Min;
    int Max;
    bool Optional;
    std::string_view Linters;  // the checks, comma-separated: "csum,gcppos2"
};

// One AI of the table.
struct TAIEntry {
    std::string_view AI;
    bool Predefined;  // of a predefined length: no FNC1 after it
    std::size_t FirstComponent;
    std::size_t ComponentCount;
    // Each space-separated group must hold: one of its comma-separated
    // alternatives, each AIs joined by '+'; 'n' stands for any digit.
    std::string_view Req;
    std::string_view Ex;  // AIs (or patterns) it cannot stand with
    std::string_view Title;
};

// The table's row of an AI, or nullptr when the AI is not assigned.
QELVO_API const TAIEntry* FindAI(std::string_view ai);

// An AI's data components.
QELVO_API std::vector<TAIComponent> AIComponentsOf(const TAIEntry& entry);

// Every AI of the table, in order ("00", "01", ... "99").
QELVO_API std::vector<std::string_view> GS1KnownAIs();

}  // namespace qelvo
