#include "results/file_bytes.h"

#include "platform/dos/dos_files.h"

namespace results {

namespace dos = platform::dos;

uint16_t ReadFileBytes(const char* name, size_t limit, std::string* bytes) {
    bytes->clear();
    uint16_t h = 0;
    if (const uint16_t error = dos::Open(name, dos::OpenRead, &h)) return error;
    char chunk[32768];
    while (bytes->size() < limit) {
        const size_t want =
            limit - bytes->size() < sizeof chunk ? limit - bytes->size() : sizeof chunk;
        uint16_t got = 0;
        // A short read just goes round again; an error or 0 bytes ends the loop and keeps what was
        // read.
        if (dos::Read(h, chunk, uint16_t(want), &got) != 0 || got == 0) break;
        bytes->append(chunk, got);
    }
    dos::Close(h);
    return 0;
}

bool WriteAllBytes(uint16_t h, const void* data, size_t n) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    while (n > 0) {
        // 70000 bytes go out as 32768, 32768 and 4464.
        const uint16_t part = uint16_t(n > 32768 ? 32768 : n);
        uint16_t written = 0;
        if (dos::Write(h, p, part, &written) != 0 || written != part) return false;
        p += part;
        n -= part;
    }
    return true;
}

}  // namespace results
