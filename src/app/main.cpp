// ZEMTOVA on the host: the terminal becomes the model PC's screen and keyboard.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/program.h"
#include "platform/machine.h"
#include "platform/terminal.h"

namespace {

constexpr const char* Usage = "Usage: zemtova [--help | --version]\n";
constexpr const char* TryHelp = "Try 'zemtova --help' for more information.\n";

constexpr const char* Help =
    "ZEMTOVA V 1.3: benchmarks this computer with 34 tests, keeps the results of many\n"
    "computers in TESTRESU.LTS in the current directory, and reports the installed\n"
    "hardware. Full screen, in a terminal of at least 80 x 25; every screen has help\n"
    "on F1 (or Alt+1).\n"
    "\n"
    "  --help     show this text and end\n"
    "  --version  show the version and end\n"
    "\n"
    "Without arguments the program starts. See zemtova(1).\n";

// Writes the answer to --help or --version. Output that did not all arrive (a full disk,
// a device error) ends with status 1 and says so, as a script calling us must know.
int Answer(const char* text) {
    errno = 0;
    std::fputs(text, stdout);
    bool failed = std::ferror(stdout) != 0;
    int error = failed ? errno : 0;
    if (std::fclose(stdout) != 0) {
        if (!failed) error = errno;
        failed = true;
    }
    if (!failed) return 0;
    if (error)
        std::fprintf(stderr, "zemtova: write error: %s\n", std::strerror(error));
    else
        std::fputs("zemtova: write error\n", stderr);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Asked from a shell or a package script: answered without touching the screen.
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
        return Answer((std::string(Usage) + Help).c_str());
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
        return Answer("zemtova (ZEMTOVA) 1.3\n");
    if (argc > 1) {
        if (argc == 2)
            std::fprintf(stderr, "zemtova: unknown argument: %s\n", argv[1]);
        else
            std::fputs("zemtova: takes at most one argument\n", stderr);
        std::fputs(TryHelp, stderr);
        return 2;
    }

    std::string error;
    if (!platform::term::Open(&error)) {
        std::fprintf(stderr, "zemtova: %s\n", error.c_str());
        return 2;
    }
    platform::Boot(platform::HostMachineConfig());
    platform::term::Attach();
    app::RunProgram();
    platform::ExitProgram(0);
}
