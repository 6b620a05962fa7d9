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

// Where a host path leads, found one name at a time from the root or the current
// directory: each directory on the way is held by a handle of its own, and each link is
// read through a handle on the link itself, so nothing swapped in meanwhile changes what
// was checked. A link is followed only as the kernel's rule for links in shared
// directories would follow it, whether or not the host has that rule turned on (the
// program resolves some links itself, where the kernel never sees them): the link is
// the user's own, or its directory is not both sticky and writable by everyone, or the
// link and its directory have one owner. Another user's link in /tmp leads nowhere.
struct HostPlace {
    int dir = -1;             // the directory the last name is in, held open (O_PATH)
    std::string name;         // that name: no link, a link not followed, or missing
    std::string path;         // the whole path from the root, links followed
    std::string linkRefused;  // the link the rule did not follow (its whole path), if any
    int error = 0;            // an errno where the way ends before the last name
    HostPlace() = default;
    HostPlace(HostPlace&& other) noexcept;
    HostPlace(const HostPlace&) = delete;
    HostPlace& operator=(const HostPlace&) = delete;
    HostPlace& operator=(HostPlace&&) = delete;
    ~HostPlace();
};
// With `followLast`, a link in the last place is followed too, as opening a file follows
// it; else the last name is taken as it stands, as deleting or renaming takes it.
HostPlace FindOnHost(const std::string& path, bool followLast);

}  // namespace platform::dos
