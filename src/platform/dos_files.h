#pragma once
// DOS files by handle (INT 21h 3Ch-43h, 56h, 5Bh, 68h) on host files; names reach the
// host as dos_paths.h resolves them.
#include <cstdint>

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

}  // namespace platform::dos
