#pragma once
// DOS files: handles (INT 21h 3Ch-42h, 56h, 5Bh, 68h) and the C runtime's text streams,
// on host files. Names are matched without regard to case, as DOS does; a file without
// its owner-write bit counts as read-only, whoever runs the program.
#include <cstdint>
#include <cstdio>
#include <string>

namespace platform::dos {

constexpr uint16_t ErrFileNotFound = 2;
constexpr uint16_t ErrPathNotFound = 3;
constexpr uint16_t ErrTooManyFiles = 4;
constexpr uint16_t ErrAccessDenied = 5;
constexpr uint16_t ErrBadHandle = 6;
constexpr uint16_t ErrWriteFault = 0x1D;
constexpr uint16_t ErrFileExists = 0x50;

constexpr uint8_t OpenRead = 0, OpenWrite = 1, OpenReadWrite = 2;
constexpr uint16_t AttrReadOnly = 0x01;

uint16_t Open(const char* name, uint8_t mode, uint16_t* handle);           // 3Dh
uint16_t Create(const char* name, uint16_t attributes, uint16_t* handle);  // 3Ch
uint16_t CreateNew(const char* name, uint16_t attributes, uint16_t* handle);  // 5Bh: fails if it exists
uint16_t Read(uint16_t handle, void* buffer, uint16_t count, uint16_t* got);  // 3Fh
// 40h: fewer bytes written than asked means the disk is full.
uint16_t Write(uint16_t handle, const void* buffer, uint16_t count, uint16_t* written);
uint16_t Seek(uint16_t handle, int32_t offset, uint8_t whence, uint32_t* position);  // 42h
uint16_t Commit(uint16_t handle);  // 68h: flush to the disk
uint16_t Close(uint16_t handle);   // 3Eh
uint16_t Delete(const char* name);                 // 41h
uint16_t Rename(const char* from, const char* to);  // 56h
// Two file-system services of the host beneath DOS, for saving without a moment in
// which a file is missing: a second name for an existing file (a copy where the host
// has no links), and a rename that replaces its target in one step, made durable.
uint16_t LinkFile(const char* existing, const char* name);
uint16_t RenameReplacing(const char* from, const char* to);
bool AtEnd(uint16_t handle);  // the runtime's eof(): position at or past the length
// Tests only: the nth handle write from now on (1 = the next) stops half-way, as on a
// full disk; 0 turns it off.
void FailWriteAfter(int nthWrite);
uint16_t GetAttributes(const char* name, uint16_t* attributes);  // 43h, 00h

// The runtime's text streams. Modes as fopen takes them; without "b" the stream is a
// DOS text stream: "\n" is written as CR LF and a CR before LF is dropped on reading.
// Device names (NUL, PRN, LPT1...) open the device.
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

// Both names stand for the same file (existing or not), as DOS would resolve them.
bool SameFile(const char* a, const char* b);
// The host path a DOS name stands for (case matched against what exists).
std::string HostPath(const char* name);
// True for names of DOS character devices: the base name, before any extension.
bool IsDeviceName(const char* name, const char* device);

}  // namespace platform::dos
