/*
 * Starts a program detached from the crashing process, using only async-signal-safe calls. start
 * forks a middle process that begins a new session and forks again; the grandchild resets signal
 * state, closes stray descriptors and execs, while the middle exits at once and the caller reaps
 * it. A close-on-exec pipe carries an errno back when the second fork or the exec fails.
 */
#include "platform/crash/DetachedSpawn.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

void reportError(int fd, int error)
{
    // The result is discarded: the reader counts a short or missing report as success.
    [[maybe_unused]] const ssize_t written = ::write(fd, &error, sizeof error);
}

void resetSignalState()
{
    struct sigaction defaults = {};
    defaults.sa_handler = SIG_DFL;
    sigemptyset(&defaults.sa_mask);
    // sigaction fails for SIGKILL and SIGSTOP, and that failure is ignored.
    for (int signal = 1; signal < NSIG; ++signal)
        ::sigaction(signal, &defaults, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    stack_t noStack = {};
    noStack.ss_flags = SS_DISABLE;
    ::sigaltstack(&noStack, nullptr);
}

bool closeRange(unsigned first, unsigned last)
{
    // An empty range, first above last, counts as closed, so keep == 3 needs only the range above
    // it.
    return first > last || ::close_range(first, last, 0) == 0;
}

void closeDescriptorsExcept(int keep)
{
    const unsigned kept = unsigned(keep);
    // keep 5 closes 3..4 and then 6 upward; a keep below 3 needs only one range.
    const bool closed = kept < 3 ? closeRange(3, ~0u) : closeRange(3, kept - 1) && closeRange(kept + 1, ~0u);
    if (closed)
        return;
    // Fallback when close_range fails: close one by one up to the soft descriptor limit, capped at
    // 65536.
    rlimit limit = {};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    const int last = limit.rlim_cur < 65536 ? int(limit.rlim_cur) : 65536;
    for (int fd = 3; fd < last; ++fd) {
        if (fd != keep)
            ::close(fd);
    }
}

[[noreturn]] void runProgram(const char *program, const char *argument, int report)
{
    resetSignalState();
    closeDescriptorsExcept(report);
    char *const arguments[] = {const_cast<char *>(program), const_cast<char *>(argument), nullptr};
    ::execve(program, arguments, environ);
    reportError(report, errno);
    ::_exit(127);
}

} // namespace

namespace DetachedSpawn {

int start(const char *program, const char *argument)
{
    // The report pipe closes on exec: nothing to read means the program runs.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return errno;
    const pid_t middle = ::_Fork();
    if (middle < 0) {
        const int error = errno;
        ::close(report[0]);
        ::close(report[1]);
        return error;
    }
    if (middle == 0) {
        ::close(report[0]);
        ::setsid();
        const pid_t child = ::_Fork();
        // The middle exits right after this fork, so nothing it leaves behind waits on the
        // grandchild.
        if (child == 0)
            runProgram(program, argument, report[1]);
        if (child < 0)
            reportError(report[1], errno);
        ::_exit(0);
    }
    ::close(report[1]);
    int status = 0;
    // Reaps the middle process, retrying when a signal interrupts the wait.
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got;
    do {
        // This read returns only once every write end is gone: the middle has exited and the
        // grandchild has either exec'd or written an errno.
        got = ::read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    // Exactly sizeof(int) bytes mean an errno was reported; end of file counts as success.
    return got == sizeof error ? error : 0;
}

} // namespace DetachedSpawn
