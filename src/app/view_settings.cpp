#include "app/view_settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/host/host_disks.h"

namespace app {
namespace {

// A settings file has a few short lines: anything longer is not one.
constexpr size_t MostBytes = 4096;

std::string Trimmed(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

std::string Parent(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The folder and those above it that are missing, for the user alone.
bool MakeFolders(const std::string& dir, std::string* why) {
    struct stat st {};
    if (stat(dir.c_str(), &st) == 0) return true;
    if (errno != ENOENT || dir == "/") {
        *why = dir + ": " + std::strerror(errno);
        return false;
    }
    if (!MakeFolders(Parent(dir), why)) return false;
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        *why = "cannot make " + dir + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool WriteAll(int fd, const std::string& text) {
    for (size_t at = 0; at < text.size();) {
        const ssize_t n = write(fd, text.data() + at, text.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += size_t(n);
    }
    return true;
}

// What this start keeps: where, what the file holds now, and why the last change could
// not be written. The screens tell of each change through a plain function pointer, which
// has only this to reach the file by.
struct KeptSettings {
    std::string path;
    ViewSettings kept;
    std::string problem;
};
KeptSettings Kept;

void KeepChoice(results::ViewChoice what, const results::ResultChoices& now) {
    if (what == results::ViewChoice::Form)
        Kept.kept.form = now.shownForm;
    else
        Kept.kept.look = now.shownLook;
    std::string why;
    Kept.problem.clear();
    if (!WriteSettings(Kept.path, Kept.kept, &why))
        Kept.problem = "zemtova: the form chosen with F2 and F3 could not be kept in " +
                       platform::host::FolderForUser(Kept.path, std::getenv("HOME")) + ": " + why;
}

}  // namespace

std::string SettingsPath(const char* xdgConfigHome, const char* home) {
    const auto below = [](std::string dir, const char* rest) {
        while (!dir.empty() && dir.back() == '/') dir.pop_back();
        return dir + "/" + rest;
    };
    if (xdgConfigHome && xdgConfigHome[0] == '/')
        return below(xdgConfigHome, "zemtova/zemtova.conf");
    if (home && home[0] == '/') return below(home, ".config/zemtova/zemtova.conf");
    return "";
}

bool ParseSettings(const std::string& text, ViewSettings* settings, std::string* why) {
    ViewSettings read = *settings;
    size_t number = 0;
    for (size_t start = 0; start <= text.size(); ++number) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = Trimmed(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == '#') continue;
        const size_t equals = line.find('=');
        const std::string key = Trimmed(line.substr(0, equals));
        const std::string value =
            equals == std::string::npos ? "" : Trimmed(line.substr(equals + 1));
        if (key == "form" && (value == "classic" || value == "precise")) {
            read.form =
                value == "precise" ? results::ResultForm::Precise : results::ResultForm::Classic;
        } else if (key == "look" && (value == "table" || value == "chart")) {
            read.look = value == "chart" ? results::ResultLook::Chart : results::ResultLook::Table;
        } else {
            *why = "line " + std::to_string(number + 1) + " does not read";
            return false;
        }
    }
    *settings = read;
    return true;
}

std::string SettingsText(const ViewSettings& settings) {
    return std::string(
               "# ZEMTOVA: how the result screens start; written when F2 or F3 changes it.\n") +
           "form=" + (settings.form == results::ResultForm::Precise ? "precise" : "classic") +
           "\n" + "look=" + (settings.look == results::ResultLook::Chart ? "chart" : "table") +
           "\n";
}

SettingsRead ReadSettings(const std::string& path, ViewSettings* settings, std::string* why) {
    if (path.empty()) return SettingsRead::Missing;
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return SettingsRead::Missing;
        *why = errno == ELOOP ? "it is a link, which is not followed" : std::strerror(errno);
        return SettingsRead::Damaged;
    }
    std::string text, problem;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) problem = "it is not a regular file";
    char buffer[MostBytes + 1];
    while (problem.empty()) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
            problem = std::strerror(errno);
        else if (text.append(buffer, size_t(n)).size() > MostBytes)
            problem = "it is too long for a settings file";
    }
    close(fd);
    if (!problem.empty()) {
        *why = problem;
        return SettingsRead::Damaged;
    }
    return ParseSettings(text, settings, why) ? SettingsRead::Read : SettingsRead::Damaged;
}

bool WriteSettings(const std::string& path, const ViewSettings& settings, std::string* why) {
    const std::string dir = Parent(path);
    if (!MakeFolders(dir, why)) return false;
    // The folder itself is not followed if it is a link; inside it nothing is.
    const int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirFd < 0) {
        const int error = errno;
        struct stat st {};
        const bool link = lstat(dir.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
        *why = dir + ": " + (link ? "a link, which is not followed" : std::strerror(error));
        return false;
    }
    const std::string name = path.substr(path.find_last_of('/') + 1);
    const std::string temporary = "." + name + "." + std::to_string(getpid());
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = openat(dirFd, temporary.c_str(), flags, 0666);
    if (fd < 0 && errno == EEXIST) {
        // Left by a program with this process id that was killed while writing.
        unlinkat(dirFd, temporary.c_str(), 0);
        fd = openat(dirFd, temporary.c_str(), flags, 0666);
    }
    bool done = fd >= 0;
    if (!done) *why = std::strerror(errno);
    // Not synced: a settings file lost to a crash is only a form to choose again, and
    // F2 is not to wait for the disk.
    if (done && !WriteAll(fd, SettingsText(settings))) {
        *why = std::strerror(errno ? errno : EIO);
        done = false;
    }
    if (fd >= 0 && close(fd) != 0 && done) {
        *why = std::strerror(errno);
        done = false;
    }
    if (done && renameat(dirFd, temporary.c_str(), dirFd, name.c_str()) != 0) {
        *why = std::strerror(errno);
        done = false;
    }
    if (!done && fd >= 0) unlinkat(dirFd, temporary.c_str(), 0);
    close(dirFd);
    return done;
}

results::ResultChoices UseViewSettings(const std::string& path, const ViewSettings& read,
                                       bool preciseOnce) {
    Kept = {path, read, ""};
    results::ResultChoices choices;
    choices.shownForm = preciseOnce ? results::ResultForm::Precise : read.form;
    choices.shownLook = read.look;
    choices.viewChosen = path.empty() ? nullptr : KeepChoice;
    return choices;
}

const std::string& ViewSettingsProblem() { return Kept.problem; }

void ResetViewSettings() { Kept = {}; }

}  // namespace app
