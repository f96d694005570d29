/*
 * Maps the page's macro commands onto VirtualDevice and MacroRecorder and answers each one through
 * its callback. Starting the virtual device has three outcomes, each with its own reply. A failure
 * of input capture is logged and, when its text is the no-access text, is also handed to
 * DeviceAccessWatch. Recording errors are logged, but the page gets only a generic failure.
 */
#include "device/MacroCommands.h"

#include "common/Log.h"
#include "device/DeviceAccessWatch.h"
#include "device/MacroRecorder.h"
#include "device/VirtualDevice.h"
#include "platform/DeviceAccess.h"

namespace {
// Shared by the start and stop replies, so the page sees the same text for either failure.
const char kNoOutputDevice[] = "outPutDevice Not found!";
} // namespace

MacroCommands::MacroCommands(VirtualDevice &device, MacroRecorder &recorder, DeviceAccessWatch &access)
    : m_device(device), m_recorder(recorder), m_access(access)
{
}

void MacroCommands::startVDevice(const CommandArgs &, const CallbackPtr &callback)
{
    QString error;
    switch (m_device.start(&error)) {
    case VirtualDevice::StartResult::Started:
        replySuccess(callback, QStringLiteral("startVDevice success"));
        return;
    case VirtualDevice::StartResult::NoOutputDevice:
        replyFailure(callback, 0, QLatin1String(kNoOutputDevice));
        return;
    case VirtualDevice::StartResult::NoInput:
        VLOG("window", QStringLiteral("Application Error: input capture unavailable: %1").arg(error));
        // Only a no-access error reaches DeviceAccessWatch; the page's reply is the same either
        // way.
        if (DeviceAccess::isNoAccessText(error))
            m_access.tellPage(error);
        replyFailure(callback, 0, QStringLiteral("inputDevice Not found!"));
        return;
    }
}

void MacroCommands::stopVDevice(const CommandArgs &, const CallbackPtr &callback)
{
    // A false result from stop is reported to the page as a missing output device.
    if (m_device.stop())
        replySuccess(callback, QStringLiteral("stopVDevice success"));
    else
        replyFailure(callback, 0, QLatin1String(kNoOutputDevice));
}

void MacroCommands::keyMapChanged(const CommandArgs &, const CallbackPtr &callback)
{
    // The reply is sent once reloadKeyMaps returns and carries no result from it.
    m_device.reloadKeyMaps();
    replySuccess(callback, QStringLiteral("keyMapChanged success"));
}

void MacroCommands::startRecord(const CommandArgs &, const CallbackPtr &callback)
{
    QString error;
    if (m_recorder.start(&error)) {
        replySuccess(callback, QStringLiteral("startRecord success!"));
        return;
    }
    VLOG("window", QStringLiteral("Application Error: macro recording unavailable: %1").arg(error));
    replyFailure(callback, 0, QStringLiteral("startRecord failed!"));
}

void MacroCommands::stopRecord(const CommandArgs &, const CallbackPtr &callback)
{
    // The page always gets success, also when nothing was being recorded, since stop() then does
    // nothing.
    m_recorder.stop();
    replySuccess(callback, QStringLiteral("stopRecord success"));
}
