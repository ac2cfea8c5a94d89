// SPDX-License-Identifier: MIT
#include "Service.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <map>
#include <optional>

#include "DataCheck.h"
#include "ExitStatus.h"
#include "FormPage.h"
#include "LabelCache.h"
#include "Options.h"
#include "Picture.h"
#include "Records.h"
#include "Symbol.h"
#include "TypeNames.h"
#include "Usage.h"

namespace qelvo::server {

namespace {

using cli::TExitStatus;
using cli::TFormat;
using cli::TOptions;

const char* const ImmutableCache = "public, max-age=31536000, immutable";

// Options that name files, threads or the program's own actions: none of
// them has a meaning for one request, and none may reach the file system.
constexpr std::array<std::string_view, 11> Refused{
    "output", "format", "batch", "jobs", "help", "version", "types", "type", "verify", "strict", "esc-file",
};

struct TFormatName {
    std::string_view Extension;
    TFormat Format;
    std::string_view ContentType;
};

constexpr std::array<TFormatName, 3> Formats{{
    {"svg", TFormat::Svg, "image/svg+xml"},
    {"png", TFormat::Png, "image/png"},
    {"pdf", TFormat::Pdf, "application/pdf"},
}};

std::string JsonError(std::string_view message)
{
    return "{\"error\": \"" + cli::JsonString(message) + "\"}\n";
}

enum class TKind { Unknown, Flag, Value };

// What the exporter's long option of this name is.
TKind KindOf(const std::string& name)
{
    static const std::map<std::string, bool> takesValue = [] {
        std::map<std::string, bool> m;
        for (const cli::TOptionName& option : cli::OptionNames())
            m[option.Long] = option.TakesValue;
        return m;
    }();
    const auto found = takesValue.find(name);
    if (found == takesValue.end())
        return TKind::Unknown;
    return found->second ? TKind::Value : TKind::Flag;
}

bool IsTrue(std::string_view v) { return v.empty() || v == "1" || v == "true" || v == "yes" || v == "on"; }
bool IsFalse(std::string_view v) { return v == "0" || v == "false" || v == "no" || v == "off"; }

// The request's options as the exporter's command line, last of a name
// winning as on a command line; the text comes apart in `data`. A
// refusal's message in `error`.
struct TCommandLine {
    std::vector<std::string> Args;
    std::map<std::string, std::string> Normalised;  // what makes two requests the same
    std::string Data;
    bool HasData = false;
};

bool BuildCommandLine(const TParameters& query, bool wantsData, TCommandLine& line, std::string& error)
{
    std::map<std::string, std::string> last;
    for (const auto& [name, value] : query)
        last[name] = value;
    for (const auto& [name, value] : last) {
        if (name == "data" && wantsData) {
            line.Data = value;
            line.HasData = true;
            continue;
        }
        if (std::find(Refused.begin(), Refused.end(), name) != Refused.end() && !(name == "type" && !wantsData)) {
            error = "'" + name + "' is not a parameter of the service";
            return false;
        }
        switch (KindOf(name)) {
        case TKind::Unknown:
            error = "unknown parameter '" + name + "'";
            return false;
        case TKind::Flag:
            if (IsFalse(value))
                break;
            if (!IsTrue(value)) {
                error = "'" + name + "' is on (1) or off (0), not '" + value + "'";
                return false;
            }
            line.Args.push_back("--" + name);
            line.Normalised[name] = "1";
            break;
        case TKind::Value:
            line.Args.push_back("--" + name);
            line.Args.push_back(value);
            line.Normalised[name] = value;
            break;
        }
    }
    return true;
}

// Two 64-bit FNV-1a sums of the normalised request and the program's
// version: the same request always has the same tag, another almost never.
std::string EntityTag(std::string_view typeName, std::string_view format, const TCommandLine& line)
{
    std::string key = cli::VersionText();
    const auto add = [&key](std::string_view part) {
        key += std::to_string(part.size());
        key += ':';
        key += part;
    };
    add(typeName);
    add(format);
    add(line.Data);
    for (const auto& [name, value] : line.Normalised) {
        add(name);
        add(value);
    }
    const auto fnv = [&key](std::uint64_t hash) {
        for (const char c : key) {
            hash ^= static_cast<unsigned char>(c);
            hash *= 0x100000001b3ULL;
        }
        return hash;
    };
    static constexpr char Hex[] = "0123456789abcdef";
    std::string tag = "\"";
    for (const std::uint64_t h : {fnv(0xcbf29ce484222325ULL), fnv(0x84222325cbf29ce4ULL)})
        for (int shift = 60; shift >= 0; shift -= 4)
            tag += Hex[(h >> shift) & 15];
    tag += '"';
    return tag;
}

// Whether an If-None-Match header names the tag: "*", or one entry of a
// comma-separated list, weak or strong.
bool Matches(std::string_view header, std::string_view tag)
{
    std::size_t start = 0;
    while (start < header.size()) {
        std::size_t end = header.find(',', start);
        if (end == std::string_view::npos)
            end = header.size();
        std::string_view item = header.substr(start, end - start);
        while (!item.empty() && (item.front() == ' ' || item.front() == '\t'))
            item.remove_prefix(1);
        while (!item.empty() && (item.back() == ' ' || item.back() == '\t'))
            item.remove_suffix(1);
        if (item.starts_with("W/"))
            item.remove_prefix(2);
        if (item == "*" || item == tag)
            return true;
        start = end + 1;
    }
    return false;
}

TResponse Label(const TRequest& request, std::string_view file, TLabelCache* cache)
{
    const std::size_t dot = file.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return ErrorResponse(404, "no such label: /v1/TYPE.svg, .png or .pdf");
    const std::string typeName(file.substr(0, dot));
    const std::string_view extension = file.substr(dot + 1);
    const auto format = std::find_if(Formats.begin(), Formats.end(),
                                     [&](const TFormatName& f) { return f.Extension == extension; });
    if (format == Formats.end())
        return ErrorResponse(404, "unknown format '" + std::string(extension) + "': svg, png or pdf");
    const auto typ = cli::ResolveTypeName(typeName);
    if (!typ)
        return ErrorResponse(404, "unknown type '" + typeName + "' (see /v1/types)");

    TResponse response;
    TCommandLine line;
    std::string error;
    if (!BuildCommandLine(request.Query, true, line, error))
        response = ErrorResponse(400, error);
    else if (!line.HasData)
        response = ErrorResponse(400, "data is missing: /v1/" + typeName + "." + std::string(extension) + "?data=...");
    else {
        const std::string canonical(BarcodeTypeTable[*typ].DisplayName);
        const std::string tag = EntityTag(canonical, extension, line);
        if (!request.IfNoneMatch.empty() && Matches(request.IfNoneMatch, tag)) {
            response.Status = 304;
            response.Headers = {{"ETag", tag}, {"Cache-Control", ImmutableCache}};
        } else if (const auto cached = cache ? cache->Find(tag) : nullptr) {
            response.Body = *cached;
            response.ContentType = format->ContentType;
            response.Headers = {{"ETag", tag}, {"Cache-Control", ImmutableCache}};
        } else {
            line.Args.insert(line.Args.begin(), {"--type", canonical});
            line.Args.push_back("--");
            line.Args.push_back(line.Data);
            try {
                const TOptions options = cli::ParseCommandLine(line.Args);
                cli::TProduced produced = cli::Produce(options, format->Format, options.Text);
                if (produced.Status == cli::esOk) {
                    if (cache)
                        cache->Add(tag, std::make_shared<const std::string>(produced.Bytes));
                    response.Body = std::move(produced.Bytes);
                    response.ContentType = format->ContentType;
                    response.Headers = {{"ETag", tag}, {"Cache-Control", ImmutableCache}};
                } else {
                    response = ErrorResponse(produced.Status == cli::esWriteFailed ? 500 : 400, produced.Error);
                }
            } catch (...) {
                const cli::TFailure failure = cli::CurrentFailure();
                response = ErrorResponse(failure.Status == cli::esWriteFailed ? 500 : 400, failure.Message);
            }
        }
    }
    response.Type = BarcodeTypeTable[*typ].DisplayName;
    response.Format = extension;
    return response;
}

// The lines of a batch body: LF or CRLF ends a line, the last may end
// without one.
std::vector<std::string> BatchLines(std::string_view body)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < body.size()) {
        std::size_t end = body.find('\n', start);
        if (end == std::string_view::npos)
            end = body.size();
        std::string_view line = body.substr(start, end - start);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        lines.emplace_back(line);
        start = end + 1;
    }
    return lines;
}

class TPdfBatch final : public TBatchStream {
public:
    TPdfBatch(TOptions options, std::vector<std::string> lines)
        : FOptions(std::move(options)), FLines(std::move(lines)), FSink(FBuffer), FDocument(FSink)
    {
    }

    bool Next(std::string& out) override
    {
        if (FFinished)
            return false;
        if (FNext < FLines.size())
            AddPage(FNext, FLines[FNext]);
        else {
            FDocument.Finish();
            FFinished = true;
        }
        ++FNext;
        out += FBuffer;
        FBuffer.clear();
        return true;
    }

private:
    void AddPage(std::size_t index, const std::string& typed)
    {
        const std::string number = std::to_string(index + 1);
        std::string text = typed, addOn, error, notice;
        TExitStatus status = cli::SplitAddOn(FOptions, TFormat::Pdf, text, addOn, error);
        if (status == cli::esOk) {
            TBarcode barcode = cli::MakeBarcode(FOptions, text);
            std::optional<TEncodedSymbol> symbol;
            status = cli::CheckData(FOptions, TFormat::Pdf, barcode, symbol, notice, error);
            if (status == cli::esOk)
                status = cli::Guarded(error, [&] {
                    FDocument.Add(TPdfDocument::DrawPage(*symbol, cli::PictureOptionsOf(FOptions, TFormat::Pdf, addOn)));
                });
        }
        if (status != cli::esOk)
            FDocument.AddNote("line " + number + ": " + error);
    }

    TOptions FOptions;
    std::vector<std::string> FLines;
    std::string FBuffer;
    TStringSink FSink;
    TPdfDocument FDocument;
    std::size_t FNext = 0;
    bool FFinished = false;
};

TResponse Batch(const TRequest& request, const TLimits& limits)
{
    TCommandLine line;
    std::string error;
    if (!BuildCommandLine(request.Query, false, line, error))
        return ErrorResponse(400, error);
    std::vector<std::string> lines = BatchLines(request.Body);
    if (lines.empty())
        return ErrorResponse(400, "the batch has no line: send one text per line");
    if (lines.size() > limits.MaxBatchLines)
        return ErrorResponse(413, "a batch holds at most " + std::to_string(limits.MaxBatchLines) + " lines");
    // The options are settled once for the whole batch, as the exporter's
    // are; the first line stands in for the text they are checked with.
    line.Args.push_back("--");
    line.Args.push_back(lines.front());
    TResponse response;
    try {
        TOptions options = cli::ParseCommandLine(line.Args);
        response.ContentType = "application/pdf";
        response.Stream = std::make_shared<TPdfBatch>(std::move(options), std::move(lines));
        response.Type = BarcodeTypeTable[options.Typ].DisplayName;
    } catch (...) {
        const cli::TFailure failure = cli::CurrentFailure();
        return ErrorResponse(failure.Status == cli::esWriteFailed ? 500 : 400, failure.Message);
    }
    response.Format = "pdf";
    return response;
}

TResponse MethodNotAllowed(std::string_view allowed)
{
    TResponse response = ErrorResponse(405, "method not allowed here: " + std::string(allowed));
    response.Headers.push_back({"Allow", std::string(allowed)});
    return response;
}

bool IsRead(const TRequest& r) { return r.Method == "GET" || r.Method == "HEAD"; }

}  // namespace

TResponse ErrorResponse(int status, std::string_view message)
{
    TResponse response;
    response.Status = status;
    response.ContentType = "application/json";
    response.Body = JsonError(message);
    response.Headers = {{"Cache-Control", "no-store"}};
    return response;
}

TResponse Handle(const TRequest& request, const TLimits& limits, TLabelCache* cache)
{
    try {
        const std::string_view path = request.Path;
        if (path == "/") {
            if (!IsRead(request))
                return MethodNotAllowed("GET, HEAD");
            TResponse page;
            page.ContentType = "text/html; charset=utf-8";
            page.Body = FormPage();
            page.Headers = {{"Cache-Control", "no-cache"}};
            return page;
        }
        if (path == "/healthz") {
            if (!IsRead(request))
                return MethodNotAllowed("GET, HEAD");
            TResponse ok;
            ok.ContentType = "text/plain; charset=utf-8";
            ok.Body = "ok\n";
            ok.Headers = {{"Cache-Control", "no-store"}};
            return ok;
        }
        if (path == "/v1/types") {
            if (!IsRead(request))
                return MethodNotAllowed("GET, HEAD");
            TResponse types;
            types.ContentType = "text/plain; charset=utf-8";
            types.Body = cli::TypeListText();
            return types;
        }
        if (path == "/v1/batch") {
            if (request.Method != "POST")
                return MethodNotAllowed("POST");
            return Batch(request, limits);
        }
        if (path.starts_with("/v1/") && path.find('/', 4) == std::string_view::npos) {
            if (!IsRead(request))
                return MethodNotAllowed("GET, HEAD");
            return Label(request, path.substr(4), cache);
        }
        return ErrorResponse(404, "no such page: " + std::string(path.substr(0, 200)));
    } catch (const std::exception& e) {
        return ErrorResponse(500, e.what());
    } catch (...) {
        return ErrorResponse(500, "internal error");
    }
}

}  // namespace qelvo::server
