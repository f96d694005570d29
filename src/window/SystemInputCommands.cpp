/*
 * Carries out the page's mouse and keyboard commands through the pointer-settings and
 * keyboard-layout objects it owns, answering each command through its callback.
 */
#include "window/SystemInputCommands.h"

#include "common/Log.h"
#include "platform/KeyboardLayout.h"
#include "platform/PointerSettings.h"

#include <iterator>

namespace {

// Indexed by "speednum": thresholds and acceleration level.
const PointerSettings::Acceleration kAccelerations[] = {{0, 0, 0}, {7, 0, 1}, {4, 6, 2}, {4, 0, 1}};

} // namespace

SystemInputCommands::SystemInputCommands(std::unique_ptr<PointerSettings> pointer,
                                         std::unique_ptr<KeyboardLayout> layout)
    : m_pointer(std::move(pointer)), m_layout(std::move(layout))
{
}

SystemInputCommands::~SystemInputCommands() = default;

void SystemInputCommands::modifyMouseSpeed(const CommandArgs &args, const CallbackPtr &callback)
{
    // Without "speednum" the command returns without any answer to the callback; the same holds
    // for "linenum" below.
    if (!Args::has(args, "speednum"))
        return;
    const int speed = Args::integer(args, "speednum");
    const QString failed = QStringLiteral("modifyMouseSpeed failed");
    // Only 0 to 3 index the table. For example, 2 selects the table's third entry and is also the
    // value passed to setSpeed.
    if (speed < 0 || speed >= int(std::size(kAccelerations))) {
        replyFailure(callback, 0, failed);
        return;
    }
    // Both are tried: the acceleration changes even when the speed is refused.
    const bool accelerated = m_pointer->setAcceleration(kAccelerations[speed]);
    const bool speedSet = m_pointer->setSpeed(speed);
    if (accelerated && speedSet)
        replySuccess(callback, QStringLiteral("modifyMouseSpeed success"));
    else
        replyFailure(callback, 0, failed);
}

void SystemInputCommands::modifyMouseScrollLines(const CommandArgs &args, const CallbackPtr &callback)
{
    if (!Args::has(args, "linenum"))
        return;
    // The number goes to the pointer settings unchecked, and their result alone decides the
    // answer.
    if (m_pointer->setWheelScrollLines(Args::integer(args, "linenum")))
        replySuccess(callback, QStringLiteral("modifyMouseScrollLines success"));
    else
        replyFailure(callback, 0, QStringLiteral("modifyMouseScrollLines failed"));
}

void SystemInputCommands::setIME(const CommandArgs &, const CallbackPtr &callback)
{
    QString why;
    // why is filled by the layout object and used only for the log line.
    if (!m_layout->activateUsEnglish(&why))
        VLOG("window", QStringLiteral("setIME: the keyboard layout stays as it is: %1").arg(why));
    replySuccess(callback, QStringLiteral("setIME success!"));
}
