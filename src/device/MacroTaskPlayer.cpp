/*
 * Turns one macro task at a time into output reports, pauses, typed text or an open-path request,
 * chosen by the task name. Report failures go to debug output every time and to the log file once
 * per player.
 */
#include "device/MacroTaskPlayer.h"

#include "common/Log.h"
#include "common/LogCategories.h"
#include "device/MacroRunControl.h"
#include "platform/OutputDevice.h"
#include "platform/OutputReport.h"

#include <QStringList>

namespace {

// Trims spaces and parses hexadecimal; text that does not parse gives 0, and the value is cut to
// its low 8 bits, so "1FF" becomes 0xFF.
quint8 hexByte(const QString &text)
{
    return quint8(text.trimmed().toUInt(nullptr, 16));
}

} // namespace

MacroTaskPlayer::MacroTaskPlayer(OutputDevice &device, MacroRunControl &control, OpenPath openPath)
    : m_device(device), m_control(control), m_openPath(std::move(openPath))
{
}

void MacroTaskPlayer::run(const MacroTask &task)
{
    qCDebug(lcDevice).noquote() << "taskType===========" << task.task << task.value;
    const QString &name = task.task;
    if (name == QLatin1String("down")) {
        write(OutputReport::keyboard(0, {hexByte(task.value)}));
    } else if (name == QLatin1String("delayTime")) {
        pause(task.value.trimmed().toInt());
    } else if (name == QLatin1String("up")) {
        write(OutputReport::keyboard(0));
    } else if (name == QLatin1String("mouseDown")) {
        write(OutputReport::mouse(hexByte(task.value)));
    } else if (name == QLatin1String("mouseUp")) {
        write(OutputReport::mouse(0));
    } else if (name == QLatin1String("openUrl")) {
        m_openPath(task.value);
    } else if (name == QLatin1String("reportMsg")) {
        m_device.postText(task.value);
    } else if (name == QLatin1String("hotKey")) {
        // Needs exactly "modifier,key", e.g. "02,04" presses key 0x04 with modifier 0x02 and then
        // releases everything; any other number of parts does nothing.
        const QStringList parts = task.value.split(QLatin1Char(','));
        if (parts.size() == 2) {
            write(OutputReport::keyboard(hexByte(parts.at(0)), {hexByte(parts.at(1))}));
            write(OutputReport::keyboard(0));
        }
    }
}

void MacroTaskPlayer::write(const QByteArray &report)
{
    const int error = m_device.writeReport(report);
    if (!error)
        return;
    qCDebug(lcDevice, "failed WriteFile %d", error);
    // Only the first failure is written to the log file, so a macro that repeats every pass cannot
    // flood it.
    if (!m_failureLogged) {
        Log::write(Log::Severity::Warning, "commandexec", __LINE__,
                   QStringLiteral("Application Error: macro output to %1 failed, error %2")
                       .arg(m_device.backendName())
                       .arg(error));
        m_failureLogged = true;
    }
}

void MacroTaskPlayer::pause(int milliseconds)
{
    // Sleeps through the shared control, so an abort cuts the pause short; the caller's task loop
    // checks for the abort afterwards.
    if (milliseconds > 0)
        m_control.sleepUntil(MacroRunControl::Clock::now() + std::chrono::milliseconds(milliseconds));
}
