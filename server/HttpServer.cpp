// SPDX-License-Identifier: MIT
#include "HttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include <microhttpd.h>

namespace qelvo::server {

using TClock = std::chrono::steady_clock;

// What one request gathers between its calls: its body, and what the log
// and the metrics want once it is answered.
struct THttpServer::TContext {
    TClock::time_point Start = TClock::now();
    std::string Method;
    std::string Body;
    bool BodyTooLarge = false;
    int Status = 0;
    std::string Type = "-";
    std::string Format = "-";
    std::uint64_t Bytes = 0;
    // A batch being sent: what Next gave and is not yet sent.
    std::shared_ptr<TBatchStream> Stream;
    std::string Pending;
    std::size_t PendingAt = 0;
};

namespace {

// One line per request; the data is never logged: it may be a serial number.
void LogLine(const THttpServer::TContext& c, std::uint64_t microseconds)
{
    char line[256];
    const int n = std::snprintf(line, sizeof line, "%s %s %s %d %llu %llu\n", c.Method.c_str(), c.Type.c_str(),
                                c.Format.c_str(), c.Status, static_cast<unsigned long long>(c.Bytes),
                                static_cast<unsigned long long>(microseconds));
    if (n > 0)
        [[maybe_unused]] const ssize_t written = write(2, line, std::min<std::size_t>(std::size_t(n), sizeof line - 1));
}

enum MHD_Result CollectArgument(void* cls, enum MHD_ValueKind, const char* key, size_t keySize, const char* value,
                                size_t valueSize)
{
    auto* query = static_cast<TParameters*>(cls);
    query->emplace_back(std::string(key, keySize), value ? std::string(value, valueSize) : std::string());
    return MHD_YES;
}

ssize_t ReadStream(void* cls, std::uint64_t, char* buffer, size_t max)
{
    auto* c = static_cast<THttpServer::TContext*>(cls);
    try {
        while (c->PendingAt == c->Pending.size()) {
            c->Pending.clear();
            c->PendingAt = 0;
            if (!c->Stream->Next(c->Pending))
                return MHD_CONTENT_READER_END_OF_STREAM;
        }
    } catch (...) {
        // Headers have gone out: all that is left is to cut the document short.
        return MHD_CONTENT_READER_END_WITH_ERROR;
    }
    const std::size_t n = std::min(max, c->Pending.size() - c->PendingAt);
    std::memcpy(buffer, c->Pending.data() + c->PendingAt, n);
    c->PendingAt += n;
    c->Bytes += n;
    return static_cast<ssize_t>(n);
}

MHD_Response* MakeResponse(const TResponse& r, THttpServer::TContext& c)
{
    MHD_Response* response = nullptr;
    if (r.Stream) {
        c.Stream = r.Stream;
        response = MHD_create_response_from_callback(MHD_SIZE_UNKNOWN, 64 * 1024, ReadStream, &c, nullptr);
    } else {
        response = MHD_create_response_from_buffer(r.Body.size(), const_cast<char*>(r.Body.data()),
                                                   MHD_RESPMEM_MUST_COPY);
        c.Bytes = c.Method == "HEAD" ? 0 : r.Body.size();
    }
    if (!response)
        return nullptr;
    if (!r.ContentType.empty())
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, r.ContentType.c_str());
    for (const auto& [name, value] : r.Headers)
        MHD_add_response_header(response, name.c_str(), value.c_str());
    MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
    return response;
}

// SO_REUSEPORT would let this server join a port another one already
// serves, halving its traffic unseen: a port given must be free for a
// socket without it, as it was before the daemons shared one.
void RequireFreePort(const sockaddr_in& address, const std::string& name)
{
    if (address.sin_port == 0)
        return;
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw EServerError("cannot listen on " + name + ": " + std::strerror(errno));
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);  // a closed connection's TIME_WAIT is no server
    const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    const int error = errno;
    close(fd);
    if (!bound)
        throw EServerError("cannot listen on " + name + ": " + std::strerror(error));
}

}  // namespace

struct THandlers {
    // The cap on connections, over all the daemons. Threads that admit at
    // the same moment may each pass it by one.
    static enum MHD_Result Admit(void* cls, const sockaddr*, socklen_t)
    {
        const auto* server = static_cast<const THttpServer*>(cls);
        return server->FConnections.load() < server->FSettings.MaxConnections ? MHD_YES : MHD_NO;
    }

    static void Connection(void* cls, MHD_Connection*, void**, enum MHD_ConnectionNotificationCode code)
    {
        auto* server = static_cast<THttpServer*>(cls);
        if (code == MHD_CONNECTION_NOTIFY_STARTED)
            ++server->FConnections;
        else
            --server->FConnections;
    }

    static enum MHD_Result Access(void* cls, MHD_Connection* connection, const char* url, const char* method,
                                  const char*, const char* uploadData, size_t* uploadSize, void** state)
    {
        auto* server = static_cast<THttpServer*>(cls);
        auto* c = static_cast<THttpServer::TContext*>(*state);
        if (!c) {
            c = new THttpServer::TContext;
            c->Method = method;
            *state = c;
            return MHD_YES;
        }
        if (*uploadSize != 0) {
            if (c->Body.size() + *uploadSize > server->FSettings.Limits.MaxBody)
                c->BodyTooLarge = true;  // read on and dropped, so the refusal can be sent
            else
                c->Body.append(uploadData, *uploadSize);
            *uploadSize = 0;
            return MHD_YES;
        }
        return Answer(*server, connection, url, *c);
    }

    static enum MHD_Result Answer(THttpServer& server, MHD_Connection* connection, const char* url,
                                  THttpServer::TContext& c)
    {
        TResponse r;
        const std::string_view path = url;
        if (server.FDraining.load()) {
            r = ErrorResponse(503, "the service is stopping; try again");
            r.Headers.push_back({"Connection", "close"});
        } else if (c.BodyTooLarge) {
            r = ErrorResponse(413, "the body is larger than " + std::to_string(server.FSettings.Limits.MaxBody) +
                                       " bytes");
        } else if (path == "/metrics") {
            if (c.Method == "GET" || c.Method == "HEAD") {
                r.ContentType = "text/plain; version=0.0.4; charset=utf-8";
                r.Body = server.FMetrics.Text();
                r.Headers = {{"Cache-Control", "no-store"}};
            } else {
                r = ErrorResponse(405, "method not allowed here: GET, HEAD");
                r.Headers.push_back({"Allow", "GET, HEAD"});
            }
        } else {
            TRequest request;
            request.Method = c.Method;
            request.Path = path;
            MHD_get_connection_values_n(connection, MHD_GET_ARGUMENT_KIND, CollectArgument, &request.Query);
            if (const char* tag = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "If-None-Match"))
                request.IfNoneMatch = tag;
            request.Body = std::move(c.Body);
            r = Handle(request, server.FSettings.Limits, server.FCache.get());
        }
        c.Status = r.Status;
        if (!r.Type.empty())
            c.Type = r.Type;
        if (!r.Format.empty())
            c.Format = r.Format;
        MHD_Response* response = MakeResponse(r, c);
        if (!response)
            return MHD_NO;
        const enum MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned>(r.Status), response);
        MHD_destroy_response(response);
        return queued;
    }

    static void Completed(void* cls, MHD_Connection*, void** state, enum MHD_RequestTerminationCode)
    {
        auto* server = static_cast<THttpServer*>(cls);
        auto* c = static_cast<THttpServer::TContext*>(*state);
        if (!c)
            return;
        const auto microseconds = static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::microseconds>(TClock::now() - c->Start).count());
        if (c->Status != 0) {
            server->FMetrics.Record(c->Status, c->Type, microseconds);
            if (server->FSettings.Log)
                LogLine(*c, microseconds);
        }
        delete c;
        *state = nullptr;
    }
};

THttpServer::THttpServer(const TServerSettings& settings)
    : FSettings(settings), FCache(settings.CacheBytes ? std::make_unique<TLabelCache>(settings.CacheBytes) : nullptr)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(settings.Port);
    if (settings.ListenFd < 0 && inet_pton(AF_INET, settings.Address.c_str(), &address.sin_addr) != 1)
        throw EServerError("cannot listen on '" + settings.Address + "': an IPv4 address such as 127.0.0.1 is needed");

    // A daemon a thread rather than libmicrohttpd's pool: the pool's threads
    // share one listening socket, and whichever wakes first takes up to ten
    // connections, so a burst of them lands on one or two threads and idle
    // ones fill a thread to its share of the cap while others stand idle.
    // Sockets of their own on one port (SO_REUSEPORT) let the kernel spread
    // connections by their addresses instead. A socket handed over is one
    // queue: each daemon takes from it, as the pool's threads did.
    if (settings.ListenFd < 0)
        RequireFreePort(address, settings.Address + ":" + std::to_string(settings.Port));
    const unsigned threads = std::max(1u, settings.Threads);
    for (unsigned i = 0; i < threads; ++i) {
        if (settings.ListenFd >= 0) {
            const int fd = i == 0 ? settings.ListenFd : dup(settings.ListenFd);
            if (fd < 0)
                throw EServerError(std::string("cannot share the socket handed over: ") + std::strerror(errno));
            const MHD_OptionItem listening[] = {{MHD_OPTION_LISTEN_SOCKET, fd, nullptr}, {MHD_OPTION_END, 0, nullptr}};
            FDaemons.push_back(StartDaemon(listening));
        } else {
            const MHD_OptionItem listening[] = {{MHD_OPTION_SOCK_ADDR, 0, &address},
                                                {MHD_OPTION_LISTENING_ADDRESS_REUSE, 1, nullptr},
                                                {MHD_OPTION_END, 0, nullptr}};
            FDaemons.push_back(StartDaemon(listening));
        }
        if (i == 0) {
            if (const MHD_DaemonInfo* info = MHD_get_daemon_info(FDaemons[0].get(), MHD_DAEMON_INFO_BIND_PORT))
                FPort = info->port;
            address.sin_port = htons(FPort);  // the others join the port the first was given
        }
    }
}

THttpServer::TDaemon THttpServer::StartDaemon(const MHD_OptionItem* listening)
{
    const unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_USE_ITC | MHD_USE_ERROR_LOG;
    const std::size_t pool = std::max<std::size_t>(32 * 1024, 2 * FSettings.MaxHeaderBytes);
    // The cap is over all the daemons (THandlers::Admit); each alone may
    // take all of it, so a daemon never stops accepting while others hold
    // room.
    TDaemon daemon(MHD_start_daemon(flags, FSettings.Port, &THandlers::Admit, this, &THandlers::Access, this,
                                    MHD_OPTION_NOTIFY_COMPLETED, &THandlers::Completed, this,
                                    MHD_OPTION_NOTIFY_CONNECTION, &THandlers::Connection, this,
                                    MHD_OPTION_CONNECTION_LIMIT, FSettings.MaxConnections,
                                    MHD_OPTION_CONNECTION_TIMEOUT, FSettings.IdleTimeoutSeconds,
                                    MHD_OPTION_CONNECTION_MEMORY_LIMIT, pool,
                                    MHD_OPTION_ARRAY, listening,
                                    MHD_OPTION_END));
    if (!daemon)
        throw EServerError(FSettings.ListenFd >= 0 ? std::string("cannot serve on the socket handed over")
                                                   : "cannot listen on " + FSettings.Address + ":" +
                                                         std::to_string(FPort ? FPort : FSettings.Port) + ": " +
                                                         std::strerror(errno));
    return daemon;
}

void THttpServer::TStopDaemon::operator()(MHD_Daemon* daemon) const
{
    MHD_stop_daemon(daemon);
}

void THttpServer::Drain(unsigned graceSeconds)
{
    FDraining = true;
    for (const TDaemon& daemon : FDaemons) {
        const MHD_socket listener = MHD_quiesce_daemon(daemon.get());
        if (listener != MHD_INVALID_SOCKET)
            close(listener);
    }
    const auto deadline = TClock::now() + std::chrono::seconds(graceSeconds);
    while (FConnections.load() > 0 && TClock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

}  // namespace qelvo::server
