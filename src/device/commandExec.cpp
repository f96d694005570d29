/*
 * Runs one macro on a thread of its own. playType 0 plays its passes in a loop inside start.
 * playTypes 1 and 2 use a single-shot precise timer that wakes shortly before the due time and
 * sleeps the rest. The shared run control is checked between tasks and between passes, and an
 * abort releases every key and button once.
 */
#include "device/commandExec.h"

#include "device/MacroTaskPlayer.h"
#include "device/TimingThreads.h"
#include "platform/OutputDevice.h"
#include "platform/OutputReport.h"

#include <QThread>
#include <QTimer>

namespace {

using Clock = MacroRunControl::Clock;

// The event loop wakes this much before a pass is due; the rest is slept to the deadline, so
// the pass starts on time whatever the event loop's timer granularity and wake-up delays.
constexpr std::chrono::milliseconds kWakeAhead{5};

} // namespace

commandExec::commandExec(QThread *thread, const QVector<MacroTask> &tasks, OutputDevice *device, int playType,
                         int playCount, std::shared_ptr<MacroRunControl> control)
    : m_tasks(tasks), m_device(device), m_playType(playType), m_playCount(playCount), m_control(std::move(control))
{
    // openUrl is turned into a signal, so the desktop is asked on whichever thread the receiver of
    // that signal lives in.
    m_player = std::make_unique<MacroTaskPlayer>(*m_device, *m_control,
                                                 [this](const QString &path) { emit openPathRequested(path); });
    moveToThread(thread);
    connect(thread, &QThread::started, this, &commandExec::start);
}

commandExec::~commandExec() = default;

void commandExec::start()
{
    TimingThreads::raiseCurrentThread();
    if (m_tasks.isEmpty())
        return;
    if (m_playType == 0) {
        for (int pass = 0; pass < m_playCount && !m_control->finishing(); ++pass)
            executeCommand();
        if (m_control->aborted())
            releaseEverything();
        emit taskFinished();
        return;
    }
    // Any other play type returns without playing anything and never emits taskFinished.
    if (m_playType != 1 && m_playType != 2)
        return;
    delete m_timer;
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &commandExec::onRepeatDue);
    m_due = Clock::now() + kRepeatInterval;
    armRepeat();
}

void commandExec::armRepeat()
{
    // The timer fires kWakeAhead before the due time, clamped at 0: due in 50 ms gives a 45 ms
    // timer, and due in 3 ms fires at once.
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(m_due - Clock::now() - kWakeAhead);
    m_timer->start(int(qMax<qint64>(0, wait.count())));
}

void commandExec::onRepeatDue()
{
    if (!m_control->sleepUntil(m_due)) {
        releaseEverything();
        return;
    }
    // A finish request stops the repeat here; the timer is not armed again.
    if (m_control->finishing())
        return;
    executeCommand();
    // Due one interval after the last due time; a pass that overran it waits one interval from its end.
    m_due += kRepeatInterval;
    const Clock::time_point now = Clock::now();
    // Example: due at 100 ms, a pass ending at 170 ms moves the due time to 150, which is already
    // past, so the next pass is due at 220.
    if (m_due < now)
        m_due = now + kRepeatInterval;
    armRepeat();
}

void commandExec::stop_display()
{
    if (m_timer)
        m_timer->stop();
    emit taskFinished();
}

void commandExec::executeCommand()
{
    for (const MacroTask &task : qAsConst(m_tasks)) {
        if (m_control->aborted())
            break;
        m_player->run(task);
    }
    if (m_control->aborted())
        releaseEverything();
}

void commandExec::releaseEverything()
{
    if (m_released)
        return;
    m_released = true;
    m_device->writeReport(OutputReport::keyboard(0));
    m_device->writeReport(OutputReport::mouse(0));
}
