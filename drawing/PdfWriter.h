// SPDX-License-Identifier: MIT
// PDF written as it goes: a page per symbol, each sent to the sink as soon
// as it is added, so that memory does not grow with the pages beyond an
// offset and a number each for the cross-reference table and page tree.
// Pages may be drawn on other threads first. Each glyph used is written
// once, as a form its pages place.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Barcode.h"
#include "ByteSink.h"
#include "PictureSettings.h"
#include "Scene.h"
#include "glyphs/Glyphs.h"

namespace qelvo::drawing {

struct TPlacement;

// How a page's content is stored. Compression pays for itself in a document
// of many pages; a label's page of a few kilobytes costs more to compress
// (a third of the instructions of a process that writes it) than to write
// as it is.
enum class TContentStream { Deflated, Plain };

// Numbers that never fall, kept as the differences between them in as
// few bytes as each needs (seven bits a byte), in blocks that are filled
// and never moved: a page's two offsets and its object number take about
// five bytes rather than 24 and a growing vector's spare room and copy, so
// a document of a million pages keeps a few megabytes.
class TRisingNumbers {
public:
    // Throws std::logic_error for a number below the last.
    void Push(std::uint64_t value);
    std::size_t Size() const { return FCount; }

    template <typename TEach>
    void ForEach(TEach each) const
    {
        std::uint64_t value = 0;
        for (const std::string& block : FBlocks)
            for (std::size_t at = 0; at < block.size();) {
                std::uint64_t step = 0;
                for (int shift = 0;; shift += 7) {
                    const auto byte = static_cast<unsigned char>(block[at++]);
                    step |= std::uint64_t(byte & 0x7F) << shift;
                    if (byte < 0x80)
                        break;
                }
                value += step;
                each(value);
            }
    }

private:
    static constexpr std::size_t BlockBytes = 64 * 1024;
    std::vector<std::string> FBlocks;
    std::uint64_t FLast = 0;
    std::size_t FCount = 0;
};

// One document. No global state: writers on several threads, each with its
// own sink, do not meet.
class TPdfWriter {
public:
    // The glyphs a page uses, each written once per document as a form of
    // its outline that every page places.
    struct TGlyphUse {
        const glyphs::TFace* Face;
        int Glyph;
    };

    // A page drawn and compressed, not yet in a document: pages are drawn
    // on any thread and added in order, only the adding being serial.
    struct TDrawnPage {
        double Width = 0, Height = 0;  // points
        std::string Stream;            // the content
        bool Deflated = false;         // Stream compressed
        std::vector<TGlyphUse> Glyphs;
    };

    // Writes the header at once.
    explicit TPdfWriter(TByteSink& sink);

    // Frames the symbol and draws it
    // on a page of its own size. Throws what encoding throws and
    // EPictureTooLarge. `addOn` follows an EAN-13 or UPC-A in the standard
    // layout. The content is compressed unless `stream` says Plain.
    static TDrawnPage DrawPage(TEncodedSymbol symbol, const TPictureSettings& settings, const std::string& addOn = {},
                               TContentStream stream = TContentStream::Deflated);
    // The same of a symbol PlaceSymbol has placed.
    static TDrawnPage DrawPlaced(const TEncodedSymbol& symbol, const TPlacement& placement,
                                 const TPictureSettings& settings, TContentStream stream);

    // A page that holds one line of text, for a batch line that has no
    // symbol: a reader going by page number keeps its place.
    static TDrawnPage DrawNotePage(std::string_view note);

    // A page of `pixelsWide` x `pixelsHigh` canvas pixels of `pixelMm`,
    // showing `scene` on white.
    static TDrawnPage DrawScene(int pixelsWide, int pixelsHigh, double pixelMm, TContentStream stream,
                                const TScene& scene);

    // Writes a drawn page, and the glyph forms it is the first to use.
    void Add(const TDrawnPage& page);

    // The page tree, cross-reference table and trailer. A document needs at
    // least one page; nothing may be added afterwards.
    void Finish();

    std::size_t PageCount() const { return FPages; }

private:
    TByteSink& FSink;
    std::uint64_t FOffset = 0;
    // The catalog and the page tree are objects 1 and 2, written last; the
    // others are written in the order of their numbers from 3.
    std::uint64_t FCatalogOffset = 0, FPagesOffset = 0;
    TRisingNumbers FObjectOffsets;  // of objects 3, 4, ...
    TRisingNumbers FPageObjects;
    std::size_t ObjectCount() const { return 2 + FObjectOffsets.Size(); }
    std::size_t FPages = 0;
    bool FFinished = false;
    // Object number of each face's glyph forms, 0 until first used.
    std::array<std::size_t, glyphs::GlyphCount> FSansGlyphs{};
    std::array<std::size_t, glyphs::GlyphCount> FOcrBGlyphs{};
    std::string FHead;  // reused for each page's dictionary

    void Write(std::string_view bytes);
    void BeginObject(std::size_t number);
    std::size_t GlyphObject(const TGlyphUse& use);
};

// A whole document of one page, `addOn` following the symbol as DrawPage
// places it, its content left plain. Throws what DrawPage throws.
std::string OnePagePdf(const TEncodedSymbol& symbol, const TPictureSettings& settings, const std::string& addOn);

// A whole document of the one page.
std::string OnePageDocument(const TPdfWriter::TDrawnPage& page);

}  // namespace qelvo::drawing
