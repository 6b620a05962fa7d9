// The ways out the program does not take itself: every signal whose default action ends
// the process, crashes, an uncaught exception and the end of main all give the terminal
// back first. A handler calls only the restore, which is async-signal-safe.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <exception>

#include "platform/dos/dos_files.h"
#include "platform/terminal/term_parts.h"
#include "platform/terminal/term_reference.h"
#include "platform/terminal/terminal.h"

namespace platform::term {
namespace {

bool Installed = false;
struct sigaction Previous[NSIG];
std::terminate_handler PreviousTerminate = nullptr;

// Signals whose default action does not end the process: stopping, continuing, and
// the ones ignored by default.
bool EndsTheProcess(int sig) {
    switch (sig) {
        case SIGKILL:
        case SIGSTOP:
        case SIGTSTP:
        case SIGTTIN:
        case SIGTTOU:
        case SIGCONT:
        case SIGCHLD:
        case SIGURG:
        case SIGWINCH: return false;
        default: return true;
    }
}

// Faults: the sanitizers' handlers (or the default action) must still see the real
// fault, with its address, for their report and the core dump.
bool IsFault(int sig) {
    return sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL || sig == SIGABRT ||
           sig == SIGSYS;
}

void Unblock(int sig) {
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, sig);
    sigprocmask(SIG_UNBLOCK, &one, nullptr);
}

// The terminal back, then the signal's own default action: its exit status, and a core
// dump where the signal gives one. During the save at exit, hang-up, terminate and
// interrupt wait for its end.
void OnEndSignal(int sig) {
    if (dos::PutOffEndSignal(sig)) return;
    GiveTerminalBack();
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigaction(sig, &byDefault, nullptr);
    raise(sig);
    Unblock(sig);
}

void OnFault(int sig, siginfo_t* info, void*) {
    const int savedErrno = errno;  // the faulting code carries on to the previous handler
    GiveTerminalBack();
    sigaction(sig, &Previous[sig], nullptr);
    // A real fault repeats when the handler returns and reaches the previous handler
    // with its own details; a sent signal has to be sent again.
    if (info == nullptr || info->si_code <= 0) {
        raise(sig);
        Unblock(sig);
    }
    errno = savedErrno;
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

    struct sigaction end {};
    // While one handler gives the terminal back, no other signal starts doing it again.
    sigfillset(&end.sa_mask);
    end.sa_handler = OnEndSignal;
    end.sa_flags = SA_ONSTACK;
    struct sigaction fault = end;
    fault.sa_sigaction = OnFault;
    fault.sa_flags = SA_SIGINFO | SA_ONSTACK;

    for (int sig = 1; sig < NSIG; ++sig) {
        if (!EndsTheProcess(sig)) continue;
        // Reserved by the C library (its threads' own signals): sigaction refuses them.
        if (sigaction(sig, nullptr, &Previous[sig]) != 0) continue;
        if (IsFault(sig)) {
            sigaction(sig, &fault, nullptr);
        } else if (Previous[sig].sa_handler != SIG_IGN) {
            // An ignored signal (SIGHUP under nohup, SIGINT in a background job) ends
            // nothing and stays ignored.
            sigaction(sig, &end, nullptr);
        }
    }
    PreviousTerminate = std::set_terminate(OnTerminate);
    std::atexit(CloseAtExit);
}

void CatchEndSignals() { InstallHandlers(); }

}  // namespace platform::term
