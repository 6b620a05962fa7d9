#include "platform/dos/dos_paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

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

namespace {

// The names of a path, last first, so that the next one to take is at the back.
void PushNames(const std::string& path, std::vector<std::string>* pending) {
    size_t end = path.size();
    for (;;) {
        const size_t slash = end == 0 ? std::string::npos : path.rfind('/', end - 1);
        const size_t start = slash == std::string::npos ? 0 : slash + 1;
        pending->push_back(path.substr(start, end - start));
        if (slash == std::string::npos) return;
        end = slash;
    }
}

std::string Joined(const std::vector<std::string>& names) {
    std::string path;
    for (const std::string& name : names) path += "/" + name;
    return path.empty() ? "/" : path;
}

// The kernel's rule for links (fs.protected_symlinks): a link in a sticky directory that
// everyone may write is followed only by its owner, or when it is the directory owner's.
bool MayFollow(int dir, const struct stat& link) {
    struct stat d {};
    if (fstat(dir, &d) != 0) return false;
    // setfsuid with an id that is none changes nothing and tells the one in use.
    if (link.st_uid == uid_t(setfsuid(uid_t(-1)))) return true;
    if ((d.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH)) return true;
    return d.st_uid == link.st_uid;
}

void Replace(int* fd, int by) {
    if (*fd >= 0) close(*fd);
    *fd = by;
}

}  // namespace

HostPlace::HostPlace(HostPlace&& other) noexcept
    : dir(other.dir),
      name(std::move(other.name)),
      path(std::move(other.path)),
      linkRefused(std::move(other.linkRefused)),
      error(other.error) {
    other.dir = -1;
}

HostPlace::~HostPlace() {
    if (dir >= 0) close(dir);
}

HostPlace FindOnHost(const std::string& path, bool followLast) {
    HostPlace place;
    std::vector<std::string> pending, trail;
    if (path.empty()) {
        place.error = ENOENT;
        return place;
    }
    PushNames(path, &pending);
    if (path[0] == '/') {
        place.dir = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    } else {
        place.dir = open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
        char here[4096];
        if (getcwd(here, sizeof here)) PushNames(here + 1, &trail);
        std::reverse(trail.begin(), trail.end());
        if (trail.size() == 1 && trail[0].empty()) trail.clear();
    }
    if (place.dir < 0) {
        place.error = errno;
        return place;
    }
    // As the kernel does, 40 links at most: a loop stays a link, which nothing opens.
    int links = 0;
    while (!pending.empty()) {
        std::string name = std::move(pending.back());
        pending.pop_back();
        const bool last = pending.empty();
        if (name.empty() || name == "." || name == "..") {
            if (name == "..") {
                const int up = openat(place.dir, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
                if (up < 0) {
                    place.error = errno;
                    break;
                }
                Replace(&place.dir, up);
                if (!trail.empty()) trail.pop_back();
            }
            if (last) place.name = ".";
            continue;
        }
        if (last && !followLast) {
            place.name = name;
            break;
        }
        const int fd = openat(place.dir, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            if (!(last && errno == ENOENT)) place.error = errno;
            place.name = name;
            break;
        }
        struct stat st {};
        if (fstat(fd, &st) != 0) {
            place.error = errno;
            place.name = name;
            close(fd);
            break;
        }
        if (S_ISLNK(st.st_mode)) {
            place.name = name;
            if (!MayFollow(place.dir, st)) {
                close(fd);
                std::vector<std::string> here = trail;
                here.push_back(name);
                place.linkRefused = Joined(here);
                if (!last) place.error = EACCES;
                break;
            }
            char target[4096];
            const ssize_t n = ++links > 40 ? -1 : readlinkat(fd, "", target, sizeof target);
            const int why = links > 40 ? ELOOP : n < 0 ? errno : ENAMETOOLONG;
            close(fd);
            if (n <= 0 || size_t(n) >= sizeof target) {
                place.error = n == 0 ? ENOENT : why;
                break;
            }
            place.name.clear();
            const std::string to(target, size_t(n));
            PushNames(to, &pending);
            if (to[0] == '/') {
                pending.pop_back();  // the empty name before the first slash
                const int root = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
                if (root < 0) {
                    place.error = errno;
                    break;
                }
                Replace(&place.dir, root);
                trail.clear();
            }
            continue;
        }
        if (last) {
            place.name = name;
            close(fd);
            break;
        }
        if (!S_ISDIR(st.st_mode)) {
            place.error = ENOTDIR;
            place.name = name;
            close(fd);
            break;
        }
        Replace(&place.dir, fd);
        trail.push_back(name);
    }
    // The names not reached stay as they were written.
    std::vector<std::string> all = trail;
    if (!place.name.empty() && place.name != ".") all.push_back(place.name);
    for (auto it = pending.rbegin(); it != pending.rend(); ++it)
        if (!it->empty() && *it != ".") all.push_back(*it);
    place.path = Joined(all);
    return place;
}

}  // namespace platform::dos
