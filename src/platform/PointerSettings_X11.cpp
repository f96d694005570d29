#include "platform/PointerSettings.h"

#include "common/LogCategories.h"

#include <QSettings>
#include <QString>

#include <X11/Xlib.h>

namespace {

// The X server knows one threshold and one factor: movement beyond the first threshold is
// multiplied by 2 to the power of the level. Speed and wheel lines have no counterpart in the core
// protocol (toolkits scroll as they choose), so they live in the settings file only.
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
        } else {
            qCDebug(lcPlatform) << "pointer acceleration: no X display, kept in the settings only";
        }
        return store(QStringLiteral("pointer/acceleration"), QStringLiteral("%1,%2,%3")
                                                                 .arg(acceleration.firstThreshold)
                                                                 .arg(acceleration.secondThreshold)
                                                                 .arg(acceleration.level));
    }

    bool applySpeed(int speed) override { return store(QStringLiteral("pointer/speed"), speed); }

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
