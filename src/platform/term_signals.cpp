// The ways out the program does not take itself: ending signals, crashes, an uncaught
// exception and the end of main all give the terminal back first.
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <exception>

#include "platform/term_parts.h"
#include "platform/terminal.h"

namespace platform::term {
namespace {

bool Installed = false;
struct sigaction Previous[NSIG];
std::terminate_handler PreviousTerminate = nullptr;

void OnEndSignal(int sig) {
    Close();
    _exit(128 + sig);
}

void OnCrashSignal(int sig, siginfo_t* info, void*) {
    Close();
    sigaction(sig, &Previous[sig], nullptr);
    // A real fault repeats when the handler returns and reaches the previous handler
    // with its own details; a sent signal has to be sent again.
    if (info == nullptr || info->si_code <= 0) raise(sig);
}

void OnTerminate() {
    Close();
    if (PreviousTerminate) PreviousTerminate();
    std::abort();
}

void CloseAtExit() { Close(); }

}  // namespace

void InstallHandlers() {
    if (Installed) return;
    Installed = true;
    // A stack of its own, so that a stack overflow still gives the terminal back.
    static char altStack[64 * 1024];
    stack_t ss{};
    ss.ss_sp = altStack;
    ss.ss_size = sizeof altStack;
    sigaltstack(&ss, nullptr);

    struct sigaction sa{};
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = OnEndSignal;
    for (int sig : {SIGTERM, SIGHUP, SIGQUIT, SIGINT}) sigaction(sig, &sa, &Previous[sig]);
    sa.sa_sigaction = OnCrashSignal;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(sig, &sa, &Previous[sig]);
    PreviousTerminate = std::set_terminate(OnTerminate);
    std::atexit(CloseAtExit);
}

}  // namespace platform::term
