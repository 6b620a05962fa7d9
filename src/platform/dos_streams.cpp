#include "platform/dos_streams.h"

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos_paths.h"
#include "platform/printer.h"

namespace platform::dos {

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
            s->file = std::fopen(path.c_str(), hostMode.c_str());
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
    return std::fscanf(s->file, "%lu\n", value) == 1;
}

int SeekStream(Stream* s, long offset) { return std::fseek(s->file, offset, SEEK_SET); }

// Tries a read and pushes the byte back, since feof turns true only after a read has hit the end.
bool StreamAtEnd(Stream* s) {
    int c = std::fgetc(s->file);
    if (c == EOF) return true;
    std::ungetc(c, s->file);
    return false;
}

// The result counts source bytes, not those put out: "a\nb" on a text stream writes four bytes and
// returns 3.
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
    // The first vsnprintf only measures, but it uses up ap, so the second pass needs its own copy.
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
        // The close stands first in the condition so that an earlier failure cannot skip it.
        ok = s->closeDevice(s) == 0 && ok;
    } else {
        ok = std::fclose(s->file) == 0 && ok;
    }
    delete s;
    return ok ? 0 : EOF;
}

}  // namespace platform::dos
