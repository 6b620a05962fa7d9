// ZEMTOVA on the host: the terminal becomes the model PC's screen and keyboard.
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/headless_run.h"
#include "app/history_commands.h"
#include "app/program.h"
#include "app/view_settings.h"
#include "platform/board/machine.h"
#include "platform/boot/boot.h"
#include "platform/host/host_disks.h"
#include "platform/terminal/terminal.h"

namespace {

constexpr const char* TryHelp = "Try 'zemtova --help' for more information.\n";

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
    app::CommandLine command;
    std::string error;
    if (!app::ParseCommandLine(argc, argv, &command, &error)) {
        std::fprintf(stderr, "zemtova: %s\n", error.c_str());
        std::fputs(TryHelp, stderr);
        return 2;
    }
    // Asked from a shell, a script or CI: answered without touching the screen. The
    // locale is the user's, as for the full-screen program, but numbers in reports are
    // written with a decimal point, whatever it says.
    switch (command.command) {
        case app::Command::Help: return Answer(app::HelpText);
        case app::Command::Version:
            return Answer((std::string("zemtova (ZEMTOVA) ") + app::ProgramVersion + "\n").c_str());
        case app::Command::Run: std::setlocale(LC_ALL, ""); return app::RunWithoutScreens(command);
        case app::Command::List: return app::ListResultFile(command);
        case app::Command::Merge: return app::MergeResultFiles(command);
        case app::Command::History:
        case app::Command::Import:
        case app::Command::Compare: return app::HistoryCommand(command);
        case app::Command::FullScreen: break;
    }

    // The form the result screens start in, as the user left it. A file that does not
    // read is said here, once, before the screen covers the terminal (the user finds the
    // line there afterwards), and written anew at the next F2 or F3.
    const std::string settingsPath =
        app::SettingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    app::ViewSettings settings;
    if (app::ReadSettings(settingsPath, &settings, &error) == app::SettingsRead::Damaged)
        std::fprintf(stderr, "zemtova: %s is not used (%s); F2 or F3 writes it anew\n",
                     platform::host::FolderForUser(settingsPath, std::getenv("HOME")).c_str(),
                     error.c_str());

    if (!platform::term::Open(&error)) {
        std::fprintf(stderr, "zemtova: %s\n", error.c_str());
        return 2;
    }
    platform::Boot(platform::HostMachineConfig());
    platform::term::Attach();
    const auto session = std::make_unique<app::Session>();
    session->choices = app::UseViewSettings(settingsPath, settings, command.precise);
    session->run.facts = app::SessionFacts();
    // What the session measures goes into the run history when it ends.
    app::KeepSessionAtExit(command, *session);
    app::RunProgram(*session);
    const std::string& problem = app::ViewSettingsProblem();
    platform::ExitProgram(0, problem.empty() ? nullptr : problem.c_str());
}
