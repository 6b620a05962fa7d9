#pragma once
// The terminal side of a benchmark's pseudo-terminal: takes everything the program
// writes as fast as it comes, and answers a cursor-position report as a terminal does.
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string>

namespace perf {

// Reads `master` until the other side is gone; `got(bytes, n)` sees every read, after
// the reports asked for in it are answered.
template <typename Got>
void ReadAsTerminal(int master, Got got) {
    char buf[65536];
    std::string tail;  // the end of the last read: a request may span two
    for (;;) {
        const ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0) {
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            return;
        }
        tail.append(buf, size_t(n));
        for (size_t at; (at = tail.find("\x1b[6n")) != std::string::npos;) {
            tail.erase(0, at + 4);
            if (write(master, "\x1b[1;1R", 6) != 6) return;
        }
        if (tail.size() > 3) tail.erase(0, tail.size() - 3);
        got(buf, size_t(n));
    }
}

}  // namespace perf
