#include "platform/PointerSettings.h"

#include "common/LogCategories.h"
#include "platform/LibinputPointer.h"

#include <QSettings>
#include <QString>

#include <X11/Xlib.h>

namespace {

// The core pointer control knows one threshold and one factor: movement beyond the first threshold
// is multiplied by 2 to the power of the level. Where the X server drives the mice through libinput,
// its devices' own properties decide instead: the speed, and adaptive or flat acceleration. Wheel
// lines have no counterpart (toolkits scroll as they choose). Every value is also kept in the
// settings file, which is what a setting's success means: the X server is asked best-effort.
class X11PointerSettings : public PointerSettings
{
public:
    X11PointerSettings()
        : m_store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("velmora"), QStringLiteral("pointer"))
    {
    }

protected:
    bool applyAcceleration(const Acceleration &acceleration) override
    {
        if (Display *display = XOpenDisplay(nullptr)) {
            XChangePointerControl(display, True, True, 1 << acceleration.level, 1, acceleration.firstThreshold);
            XSync(display, False);
            XCloseDisplay(display);
            LibinputPointer::setAdaptiveAcceleration(acceleration.level > 0);
        } else {
            qCDebug(lcPlatform) << "pointer acceleration: no X display, kept in the settings only";
        }
        return store(QStringLiteral("pointer/acceleration"), QStringLiteral("%1,%2,%3")
                                                                 .arg(acceleration.firstThreshold)
                                                                 .arg(acceleration.secondThreshold)
                                                                 .arg(acceleration.level));
    }

    bool applySpeed(int speed) override
    {
        LibinputPointer::setAccelSpeed(LibinputPointer::accelSpeedFor(speed));
        return store(QStringLiteral("pointer/speed"), speed);
    }

    bool applyWheelScrollLines(int lines) override { return store(QStringLiteral("wheel/scrollLines"), lines); }

private:
    bool store(const QString &key, const QVariant &value)
    {
        m_store.setValue(key, value);
        m_store.sync();
        return m_store.status() == QSettings::NoError;
    }

    QSettings m_store;
};

} // namespace

std::unique_ptr<PointerSettings> PointerSettings::createSystem()
{
    return std::make_unique<X11PointerSettings>();
}
