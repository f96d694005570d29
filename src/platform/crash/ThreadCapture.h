#pragma once

#include "platform/crash/MinidumpFormat.h"

#include <cstddef>
#include <sys/types.h>

// The threads of a crashed process and their registers. The crashed thread's registers come
// from its signal; every other thread is stopped with ptrace and stays stopped until
// releaseAll(), so that its stack does not change while the dump is written. Runs in a child
// process the crashed process allowed to trace it; async-signal-safe.
class ThreadCapture
{
public:
    struct Thread {
        pid_t tid;
        Minidump::ContextAmd64 context;
    };

    static constexpr size_t kMaxThreads = 1024;

    void stopAll(pid_t pid, pid_t crashedTid, const Minidump::ContextAmd64 &crashedContext);
    void releaseAll();

    size_t count() const { return m_count; }
    const Thread &at(size_t index) const { return m_threads[index]; }

private:
    bool stop(pid_t tid, Minidump::ContextAmd64 *context);

    Thread m_threads[kMaxThreads];
    bool m_stopped[kMaxThreads];
    size_t m_count = 0;
    char m_directory[64 * 1024];
};
