#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

// What a user sees of the program's windows on the X display, through xdotool and the X protocol.
namespace XDesktop {

// Standard output of a program (run to its end, at most 10 s).
QString output(const QString &program, const QStringList &arguments);
// The ids of the visible windows whose name matches the pattern (xdotool's regular expression).
QStringList visibleWindows(const QString &namePattern);
QSize windowSize(const QString &windowId);
// Asks the window to close as a window manager's close button does (WM_DELETE_WINDOW).
void closeWindow(const QString &windowId);

} // namespace XDesktop
