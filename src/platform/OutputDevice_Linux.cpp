/*
 * Chooses the system output device: uinput first, then X11 XTest, otherwise none. The reason each
 * rejected backend failed is carried into the returned log line, so that line tells why a backend
 * was passed over.
 */
#include "platform/OutputDevice.h"

#include "common/LogCategories.h"
#include "platform/OutputDevice_Uinput.h"
#include "platform/OutputDevice_XTest.h"

namespace {
const char kUinputNode[] = "/dev/uinput";
} // namespace

OutputDevice::Opening OutputDevice::openSystem()
{
    qCDebug(lcPlatform, "....looking for our HID device (with UP=0x%x and Usage=0x%x)", 0xFF00u, 1u);
    QString uinputError;
    // The uinput error text is used only when uinput fails, either in the XTest line or in the
    // error line.
    if (auto uinput = UinputOutputDevice::create(QLatin1String(kUinputNode), &uinputError)) {
        Opening opening{nullptr, QStringLiteral("Application Info: virtual output device: uinput (%1)")
                                     .arg(QLatin1String(kUinputNode))};
        opening.device = std::move(uinput);
        qCDebug(lcPlatform, "Success: Found my device.. ");
        return opening;
    }
    QString xtestError;
    if (auto xtest = XTestOutputDevice::open(&xtestError)) {
        Opening opening{nullptr, QStringLiteral("Application Info: virtual output device: %1; uinput not used: %2")
                                     .arg(xtest->backendName(), uinputError)};
        opening.device = std::move(xtest);
        qCDebug(lcPlatform, "Success: Found my device.. ");
        return opening;
    }
    qCDebug(lcPlatform, "Failure: Could not find our HID device ");
    return {nullptr, QStringLiteral("Application Error: no virtual output device: uinput: %1; X11 XTest: %2")
                         .arg(uinputError, xtestError)};
}
