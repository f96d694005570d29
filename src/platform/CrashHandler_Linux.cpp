#include "platform/CrashHandler.h"

#include "platform/crash/Amd64Context.h"
#include "platform/crash/DetachedSpawn.h"
#include "platform/crash/FixedText.h"
#include "platform/crash/MinidumpWriter.h"
#include "platform/crash/SystemFacts.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <new>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// SIGTRAP too: the browser engine inside this process ends itself on a failed check with a
// breakpoint instruction.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP};
constexpr size_t kAlternateStackSize = 128 * 1024;
constexpr size_t kGuardPageSize = 4096;
constexpr unsigned kWriterTimeoutSeconds = 30;
// A thread that crashes while another one writes the dump waits at most this long.
constexpr int kOtherCrashWaitSeconds = kWriterTimeoutSeconds + 10;
constexpr size_t kMaxPath = 4096;
constexpr size_t kGuidLength = 36;
constexpr char kDumpSuffix[] = ".dmp";

// Everything the crash path needs, prepared at installation in one mapping of its own; its
// pages cost nothing until a crash touches them.
struct CrashState {
    pid_t pid = 0;
    CrashHandler::DumpCallback callback = nullptr;
    std::atomic<pid_t> crashingThread{0};
    SystemFacts facts;
    uint8_t spareRandom[16] = {};
    char dumpFolder[kMaxPath] = {}; // with the trailing "/"
    char dumpPath[kMaxPath] = {};
    CrashedThread crash;
    MinidumpWriter writer;
};

CrashState *g_state = nullptr;

[[noreturn]] void endWithSignal(int signal)
{
    struct sigaction defaults = {};
    defaults.sa_handler = SIG_DFL;
    sigemptyset(&defaults.sa_mask);
    ::sigaction(signal, &defaults, nullptr);
    ::syscall(SYS_tgkill, ::getpid(), ::gettid(), signal);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    // The signal's default action ends the process above; this is only the last resort.
    ::_exit(128 + signal);
}

[[noreturn]] void waitForOtherCrash(int signal)
{
    for (int i = 0; i < kOtherCrashWaitSeconds; ++i) {
        const timespec second = {1, 0};
        ::nanosleep(&second, nullptr);
    }
    endWithSignal(signal);
}

void recordCrash(CrashState &state, pid_t tid, int signal, const siginfo_t *info, const void *context)
{
    CrashedThread &crash = state.crash;
    crash.pid = state.pid;
    crash.tid = tid;
    crash.signal = signal;
    crash.code = info ? info->si_code : 0;
    // Only a signal the kernel raised for a fault has an address; one sent by a process has none.
    crash.faultAddress = info && info->si_code > 0 ? uint64_t(info->si_addr) : 0;
    crash.context = Amd64Context::fromSignal(*static_cast<const ucontext_t *>(context));
}

// folder + "/" + a new GUID in its lower-case text form + ".dmp"
void makeDumpPath(CrashState &state)
{
    uint8_t bytes[16];
    if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != ssize_t(sizeof bytes))
        __builtin_memcpy(bytes, state.spareRandom, sizeof bytes);
    bytes[6] = uint8_t((bytes[6] & 0x0f) | 0x40); // random GUID (version 4)
    bytes[8] = uint8_t((bytes[8] & 0x3f) | 0x80); // standard variant
    FixedText path(state.dumpPath, sizeof state.dumpPath);
    path.append(state.dumpFolder);
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            path.append("-");
        path.appendHex(bytes[i], 2);
    }
    path.append(kDumpSuffix);
}

// The dump is written by a child process: it can stop the other threads with ptrace and read
// their registers, and whatever goes wrong in it cannot take this crash path down with it.
bool writeDumpInChildProcess(CrashState &state)
{
    int channel[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel) != 0)
        return false;
    const pid_t writer = ::_Fork();
    if (writer < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return false;
    }
    if (writer == 0) {
        ::close(channel[0]);
        char go = 0;
        while (::read(channel[1], &go, 1) < 0 && errno == EINTR) {
        }
        // A thread that never stops must not hold the crash up for ever.
        struct sigaction defaults = {};
        defaults.sa_handler = SIG_DFL;
        ::sigaction(SIGALRM, &defaults, nullptr);
        sigset_t alarmOnly;
        sigemptyset(&alarmOnly);
        sigaddset(&alarmOnly, SIGALRM);
        ::sigprocmask(SIG_UNBLOCK, &alarmOnly, nullptr);
        ::alarm(kWriterTimeoutSeconds);
        const char result = state.writer.write(state.crash, state.facts, state.dumpPath) ? 1 : 0;
        [[maybe_unused]] const ssize_t sent = ::write(channel[1], &result, 1);
        ::_exit(0);
    }
    ::close(channel[1]);
    // Where Yama restricts ptrace, a process must name the one that may trace it.
    ::prctl(PR_SET_PTRACER, writer, 0, 0, 0);
    [[maybe_unused]] const ssize_t sent = ::write(channel[0], "1", 1);
    char result = 0;
    ssize_t got;
    do {
        got = ::read(channel[0], &result, 1);
    } while (got < 0 && errno == EINTR);
    ::close(channel[0]);
    while (::waitpid(writer, nullptr, __WALL) < 0 && errno == EINTR) {
    }
    return got == 1 && result == 1;
}

void onCrashSignal(int signal, siginfo_t *info, void *context)
{
    CrashState &state = *g_state;
    // A child forked from this process that has not yet started its own program (a helper of
    // the browser, a process we start) is not ours to report.
    if (::getpid() != state.pid)
        endWithSignal(signal);
    const pid_t tid = ::gettid();
    pid_t idle = 0;
    if (!state.crashingThread.compare_exchange_strong(idle, tid)) {
        // The crash path itself failed: end now rather than loop.
        if (idle == tid)
            endWithSignal(signal);
        waitForOtherCrash(signal);
    }
    recordCrash(state, tid, signal, info, context);
    makeDumpPath(state);
    const bool written = writeDumpInChildProcess(state);
    if (!written)
        ::unlink(state.dumpPath);
    if (state.callback)
        state.callback(state.dumpPath, written);
    endWithSignal(signal);
}

// Per thread: the installing thread (the main thread) gets a stack of its own for the handler,
// so that a stack overflow can still be reported. Other threads run it on their own stack.
void installAlternateStack()
{
    stack_t current = {};
    if (::sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)
        && current.ss_size >= kAlternateStackSize)
        return;
    void *memory = ::mmap(nullptr, kAlternateStackSize + kGuardPageSize, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
    if (memory == MAP_FAILED)
        return;
    ::mprotect(memory, kGuardPageSize, PROT_NONE);
    stack_t stack = {};
    stack.ss_sp = static_cast<char *>(memory) + kGuardPageSize;
    stack.ss_size = kAlternateStackSize;
    ::sigaltstack(&stack, nullptr);
}

} // namespace

bool CrashHandler::install(const QString &dumpFolder, DumpCallback callback)
{
    if (g_state)
        return false;
    const QByteArray folder = QFile::encodeName(dumpFolder);
    if (folder.isEmpty() || size_t(folder.size()) + 1 + kGuidLength + sizeof kDumpSuffix > kMaxPath)
        return false;
    void *memory = ::mmap(nullptr, sizeof(CrashState), PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (memory == MAP_FAILED)
        return false;
    auto *state = new (memory) CrashState;
    state->pid = ::getpid();
    state->callback = callback;
    state->facts = SystemFacts::collect();
    if (::getrandom(state->spareRandom, sizeof state->spareRandom, 0) != ssize_t(sizeof state->spareRandom)) {
        const uint64_t seed = uint64_t(::time(nullptr)) ^ uint64_t(state->pid) << 32;
        __builtin_memcpy(state->spareRandom, &seed, sizeof seed);
    }
    FixedText(state->dumpFolder, sizeof state->dumpFolder).append(folder.constData(), size_t(folder.size())).append("/");

    installAlternateStack();
    g_state = state;
    struct sigaction action = {};
    action.sa_sigaction = onCrashSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // Nothing interrupts the crash path, and a fault inside it ends the process at once.
    sigfillset(&action.sa_mask);
    for (int signal : kCrashSignals)
        ::sigaction(signal, &action, nullptr);
    return true;
}

bool CrashHandler::isInstalled()
{
    return g_state != nullptr;
}

int CrashHandler::startDetached(const char *program, const char *argument)
{
    return DetachedSpawn::start(program, argument);
}
