// SPDX-License-Identifier: MIT
// How a symbol's data differs from Text, in words: the encoders note each
// change as they make it (Encoding.h), and this words them. Symbol check
// characters that a scanner never passes on (Code 128's, Code 93's) are
// not noted.

#include "Barcode.h"
#include "Encoding.h"
#include "TextRules.h"

namespace qelvo {

namespace {

class TWording {
public:
    TWording(const TEncodingNotes& notes, std::string_view symbology) : FNotes(notes), FSymbology(symbology) {}

    TAlteration Word(const TAlterationNote& n) const
    {
        TAlteration a{n.Kind, n.Position == 0 ? 0 : n.Position + FNotes.Offset, n.Characters, {}, {}};
        const std::string quoted = Quoted(n.Characters);
        const std::string character = "character " + Place(n.Position) + " " + quoted;
        switch (n.Kind) {
        case TAlterationKind::ZerosPrepended:
            a.Message = n.Characters.size() == 1 ? "a zero is put in front"
                                                 : std::to_string(n.Characters.size()) + " zeros are put in front";
            if (n.Qualified)
                a.Message += " (the digits go in pairs)";
            break;
        case TAlterationKind::DigitsDropped: {
            const std::size_t count = n.Characters.size();
            a.Message = (count == 1 ? "digit " + Place(n.Position) + " " + quoted + " is"
                                    : "digits " + Place(n.Position) + " to " + Place(n.Position + count - 1) + " " +
                                          quoted + " are") +
                        " dropped: " + std::string(FSymbology) + " holds " + std::to_string(n.Holds);
            break;
        }
        case TAlterationKind::Skipped:
            a.Message = character + " is skipped: " + std::string(FSymbology) + " cannot carry it";
            break;
        case TAlterationKind::ReplacedBySpace:
            a.Message = character + " is drawn as a space: " + std::string(FSymbology) + " has no such character";
            break;
        case TAlterationKind::ShiftCharacter:
            a.Message = character + " is a shift character: a scanner reads it and the next one as one other character";
            break;
        case TAlterationKind::CheckAdded:
            a.Message = n.Qualified ? "check digit " + n.Characters + " is added"
                                    : "check character " + quoted + " is added";
            break;
        case TAlterationKind::WrongCheckDigit:
        case TAlterationKind::CheckDigitReplaced:
            a.Right = std::string(1, n.Right);
            a.Message = "check digit " + n.Characters + " is wrong, the right one is " + a.Right;
            if (n.Kind == TAlterationKind::CheckDigitReplaced)
                a.Message += "; the symbol carries " + a.Right;
            break;
        case TAlterationKind::StartStopAdded:
            a.Message = "start " + Quoted(n.Characters.substr(0, 1)) + " and stop " + Quoted(n.Characters.substr(1)) +
                        " are added";
            break;
        case TAlterationKind::Empty:
            a.Message = "the symbol carries no data";
            break;
        }
        return a;
    }

private:
    const TEncodingNotes& FNotes;
    std::string_view FSymbology;

    std::string Place(std::size_t position) const { return std::to_string(position + FNotes.Offset); }
};

}  // namespace

std::vector<TAlteration> AlterationsOf(const TEncodingNotes& notes, std::string_view symbology)
{
    const TWording wording(notes, symbology);
    std::vector<TAlteration> list;
    list.reserve(notes.Alterations.size() + 1);
    for (const TAlterationNote& n : notes.Alterations)
        list.push_back(wording.Word(n));
    if (notes.LeftOut == notes.TextLength)
        list.push_back(wording.Word({TAlterationKind::Empty, 0, {}, 0, 0, false}));
    return list;
}

std::vector<TAlteration> TBarcode::Alterations() const
{
    return Encode().Alterations();
}

}  // namespace qelvo
