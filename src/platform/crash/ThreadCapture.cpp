/*
 * Lists the threads of a process from /proc/<pid>/task and stops each one except the crashed
 * thread with ptrace, keeping their registers. m_stopped marks which records hold a traced thread,
 * and releaseAll() detaches exactly those, so it must follow stopAll() once the dump is written.
 */
#include "platform/crash/ThreadCapture.h"

#include "platform/crash/Amd64Context.h"
#include "platform/crash/FixedText.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Layout of one record returned by getdents64; length is the size of the whole record and is used
// to step to the next one.
struct DirectoryEntry {
    uint64_t inode;
    int64_t offset;
    unsigned short length;
    unsigned char type;
    char name[1];
};

// Names with any non-digit, such as "." and "..", are not threads.
bool parseTid(const char *name, pid_t *tid)
{
    if (*name == '\0')
        return false;
    long value = 0;
    for (; *name != '\0'; ++name) {
        if (*name < '0' || *name > '9')
            return false;
        value = value * 10 + (*name - '0');
    }
    *tid = pid_t(value);
    return true;
}

} // namespace

void ThreadCapture::stopAll(pid_t pid, pid_t crashedTid, const Minidump::ContextAmd64 &crashedContext)
{
    m_count = 0;
    char pathBuffer[64];
    FixedText path(pathBuffer, sizeof pathBuffer);
    path.append("/proc/").appendDecimal(uint64_t(pid)).append("/task");
    const int directory = ::open(path.text(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    bool crashedListed = false;
    if (directory >= 0) {
        for (;;) {
            const long bytes = ::syscall(SYS_getdents64, directory, m_directory, sizeof m_directory);
            if (bytes <= 0)
                break;
            for (long at = 0; at < bytes && m_count < kMaxThreads;) {
                const auto *entry = reinterpret_cast<const DirectoryEntry *>(m_directory + at);
                at += entry->length;
                pid_t tid = 0;
                if (!parseTid(entry->name, &tid))
                    continue;
                Thread &thread = m_threads[m_count];
                thread.tid = tid;
                // The crashed thread is not traced: its registers come from the caller, and its
                // record is marked as not stopped.
                if (tid == crashedTid) {
                    thread.context = crashedContext;
                    m_stopped[m_count++] = false;
                    crashedListed = true;
                } else if (stop(tid, &thread.context)) {
                    m_stopped[m_count++] = true;
                }
            }
        }
        ::close(directory);
    }
    // Without /proc, or with more threads than fit, the dump still holds the thread that crashed.
    if (!crashedListed) {
        // When the table is full and the crashed thread is absent, the last record gives way. Its
        // thread is detached if traced, then the crashed thread takes the slot, so the count stays
        // at kMaxThreads.
        if (m_count == kMaxThreads && m_stopped[--m_count])
            ::ptrace(PTRACE_DETACH, m_threads[m_count].tid, nullptr, nullptr);
        m_threads[m_count] = {crashedTid, crashedContext};
        m_stopped[m_count++] = false;
    }
}

bool ThreadCapture::stop(pid_t tid, Minidump::ContextAmd64 *context)
{
    // Seize and interrupt rather than attach: no SIGSTOP reaches the process.
    if (::ptrace(PTRACE_SEIZE, tid, nullptr, nullptr) != 0)
        return false;
    bool stopped = false;
    // PTRACE_INTERRUPT makes the seized thread stop, and waitpid with __WALL collects that stop;
    // only a reported stop of this tid counts.
    if (::ptrace(PTRACE_INTERRUPT, tid, nullptr, nullptr) == 0) {
        int status = 0;
        pid_t waited;
        do {
            waited = ::waitpid(tid, &status, __WALL);
        } while (waited < 0 && errno == EINTR);
        stopped = waited == tid && WIFSTOPPED(status);
    }
    user_regs_struct registers;
    user_fpregs_struct floating;
    if (stopped && ::ptrace(PTRACE_GETREGS, tid, nullptr, &registers) == 0) {
        // The floating-point registers are zeroed first, so a failed GETFPREGS leaves zeros in the
        // context rather than stack contents.
        __builtin_memset(&floating, 0, sizeof floating);
        ::ptrace(PTRACE_GETFPREGS, tid, nullptr, &floating);
        *context = Amd64Context::fromPtrace(registers, floating);
        return true;
    }
    ::ptrace(PTRACE_DETACH, tid, nullptr, nullptr);
    // Any failure after the seize detaches, so no thread is left traced without a record.
    return false;
}

void ThreadCapture::releaseAll()
{
    for (size_t i = 0; i < m_count; ++i) {
        if (m_stopped[i])
            ::ptrace(PTRACE_DETACH, m_threads[i].tid, nullptr, nullptr);
        m_stopped[i] = false;
    }
}
