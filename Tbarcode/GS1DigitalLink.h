// SPDX-License-Identifier: MIT
// GS1 Digital Link URIs: GS1's identifiers written as a web address, e.g.
// "https://id.gs1.org/01/09501101530003/10/ABC%2F1?17=270101": any domain,
// a path of its owner's, then the primary key and its key qualifiers as
// path segments, data attributes in the query. Each AI's data is held to
// GS1's table by the element strings' rules (GS1.h).
#pragma once

#include <string>
#include <string_view>

#include "Export.h"
#include "GS1.h"

namespace qelvo {

struct TGS1DigitalLink {
    // The scheme, the domain and the path before the primary key:
    // "https://id.gs1.org".
    std::string Stem;
    // The key, its qualifiers and the query's AIs in that order, their data
    // percent-decoded: the element string the URI stands for.
    TGS1ElementString ElementString;
};

// Whether `text` begins as a web address does (http:// or https:// in any
// case), as a Digital Link URI must and no element string can.
QELVO_API bool IsWebAddress(std::string_view text);

// Parses and validates. Query parameters that are not AIs and the fragment
// are allowed and ignored. Raises qelvo::Exception naming the AI and the
// rule, e.g. "AI (01): key qualifiers go in the order (22) (10) (21) or
// (235), not (21) (10)", or the place in the URI.
QELVO_API TGS1DigitalLink ParseGS1DigitalLink(std::string_view uri);

}  // namespace qelvo
