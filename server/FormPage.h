// SPDX-License-Identifier: MIT
// The one page the service serves for people: type data, pick a type, and
// see the label as it will be drawn, or why it is refused.
#pragma once

#include <string>

namespace qelvo::server {

const std::string& FormPage();

}  // namespace qelvo::server
