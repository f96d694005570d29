/*
 * Plays each MacroBinding through a commandExec on a QThread of its own, sharing a MacroRunControl
 * with it. startMacro retires the current runner first, so only the newest runner is current.
 * Retired runners are kept until their threads delete themselves; the destructor aborts any still
 * alive and waits for them. stopMacro only signals the runners and ends nothing itself.
 */
#include "device/MacroPlayer.h"

#include "common/LogCategories.h"
#include "device/MacroRunControl.h"
#include "device/commandExec.h"

#include <QDesktopServices>
#include <QDir>
#include <QThread>
#include <QUrl>

MacroPlayer::MacroPlayer(OutputDevice *device, QObject *parent) : QObject(parent), m_device(device)
{
    // Lets MacroBinding travel through queued connections to the startMacro slot.
    qRegisterMetaType<MacroBinding>();
}

MacroPlayer::~MacroPlayer()
{
    // This moves the current runner into m_retired, so the loop below aborts and waits for it too.
    stopRunner();
    for (const Runner &runner : qAsConst(m_retired)) {
        runner.control->abort();
        // The QPointer is null once the finished thread has deleted itself, and there is nothing
        // left to wait for.
        if (runner.thread) {
            runner.thread->wait();
            delete runner.thread;
        }
    }
}

void MacroPlayer::stopRunner()
{
    if (!m_current.thread)
        return;
    // The control is told to finish after its pass before quit asks the thread's event loop to
    // end.
    m_current.control->finishAfterPass();
    m_current.thread->quit();
    m_retired.append(m_current);
    m_current = Runner();
    // Forget runners whose threads are gone.
    m_retired.erase(std::remove_if(m_retired.begin(), m_retired.end(), [](const Runner &r) { return !r.thread; }),
                    m_retired.end());
}

void MacroPlayer::startMacro(const MacroBinding &binding)
{
    stopRunner();
    auto *thread = new QThread();
    // The player keeps its own copy of the control so it can still reach the runner after retiring
    // it.
    m_current = {thread, std::make_shared<MacroRunControl>()};
    auto *runner = new commandExec(thread, binding.tasks, m_device, binding.playType, binding.playCount,
                                   m_current.control);
    // Both objects delete themselves when the thread finishes; the QPointer in Runner sees this.
    connect(thread, &QThread::finished, runner, &QObject::deleteLater);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // Queued, so stopMacro only posts the signal and never calls into the runner directly.
    connect(this, &MacroPlayer::toogleChanged, runner, &commandExec::stop_display, Qt::QueuedConnection);
    connect(runner, &commandExec::openPathRequested, this, &MacroPlayer::openPath, Qt::QueuedConnection);
    thread->start(QThread::InheritPriority);
}

void MacroPlayer::stopMacro()
{
    emit toogleChanged();
}

void MacroPlayer::openPath(const QString &path)
{
    qCDebug(lcDevice).noquote() << "openUrl" << path;
    // The path is taken below the file system's root, as "file:///" + path.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::cleanPath(QStringLiteral("/") + path)));
}
