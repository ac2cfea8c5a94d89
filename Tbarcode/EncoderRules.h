// SPDX-License-Identifier: MIT
// What some encoders add or leave out, exported for the report of how a
// symbol's data differs from Text (Alterations.cpp).
#pragma once

#include <string_view>

namespace qelvo {

// The modulo-43 character drawn after these Code 39 characters; those not
// in the table count nothing.
char Code39CheckCharacter(std::string_view characters);

// The Code 39 characters that stand for a 7-bit character in Code 39
// Extended; empty for a byte above 127.
std::string_view Code39ExtendedEntry(char c);

// Whether Codabar draws c between its start and stop.
bool IsCodabarData(char c);

// Codabar's start and stop characters, "A" to "D".
bool IsCodabarStartStop(char c);

// The check digit of a UPC-E symbol: that of the UPC-A number its six
// digits stand for, with the number system '0' or '1'.
int UPCECheckDigit(char numberSystem, std::string_view sixDigits);

int MSICheckDigit(std::string_view digits);

// The digit that brings the sum of PostNet's digits to a multiple of 10.
int PostNetCorrectionDigit(std::string_view digits);

}  // namespace qelvo
