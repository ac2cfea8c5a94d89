// SPDX-License-Identifier: MIT
// mapwatch CLASS SETTLE_MS COMMAND [ARGS...]
// Starts COMMAND and prints two numbers: the milliseconds from the start
// until a top-level window whose WM_CLASS contains CLASS is mapped, and the
// program's resident memory in kB SETTLE_MS later. Then it ends the program.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

// WM_CLASS holds two strings, instance and class, each ended by a NUL. With the NULs turned to
// spaces, "xterm\0XTerm\0" becomes "xterm XTerm ", so one substring search covers both. Empty when
// the property cannot be read, as when the window is already gone.
std::string WmClass(xcb_connection_t* c, xcb_window_t w)
{
    // The length counts 4-byte units: up to 1024 bytes are fetched.
    const auto cookie = xcb_get_property(c, 0, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
    if (!reply)
        return {};
    std::string value(static_cast<const char*>(xcb_get_property_value(reply)),
                      xcb_get_property_value_length(reply));
    std::free(reply);
    for (char& ch : value)
        if (ch == '\0')
            ch = ' ';
    return value;
}

// Scans the status file by the first word of each line; -1 when it has no VmRSS line or cannot be
// opened, as for a process that has ended.
long ResidentKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
        status.ignore(1 << 12, '\n');
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: mapwatch CLASS SETTLE_MS COMMAND [ARGS...]\n");
        return 2;
    }
    const std::string wanted = argv[1];
    const int settleMs = std::atoi(argv[2]);

    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "mapwatch: cannot open the display\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // On the root window this mask reports the mapping of its direct children only, which keeps
    // nested windows out.
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    // Requests are buffered, so this sends the mask before the fork; a window mapped early is then
    // not missed.
    xcb_flush(c);

    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        // The program's own warnings would bury the figures and our errors.
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0)
            dup2(null, STDERR_FILENO);
        // Returns only on failure. _exit then skips the exit handlers and stdio buffers copied
        // from the parent, whose loop sees the child end.
        execvp(argv[3], argv + 3);
        _exit(127);
    }

    // Waits for the window, but not for ever, nor for a program that ended.
    double mappedMs = -1;
    const auto deadline = start + std::chrono::seconds(20);
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    while (mappedMs < 0 && std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            std::fprintf(stderr, "mapwatch: %s ended without a window\n", argv[3]);
            return 1;
        }
        xcb_generic_event_t* e = xcb_poll_for_event(c);
        if (!e) {
            // A null event means either an empty queue or a broken connection.
            if (xcb_connection_has_error(c))
                break;
            // Sleeps until the server sends something, 50 ms at most, so that the child's end and
            // the deadline are still noticed.
            poll(&fd, 1, 50);
            continue;
        }
        // The top bit marks events sent by another client and is masked off.
        const bool mapped = (e->response_type & 0x7f) == XCB_MAP_NOTIFY;
        const xcb_window_t w = mapped ? reinterpret_cast<xcb_map_notify_event_t*>(e)->window : 0;
        std::free(e);
        if (mapped && WmClass(c, w).find(wanted) != std::string::npos)
            mappedMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    long kb = -1;
    if (mappedMs >= 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
        kb = ResidentKb(pid);
    }
    // Reached after a timeout too, so the program is not left running.
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    xcb_disconnect(c);
    if (mappedMs < 0) {
        std::fprintf(stderr, "mapwatch: no window of class %s appeared\n", wanted.c_str());
        return 1;
    }
    std::printf("%.1f %ld\n", mappedMs, kb);
    return 0;
}
