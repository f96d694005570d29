/*
 * Turns a stored "width,height" text into a size and clamps a wanted window size between a minimum
 * and a screen's work area.
 */
#include "window/ClientSize.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStringList>

QSize parseClientSize(const QString &value, const QSize &fallback)
{
    const QStringList parts = value.split(QLatin1Char(','));
    if (parts.size() < 2)
        return fallback;
    // toInt gives 0 for anything that is not a decimal number.
    return QSize(parts.at(0).toInt(), parts.at(1).toInt());
}

QSize fitStartSize(const QSize &wanted, const QSize &workArea, const QSize &minimum)
{
    // The minimum is capped by the work area first, so on a small screen the work area wins:
    // wanted 300x200, work area 640x480, minimum 800x600 gives floor 640x480 and result 640x480.
    const QSize floor = minimum.boundedTo(workArea);
    return wanted.boundedTo(workArea).expandedTo(floor);
}

QSize fitToPrimaryScreen(const QSize &wanted, const QSize &minimum)
{
    return fitStartSize(wanted, QGuiApplication::primaryScreen()->availableGeometry().size(), minimum);
}
