#pragma once
// The C runtime's streams, on host files and the DOS devices. Modes as fopen takes
// them; without "b" the stream is a DOS text stream: "\n" is written as CR LF and a CR
// before LF is dropped on reading. Device names (NUL, PRN, LPT1...) open the device.
#include <cstddef>
#include <cstdio>

namespace platform::dos {

struct Stream {
    FILE* file = nullptr;
    bool text = true;
    bool failed = false;                 // a write went wrong
    int (*closeDevice)(Stream*) = nullptr;  // devices that need more than fclose
    void* device = nullptr;
};
Stream* OpenStream(const char* name, const char* mode);
char* ReadLine(Stream* s, char* buffer, int size);       // fgets
bool ReadUnsigned(Stream* s, unsigned long* value);      // fscanf "%lu\n"
int SeekStream(Stream* s, long offset);                   // fseek from the start
bool StreamAtEnd(Stream* s);
int StreamPrintf(Stream* s, const char* format, ...) __attribute__((format(printf, 2, 3)));
size_t StreamWrite(Stream* s, const void* data, size_t n);
// 0, or EOF when the stream failed anywhere (a write, the flush or the close).
int CloseStream(Stream* s);

}  // namespace platform::dos
