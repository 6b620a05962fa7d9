#include "platform/dos/dos_streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos/dos_paths.h"
#include "platform/dos/printer.h"

namespace platform::dos {
namespace {

// A stream that writes into a pipe holds SIGPIPE back until it is closed.
int CloseHeldPipe(Stream* s) {
    auto* previous = static_cast<sigset_t*>(s->device);
    int rc = std::fclose(s->file);
    ReleaseSigpipe(*previous);
    delete previous;
    s->device = nullptr;
    return rc;
}

// A host file opened as fopen would, except that nothing blocks: the open itself never
// waits (a FIFO without a writer or reader, a device), and only a regular file is read.
// What is only written may be a device or a FIFO with a reader; writing there does not
// wait either (a full pipe is a failed write).
FILE* OpenHostFile(Stream* s, const std::string& path, const std::string& mode) {
    const bool plus = mode.find('+') != std::string::npos;
    int flags = plus ? O_RDWR : (mode[0] == 'r' ? O_RDONLY : O_WRONLY);
    if (mode[0] == 'w') flags |= O_CREAT | O_TRUNC;
    if (mode[0] == 'a') flags |= O_CREAT | O_APPEND;
    const bool reads = mode[0] == 'r' || plus;
    int fd = open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (fstat(fd, &st) != 0 || (reads && !S_ISREG(st.st_mode))) {
        close(fd);
        return nullptr;
    }
    if (S_ISREG(st.st_mode)) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* f = fdopen(fd, mode.c_str());
    if (!f) {
        close(fd);
        return nullptr;
    }
    if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) {
        auto* previous = new sigset_t;
        HoldSigpipe(previous);
        s->device = previous;
        s->closeDevice = CloseHeldPipe;
    }
    return f;
}

}  // namespace

void HoldSigpipe(sigset_t* previous) {
    sigset_t pipeOnly;
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeOnly, previous);
}

void ReleaseSigpipe(const sigset_t& previous) {
    sigset_t pipeOnly;
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    timespec zero{0, 0};
    while (sigtimedwait(&pipeOnly, nullptr, &zero) == SIGPIPE) {
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

Stream* OpenStream(const char* name, const char* mode) {
    auto* s = new Stream;
    s->text = std::strchr(mode, 'b') == nullptr;
    std::string hostMode;
    for (const char* m = mode; *m; ++m)
        if (*m != 't' && *m != 'b') hostMode += *m;
    bool writing = hostMode.find_first_of("wa+") != std::string::npos;
    if (IsDeviceName(name, "NUL")) {
        s->file = std::fopen("/dev/null", writing ? "w" : "r");
    } else if (IsDeviceName(name, "PRN") || IsDeviceName(name, "LPT1")) {
        if (!OpenPrinter(s)) s->file = nullptr;
    } else {
        std::string path = HostPath(name);
        bool creates = hostMode[0] == 'w' || hostMode[0] == 'a';
        if (writing && ExistsOnHost(path) && ReadOnlyOnHost(path)) {
            s->file = nullptr;
        } else if (!creates && !ExistsOnHost(path)) {
            s->file = nullptr;
        } else {
            s->file = OpenHostFile(s, path, hostMode);
        }
    }
    if (!s->file) {
        delete s;
        return nullptr;
    }
    return s;
}

char* ReadLine(Stream* s, char* buffer, int size) {
    char* r = std::fgets(buffer, size, s->file);
    if (r && s->text) {
        size_t n = std::strlen(buffer);
        if (n >= 2 && buffer[n - 2] == '\r' && buffer[n - 1] == '\n') {
            buffer[n - 2] = '\n';
            buffer[n - 1] = 0;
        }
    }
    return r;
}

bool ReadUnsigned(Stream* s, unsigned long* value) {
    int c;
    do c = std::fgetc(s->file);
    while (c != EOF && std::isspace(c));
    if (c == '+') c = std::fgetc(s->file);
    unsigned long n = 0;
    int digits = 0;
    for (; c != EOF && std::isdigit(c); c = std::fgetc(s->file), ++digits) {
        if (n > (static_cast<unsigned long>(LONG_MAX) - unsigned(c - '0')) / 10) return false;
        n = n * 10 + unsigned(c - '0');
    }
    if (digits == 0) return false;
    while (c != EOF && std::isspace(c)) c = std::fgetc(s->file);
    if (c != EOF) std::ungetc(c, s->file);
    *value = n;
    return true;
}

int SeekStream(Stream* s, long offset) { return std::fseek(s->file, offset, SEEK_SET); }

size_t StreamWrite(Stream* s, const void* data, size_t n) {
    const char* p = static_cast<const char*>(data);
    size_t done = 0;
    for (size_t i = 0; i < n; ++i) {
        if (s->text && p[i] == '\n' && std::fputc('\r', s->file) == EOF) break;
        if (std::fputc(p[i], s->file) == EOF) break;
        ++done;
    }
    if (done < n) s->failed = true;
    return done;
}

int StreamPrintf(Stream* s, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    va_list again;
    va_copy(again, ap);
    int n = std::vsnprintf(nullptr, 0, format, ap);
    va_end(ap);
    if (n < 0) {
        va_end(again);
        s->failed = true;
        return -1;
    }
    std::vector<char> text(size_t(n) + 1);
    std::vsnprintf(text.data(), text.size(), format, again);
    va_end(again);
    return StreamWrite(s, text.data(), size_t(n)) == size_t(n) ? n : -1;
}

int CloseStream(Stream* s) {
    if (!s) return EOF;
    bool ok = !s->failed && std::fflush(s->file) == 0 && !std::ferror(s->file);
    if (s->closeDevice) {
        ok = s->closeDevice(s) == 0 && ok;
    } else {
        ok = std::fclose(s->file) == 0 && ok;
    }
    delete s;
    return ok ? 0 : EOF;
}

}  // namespace platform::dos
