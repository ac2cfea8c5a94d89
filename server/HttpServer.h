// SPDX-License-Identifier: MIT
// The service on libmicrohttpd: one daemon a thread, each with its own epoll
// set, so that idle or slow connections cost a file descriptor and a little
// memory, never a thread.
#pragma once

#include <atomic>
#include <memory>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "LabelCache.h"
#include "Metrics.h"
#include "Service.h"

struct MHD_Daemon;
struct MHD_OptionItem;

namespace qelvo::server {

struct TServerSettings {
    std::string Address = "127.0.0.1";
    std::uint16_t Port = 8080;     // 0: any free port (see THttpServer::Port)
    int ListenFd = -1;             // a socket handed over (systemd), instead of Address and Port
    unsigned Threads = 1;
    unsigned MaxConnections = 10000;
    unsigned IdleTimeoutSeconds = 15;
    std::size_t MaxHeaderBytes = 16 * 1024;  // the request line and headers of one request
    TLimits Limits;
    bool Log = true;               // one line per request on standard error
    std::size_t CacheBytes = 64 << 20;  // labels kept drawn; 0: none
};

class EServerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class THttpServer {
public:
    // Listens at once; throws EServerError when it cannot.
    explicit THttpServer(const TServerSettings& settings);
    THttpServer(const THttpServer&) = delete;
    THttpServer& operator=(const THttpServer&) = delete;

    std::uint16_t Port() const { return FPort; }

    // Stops accepting; requests already begun are answered, later ones on
    // open connections get 503 and a closed connection. Returns once no
    // connection is left or `graceSeconds` have passed.
    void Drain(unsigned graceSeconds);

    struct TContext;

private:
    struct TStopDaemon {
        void operator()(MHD_Daemon* daemon) const;
    };
    using TDaemon = std::unique_ptr<MHD_Daemon, TStopDaemon>;
    TDaemon StartDaemon(const MHD_OptionItem* listening);

    TServerSettings FSettings;
    std::uint16_t FPort = 0;
    std::atomic<bool> FDraining{false};
    std::atomic<unsigned> FConnections{0};  // open, over all the daemons
    TMetrics FMetrics;
    std::unique_ptr<TLabelCache> FCache;
    // Last, so that they stop before what their threads use goes.
    std::vector<TDaemon> FDaemons;

    friend struct THandlers;
};

}  // namespace qelvo::server
