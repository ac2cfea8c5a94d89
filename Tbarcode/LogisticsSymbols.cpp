// SPDX-License-Identifier: MIT
// The encoders of the GS1 and book types: each turns Text into what an
// existing symbol carries (Code 128 values, a GTIN-14 in 2 of 5, an EAN-13)
// and notes the caption the label shows.
#include "BookNumbers.h"
#include "Code128.h"
#include "Code128Auto.h"
#include "Encoding.h"
#include "GS1.h"
#include "Logistics.h"

namespace qelvo {

namespace {

void EncodeElementString(TEncoding& e, const std::string& bracketed)
{
    const TGS1ElementString elements = ParseGS1(bracketed);
    e.Lines += GS1_128Lines(elements);
    e.SetCaption(elements.HumanReadable);
}

// The book number's EAN-13, drawn by the EAN-13 encoder; the line above
// the symbol is the caption, the 13 digits the data.
void EncodeBook(TEncoding& e, const TBookNumber& book)
{
    // The check digit is the book number's, verified already; with
    // Checksum on the EAN-13 encoder adds it again from the twelve.
    const std::string typed = e.Text;
    const bool adds = e.Checksum && e.Settings.CheckSumMethod == csmModulo10;
    e.Text = adds ? book.EAN13.substr(0, 12) : book.EAN13;
    EncodeEAN13(e);
    e.Text = typed;
    e.SetCaption(book.Line);
    if (e.Keeping())
        e.SetData(book.EAN13);
}

}  // namespace

void EncodeCode128Auto(TEncoding& e) { e.Lines += Code128AutoLines(e.Text); }

void EncodeGS1_128(TEncoding& e) { EncodeElementString(e, e.Text); }

void EncodeITF14(TEncoding& e)
{
    e.Text = GTIN14Digits(e.Text);
    EncodeInterleaved2of5(e);
}

void EncodeEAN14(TEncoding& e) { EncodeElementString(e, EAN14ElementString(e.Text)); }

void EncodeSSCC18(TEncoding& e) { EncodeElementString(e, SSCC18ElementString(e.Text)); }

void EncodeISBN(TEncoding& e) { EncodeBook(e, ISBNToEAN13(e.Text)); }

void EncodeISSN(TEncoding& e) { EncodeBook(e, ISSNToEAN13(e.Text)); }

void EncodeISMN(TEncoding& e) { EncodeBook(e, ISMNToEAN13(e.Text)); }

}  // namespace qelvo
