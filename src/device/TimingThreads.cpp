/*
 * Raises the calling thread's priority and writes a debug line on every call. The warning about
 * missing real-time priority is logged only once per process, guarded by a static atomic flag that
 * any thread may set first.
 */
#include "device/TimingThreads.h"

#include "common/Log.h"
#include "common/LogCategories.h"
#include "platform/ThreadPriority.h"

#include <atomic>

namespace TimingThreads {

void raiseCurrentThread()
{
    static std::atomic<bool> logged{false};
    QString error;
    const ThreadPriority::Level level = ThreadPriority::raiseCurrentThread(&error);
    qCDebug(lcDevice) << "timing thread priority" << int(level) << error;
    if (level != ThreadPriority::Level::Realtime && !logged.exchange(true))
        VLOG("window", QStringLiteral("Application Info: macro and capture threads without real-time priority (%1)")
                           .arg(error));
}

} // namespace TimingThreads
