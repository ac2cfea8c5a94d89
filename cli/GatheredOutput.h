// SPDX-License-Identifier: MIT
// The outputs that gather a whole batch: a record per input line in line
// order, failures included, so that a reader can go by position.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Barcode.h"
#include "ExitStatus.h"
#include "Options.h"
#include "OutputFile.h"
#include "Picture.h"
#include "Records.h"
#include "Symbol.h"

namespace qelvo::cli {

// What Make gives for one line: the bytes of a line or info record, or a
// PDF's page drawn.
struct TRecord {
    std::string Bytes;
    TPdfPage Page;
};

class TGatheredOutput {
public:
    virtual ~TGatheredOutput() = default;

    // The line's record, on any worker thread; throws the engine's
    // exceptions when the symbol cannot be encoded. `addOn` is what the
    // line's text carried after the symbol; `placed` the picture the scan
    // check laid out, if it ran.
    virtual TRecord Make(TBarcode& barcode, const TEncodedSymbol& symbol, const std::string& addOn,
                         const std::optional<TPlacedPicture>& placed) const = 0;

    // In line order, on one thread: the record Make gave, or one that says
    // why the line failed.
    virtual void Add(TRecord&& record) = 0;
    virtual void AddFailure(long long line, const std::string& message) = 0;

    // After each chunk's records.
    virtual void Push() {}

    // The output appears whole, replacing an old one. Without Commit an
    // old one stays as it was. Throws EWriteError.
    virtual void Commit() = 0;

    // False when records have gone out already (standard output, a pipe).
    virtual bool HoldsBack() const = 0;
};

// Lines or info: a failed line is "! MESSAGE" in lines and
// {"line":N,"error":"MESSAGE"} in info.
class TRecordOutput final : public TGatheredOutput {
public:
    TRecordOutput(TFormat format, const std::string& path, const TPictureOptions& picture)
        : FInfo(format == TFormat::Info), FPicture(picture), FFile(path)
    {
    }

    TRecord Make(TBarcode& barcode, const TEncodedSymbol& symbol, const std::string&,
                 const std::optional<TPlacedPicture>&) const override
    {
        return {FInfo ? InfoRecord(barcode, symbol, FPicture) : LinesRecord(symbol), {}};
    }

    void Add(TRecord&& record) override { FFile.Write(record.Bytes); }

    void AddFailure(long long line, const std::string& message) override
    {
        FFile.Write(FInfo ? "{\"line\":" + std::to_string(line) + ",\"error\":\"" + JsonString(message) + "\"}\n"
                          : "! " + OneLine(message) + "\n");
    }

    void Push() override { FFile.Push(); }
    void Commit() override { FFile.Commit(); }
    bool HoldsBack() const override { return FFile.HoldsBack(); }

private:
    static std::string OneLine(std::string text)
    {
        for (char& c : text)
            if (c == '\n' || c == '\r')
                c = ' ';
        return text;
    }

    bool FInfo;
    TPictureOptions FPicture;
    TOutputFile FFile;
};

// One PDF, a page per line, written page by page as the lines come; a failed
// line's page says why.
class TPdfOutput final : public TGatheredOutput {
public:
    TPdfOutput(const TOptions& options, const std::string& path)
        : FPicture(PictureOptionsOf(options, TFormat::Pdf, {})), FFile(path), FSink(FFile), FDocument(FSink)
    {
    }

    // Drawn and compressed on the worker threads; only the writing is serial.
    TRecord Make(TBarcode&, const TEncodedSymbol& symbol, const std::string& addOn,
                 const std::optional<TPlacedPicture>& placed) const override
    {
        if (placed)
            return {{}, placed->Page()};
        TPictureOptions picture = FPicture;
        picture.AddOn = addOn;
        return {{}, TPdfDocument::DrawPage(symbol, picture)};
    }

    void Add(TRecord&& record) override { FDocument.Add(record.Page); }

    void AddFailure(long long line, const std::string& message) override
    {
        FDocument.AddNote("line " + std::to_string(line) + ": " + message);
    }

    void Push() override { FFile.Push(); }

    void Commit() override
    {
        if (FDocument.PageCount() == 0)
            return;  // no document without a page
        FDocument.Finish();
        FFile.Commit();
    }

    bool HoldsBack() const override { return FFile.HoldsBack(); }

private:
    // The document's bytes go straight into the output file.
    class TFileBytes final : public TByteSink {
    public:
        explicit TFileBytes(TOutputFile& file) : FFile(file) {}
        void Write(std::string_view bytes) override { FFile.Write(bytes); }

    private:
        TOutputFile& FFile;
    };

    TPictureOptions FPicture;
    TOutputFile FFile;
    TFileBytes FSink;
    TPdfDocument FDocument;
};

}  // namespace qelvo::cli
