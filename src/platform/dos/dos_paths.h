#pragma once
// How DOS names reach host files: names are matched without regard to case, as DOS
// does, and device names stand for devices. A file without its owner-write bit counts
// as read-only, whoever runs the program.
#include <string>

namespace platform::dos {

// The host path a DOS name stands for (case matched against what exists).
std::string HostPath(const char* name);
// Both names stand for the same file (existing or not), as DOS would resolve them.
bool SameFile(const char* a, const char* b);
// True for names of DOS character devices: the base name, before any extension.
bool IsDeviceName(const char* name, const char* device);

// The name stands for the terminal the program draws on (by any of its names: its own
// device, /dev/tty, /dev/stdout...): what is written there lands on the screen.
bool IsProgramTerminal(const char* name);

// Of a host path: it exists; it is read-only for DOS (no owner-write bit).
bool ExistsOnHost(const std::string& path);
bool ReadOnlyOnHost(const std::string& path);

}  // namespace platform::dos
