#include "platform/dos/dos_paths.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

namespace platform::dos {

bool ReadOnlyOnHost(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && !(st.st_mode & S_IWUSR);
}

bool ExistsOnHost(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

bool IsDeviceName(const char* name, const char* device) {
    const char* base = name;
    if (base[0] && base[1] == ':') base += 2;
    size_t n = std::strlen(device);
    return strncasecmp(base, device, n) == 0 && (base[n] == 0 || base[n] == '.' || base[n] == ':');
}

std::string HostPath(const char* name) {
    std::string path(name);
    for (char& c : path)
        if (c == '\\') c = '/';
    std::string dir = ".", base = path;
    size_t slash = path.rfind('/');
    if (slash != std::string::npos) {
        dir = slash == 0 ? "/" : path.substr(0, slash);
        base = path.substr(slash + 1);
    }
    if (base.empty()) return path;
    if (ExistsOnHost(path)) return path;
    if (DIR* d = opendir(dir.c_str())) {
        std::string found;
        while (dirent* e = readdir(d)) {
            if (strcasecmp(e->d_name, base.c_str()) == 0) {
                found = e->d_name;
                break;
            }
        }
        closedir(d);
        if (!found.empty()) return slash == std::string::npos ? found : dir + "/" + found;
    }
    return path;
}

bool IsProgramTerminal(const char* name) {
    struct stat st {};
    if (stat(HostPath(name).c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) return false;
    // /dev/tty is the controlling terminal, whichever that is.
    if (st.st_rdev == makedev(5, 0)) return true;
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        struct stat own {};
        if (isatty(fd) && fstat(fd, &own) == 0 && own.st_rdev == st.st_rdev) return true;
    }
    return false;
}

bool SameFile(const char* a, const char* b) {
    if (IsDeviceName(a, "NUL") || IsDeviceName(a, "PRN") || IsDeviceName(a, "LPT1")) return false;
    std::string pa = HostPath(a), pb = HostPath(b);
    struct stat sa {
    }, sb{};
    if (stat(pa.c_str(), &sa) == 0 && stat(pb.c_str(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    // Absolute first: of a relative path none of whose parts exists, weakly_canonical
    // gives the path back as it is, so "./x" and "x" would differ.
    std::error_code ec;
    auto ca = std::filesystem::weakly_canonical(std::filesystem::absolute(pa, ec), ec).string();
    auto cb = std::filesystem::weakly_canonical(std::filesystem::absolute(pb, ec), ec).string();
    return strcasecmp(ca.c_str(), cb.c_str()) == 0;
}

}  // namespace platform::dos
