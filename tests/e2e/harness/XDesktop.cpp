/*
 * Runs xdotool as a child process and parses its text output for window ids and sizes, and talks
 * to the X server through Xlib to ask a window to close. Each function opens and closes what it
 * needs, so they share no state and need no call order.
 */
#include "XDesktop.h"

#include <QProcess>
#include <QRegularExpression>

#include <X11/Xlib.h>

namespace XDesktop {

QString output(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

QStringList visibleWindows(const QString &namePattern)
{
    return output(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                              QStringLiteral("--name"), namePattern})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Reads WIDTH= and HEIGHT= from xdotool's --shell output; a missing value reads as 0.
QSize windowSize(const QString &windowId)
{
    const QString shell = output(QStringLiteral("xdotool"),
                                 {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), windowId});
    auto value = [&shell](const char *key) {
        return QRegularExpression(QStringLiteral("%1=(\\d+)").arg(QLatin1String(key))).match(shell).captured(1).toInt();
    };
    return QSize(value("WIDTH"), value("HEIGHT"));
}

// Opens its own display connection and sends a WM_PROTOCOLS client message carrying
// WM_DELETE_WINDOW to the window. It flushes before closing so the event leaves, and does nothing
// when no display opens.
void closeWindow(const QString &windowId)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    // The id is parsed as a decimal number, the form xdotool prints.
    event.xclient.window = windowId.toULong();
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
    XFlush(display);
    XCloseDisplay(display);
}

} // namespace XDesktop
