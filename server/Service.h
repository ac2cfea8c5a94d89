// SPDX-License-Identifier: MIT
// What the label service answers, apart from HTTP: a request's method,
// path and parameters in, a status, headers and body out. The exporter's
// options, checks and drawing make the labels, so the service refuses and
// draws exactly as the exporter does.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qelvo::server {

using TParameters = std::vector<std::pair<std::string, std::string>>;

struct TRequest {
    std::string Method;       // "GET", "HEAD", "POST", ...
    std::string Path;         // without the query
    TParameters Query;        // decoded, in the order given
    std::string IfNoneMatch;  // the header's value, if any
    std::string Body;         // POST /v1/batch: one text per line
};

class TBatchStream;
class TLabelCache;

struct TResponse {
    int Status = 200;
    std::string ContentType;
    std::string Body;
    std::vector<std::pair<std::string, std::string>> Headers;
    // A batch's PDF, made page by page as it is sent; Body is empty then.
    std::shared_ptr<TBatchStream> Stream;
    // For the log and the metrics: the type and format asked for, if any.
    std::string Type;
    std::string Format;
};

// The limits a request is held to before it reaches Handle.
struct TLimits {
    std::size_t MaxBody = 1 << 20;    // POST bodies, bytes
    std::size_t MaxBatchLines = 10000;
};

// The answer to one request; never throws. HEAD answers as GET does (the
// caller sends no body).
// Labels found in `cache`, when there is one, are not drawn again.
TResponse Handle(const TRequest& request, const TLimits& limits = {}, TLabelCache* cache = nullptr);

// A JSON error body: {"error": "..."}.
TResponse ErrorResponse(int status, std::string_view message);

// A batch's PDF: one page per line, a note page for a line that cannot be
// drawn, written as it is read.
class TBatchStream {
public:
    virtual ~TBatchStream() = default;
    // Appends the next bytes to `out`; false once the document is whole.
    virtual bool Next(std::string& out) = 0;
};

}  // namespace qelvo::server
