#include "platform/OutputDevice.h"

#include "platform/OutputDevice_Uinput.h"
#include "platform/OutputDevice_XTest.h"

namespace {
const char kUinputNode[] = "/dev/uinput";
} // namespace

OutputDevice::Opening OutputDevice::openSystem()
{
    QString uinputError;
    if (auto uinput = UinputOutputDevice::create(QLatin1String(kUinputNode), &uinputError)) {
        Opening opening{nullptr, QStringLiteral("Application Info: virtual output device: uinput (%1)")
                                     .arg(QLatin1String(kUinputNode))};
        opening.device = std::move(uinput);
        return opening;
    }
    QString xtestError;
    if (auto xtest = XTestOutputDevice::open(&xtestError)) {
        Opening opening{nullptr, QStringLiteral("Application Info: virtual output device: %1; uinput not used: %2")
                                     .arg(xtest->backendName(), uinputError)};
        opening.device = std::move(xtest);
        return opening;
    }
    return {nullptr, QStringLiteral("Application Error: no virtual output device: uinput: %1; X11 XTest: %2")
                         .arg(uinputError, xtestError)};
}
