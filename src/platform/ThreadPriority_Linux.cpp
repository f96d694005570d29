/*
 * Tries SCHED_RR at priority 5 for the calling thread, then a nice value of -10 for that thread
 * alone, and reports which step succeeded; error gathers the reason for each step that failed.
 */
#include "platform/ThreadPriority.h"

#include <cerrno>
#include <cstring>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Low among real-time priorities: above every normal thread, below the system's own.
constexpr int kRealtimePriority = 5;
constexpr int kRaisedNice = -10;

} // namespace

namespace ThreadPriority {

Level raiseCurrentThread(QString *error)
{
    sched_param parameter{};
    parameter.sched_priority = kRealtimePriority;
    // pthread_setschedparam returns the error number instead of setting errno, hence
    // strerror(refused).
    const int refused = pthread_setschedparam(pthread_self(), SCHED_RR, &parameter);
    if (refused == 0)
        return Level::Realtime;
    *error = QStringLiteral("real-time scheduling: %1").arg(QString::fromLocal8Bit(std::strerror(refused)));
    // On Linux, setpriority with a thread id changes only that thread.
    const auto thread = id_t(syscall(SYS_gettid));
    if (setpriority(PRIO_PROCESS, thread, kRaisedNice) == 0)
        return Level::Raised;
    *error += QStringLiteral("; nice %1: %2").arg(kRaisedNice).arg(QString::fromLocal8Bit(std::strerror(errno)));
    return Level::Normal;
}

} // namespace ThreadPriority
