// SPDX-License-Identifier: MIT
// qelvo-barcode-server: labels over HTTP on the loopback unless told
// otherwise, stopping cleanly on SIGTERM or SIGINT.
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Cpus.h"
#include "HttpServer.h"

using namespace qelvo::server;

namespace {

const char* const Usage = R"(Usage: qelvo-barcode-server [OPTION]...
Serves barcodes over HTTP: GET /v1/TYPE.svg|png|pdf?data=TEXT&OPTION=VALUE...
takes the exporter's long options as parameters (qelvo-barcode-cli(1));
POST /v1/batch with one text per line gives one PDF; / is a form to try it.

  --listen ADDR:PORT     where to listen (127.0.0.1:8080); a socket handed
                         over by systemd is taken instead when there is one
  --threads N            threads serving connections (the CPUs usable)
  --max-connections N    connections at once (10000)
  --idle-timeout S       seconds a connection may stay silent (15)
  --max-body BYTES       largest POST body (1048576)
  --max-batch LINES      most lines in a batch (10000)
  --cache-mb MB          labels kept drawn, in megabytes (64; 0: none)
  --drain-seconds S      on SIGTERM, how long requests in flight may take (10)
  --user NAME            the user to run as when started as root (nobody)
  --quiet                no line per request on standard error
  -h, --help             this help
      --version          the version
)";

[[noreturn]] void Fail(const std::string& message, int status = 2)
{
    std::fprintf(stderr, "qelvo-barcode-server: %s\n", message.c_str());
    std::exit(status);
}

unsigned long Number(const std::string& option, const std::string& value, unsigned long low, unsigned long high)
{
    unsigned long n = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (ec != std::errc() || end != value.data() + value.size() || n < low || n > high)
        Fail(option + " takes a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
             ", not '" + value + "'");
    return n;
}

struct TProgramOptions {
    TServerSettings Server;
    unsigned DrainSeconds = 10;
    std::string User = "nobody";
};

TProgramOptions Parse(int argc, char** argv)
{
    TProgramOptions o;
    o.Server.Threads = static_cast<unsigned>(qelvo::cli::UsableCpus());
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i], value;
        const bool flag = name == "--quiet" || name == "-h" || name == "--help" || name == "--version";
        if (const auto eq = name.find('='); eq != std::string::npos && name.starts_with("--")) {
            value = name.substr(eq + 1);
            name.resize(eq);
        } else if (!flag) {
            if (i + 1 >= args.size())
                Fail(name.starts_with("-") ? name + " needs a value" : "unexpected argument '" + name + "'");
            value = args[++i];
        }
        if (name == "-h" || name == "--help") {
            std::fputs(Usage, stdout);
            std::exit(0);
        } else if (name == "--version") {
            std::printf("qelvo-barcode-server %s\n", QELVO_SERVER_VERSION);
            std::exit(0);
        } else if (name == "--quiet") {
            o.Server.Log = false;
        } else if (name == "--listen") {
            const auto colon = value.rfind(':');
            if (colon == std::string::npos)
                Fail("--listen takes ADDRESS:PORT, such as 127.0.0.1:8080, not '" + value + "'");
            o.Server.Address = value.substr(0, colon);
            o.Server.Port = static_cast<std::uint16_t>(Number("--listen's port", value.substr(colon + 1), 0, 65535));
        } else if (name == "--threads") {
            o.Server.Threads = static_cast<unsigned>(Number(name, value, 1, 1024));
        } else if (name == "--max-connections") {
            o.Server.MaxConnections = static_cast<unsigned>(Number(name, value, 1, 1000000));
        } else if (name == "--idle-timeout") {
            o.Server.IdleTimeoutSeconds = static_cast<unsigned>(Number(name, value, 1, 3600));
        } else if (name == "--max-body") {
            o.Server.Limits.MaxBody = Number(name, value, 1, 1ul << 30);
        } else if (name == "--max-batch") {
            o.Server.Limits.MaxBatchLines = Number(name, value, 1, 1000000);
        } else if (name == "--cache-mb") {
            o.Server.CacheBytes = Number(name, value, 0, 1ul << 20) << 20;
        } else if (name == "--drain-seconds") {
            o.DrainSeconds = static_cast<unsigned>(Number(name, value, 0, 3600));
        } else if (name == "--user") {
            o.User = value;
        } else {
            Fail("unknown option '" + name + "' (see --help)");
        }
    }
    return o;
}

// systemd's socket activation: one socket as descriptor 3.
int HandedOverSocket()
{
    const char* pid = std::getenv("LISTEN_PID");
    const char* fds = std::getenv("LISTEN_FDS");
    if (!pid || !fds || std::atol(pid) != static_cast<long>(getpid()) || std::atoi(fds) < 1)
        return -1;
    return 3;
}

// Every connection is a descriptor; the soft limit is raised as far as the
// hard one allows.
void RaiseDescriptorLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// Started as root (not by systemd's DynamicUser), the service gives up root
// once its socket is open.
void DropRoot(const std::string& user)
{
    if (geteuid() != 0)
        return;
    const passwd* entry = getpwnam(user.c_str());
    if (!entry)
        Fail("started as root, and there is no user '" + user + "' to run as (--user)", 1);
    if (setgroups(0, nullptr) != 0 || setgid(entry->pw_gid) != 0 || setuid(entry->pw_uid) != 0)
        Fail("cannot run as the user '" + user + "'", 1);
}

}  // namespace

int main(int argc, char** argv)
{
    TProgramOptions options = Parse(argc, argv);
    options.Server.ListenFd = HandedOverSocket();

    // The serving threads inherit this mask: the stop signals reach only
    // the sigwait below.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    signal(SIGPIPE, SIG_IGN);
    RaiseDescriptorLimit();

    try {
        THttpServer server(options.Server);
        DropRoot(options.User);
        if (options.Server.ListenFd >= 0)
            std::fprintf(stderr, "qelvo-barcode-server: listening on the socket handed over with %u threads\n",
                         options.Server.Threads);
        else
            std::fprintf(stderr, "qelvo-barcode-server: listening on %s:%u with %u threads\n",
                         options.Server.Address.c_str(), static_cast<unsigned>(server.Port()), options.Server.Threads);
        int signal = 0;
        sigwait(&stop, &signal);
        std::fprintf(stderr, "qelvo-barcode-server: stopping (%s)\n", signal == SIGTERM ? "SIGTERM" : "SIGINT");
        server.Drain(options.DrainSeconds);
    } catch (const std::exception& e) {
        Fail(e.what(), 1);
    }
    return 0;
}
