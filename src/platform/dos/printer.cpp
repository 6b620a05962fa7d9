#include "platform/dos/printer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/board/machine.h"
#include "platform/dos/dos_streams.h"

extern char** environ;

namespace platform::dos {
namespace {

// The host's print spooler, started directly (never through a shell), reading the job
// from a pipe. While the job is open SIGPIPE is held back, so a spooler that dies early
// turns into a failed write instead of ending the program.
struct Job {
    pid_t pid;
    sigset_t previousMask;
};

std::string FindOnPath(const std::string& program) {
    if (program.empty()) return "";
    if (program.find('/') != std::string::npos)
        return access(program.c_str(), X_OK) == 0 ? program : "";
    const char* path = std::getenv("PATH");
    if (!path) return "";
    for (const char* p = path;;) {
        const char* colon = std::strchr(p, ':');
        const size_t n = colon ? size_t(colon - p) : std::strlen(p);
        std::string candidate;
        if (n == 0) {
            candidate = ".";
        } else {
            candidate.assign(p, n);
        }
        candidate.push_back('/');
        candidate.append(program);
        struct stat st {};
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (!colon) break;
        p = colon + 1;
    }
    return "";
}

int CloseJob(Stream* s) {
    auto* job = static_cast<Job*>(s->device);
    int rc = std::fclose(s->file);
    int status = 0;
    pid_t w;
    do {
        w = waitpid(job->pid, &status, 0);
    } while (w < 0 && errno == EINTR);
    ReleaseSigpipe(job->previousMask);
    bool printed = rc == 0 && w == job->pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    delete job;
    s->device = nullptr;
    return printed ? 0 : EOF;
}

bool StartSpooler(Stream* s, const std::string& program) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    // The spooler's own chatter ("request id is ...") must not reach the screen.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);

    auto* job = new Job{};
    HoldSigpipe(&job->previousMask);

    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    int rc = posix_spawn(&job->pid, program.c_str(), &actions, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    close(fds[0]);
    if (rc != 0) {
        close(fds[1]);
        ReleaseSigpipe(job->previousMask);
        delete job;
        return false;
    }
    s->file = fdopen(fds[1], "w");
    if (!s->file) {
        close(fds[1]);
        int status;
        waitpid(job->pid, &status, 0);
        ReleaseSigpipe(job->previousMask);
        delete job;
        return false;
    }
    s->device = job;
    s->closeDevice = CloseJob;
    return true;
}

}  // namespace

bool OpenPrinter(Stream* s) {
    const PrinterConfig& config = Config().printer;
    if (config.absent) return false;
    if (!config.captureFile.empty()) {
        s->file = std::fopen(config.captureFile.c_str(), "w");
        return s->file != nullptr;
    }
    const std::string program = FindOnPath(config.spooler);
    if (program.empty()) return false;  // no printer system on this host
    return StartSpooler(s, program);
}

}  // namespace platform::dos
