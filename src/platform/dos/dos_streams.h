#pragma once
// The C runtime's streams, on host files and the DOS devices. Modes as fopen takes
// them; without "b" the stream is a DOS text stream: "\n" is written as CR LF and a CR
// before LF is dropped on reading. Device names (NUL, PRN, LPT1...) open the device.
// Host files never block: a stream that reads is opened only on a regular file, and a
// FIFO without a reader, or a device that would make the open wait, does not open.
#include <signal.h>

#include <cstddef>
#include <cstdio>

namespace platform::dos {

struct Stream {
    FILE* file = nullptr;
    bool text = true;
    bool failed = false;                    // a write went wrong
    int (*closeDevice)(Stream*) = nullptr;  // devices that need more than fclose
    void* device = nullptr;
};
Stream* OpenStream(const char* name, const char* mode);
char* ReadLine(Stream* s, char* buffer, int size);  // fgets
// fscanf "%lu\n", but a sign, or a number beyond what SeekStream takes, is no number.
bool ReadUnsigned(Stream* s, unsigned long* value);
int SeekStream(Stream* s, long offset);  // fseek from the start
int StreamPrintf(Stream* s, const char* format, ...) __attribute__((format(printf, 2, 3)));
size_t StreamWrite(Stream* s, const void* data, size_t n);
// 0, or EOF when the stream failed anywhere (a write, the flush or the close).
int CloseStream(Stream* s);

// SIGPIPE held back while something writes into a pipe, so that a reader that goes away
// early makes a failed write instead of ending the program. Releasing throws away a
// SIGPIPE raised meanwhile.
void HoldSigpipe(sigset_t* previous);
void ReleaseSigpipe(const sigset_t& previous);

}  // namespace platform::dos
