/*
 * Finds the update dialog on the X display by its exact title, using xdotool, and lets tests wait
 * for it or click at points measured from its top-left corner. No window id is kept: each call
 * searches again. waitShown and waitGone poll that search through E2eApp::waitUntil, and click
 * reads the window's position just before it moves the pointer.
 */
#include "UpdateDialogOnScreen.h"

#include "E2eApp.h"

#include <QProcess>
#include <QRegularExpression>

namespace {

QString xdotool(const QStringList &arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    tool.waitForFinished(5000);
    // Trimmed, so that a lone window id has no trailing newline.
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

QString visibleDialog()
{
    // Only visible windows count. When more than one matches, the first id is used.
    return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                    QStringLiteral("^Velmora Update$")})
        .section(QLatin1Char('\n'), 0, 0);
}

} // namespace

namespace UpdateDialogOnScreen {

bool waitShown(int timeoutMs)
{
    return E2eApp::waitUntil([] { return !visibleDialog().isEmpty(); }, timeoutMs);
}

bool waitGone(int timeoutMs)
{
    return E2eApp::waitUntil([] { return visibleDialog().isEmpty(); }, timeoutMs);
}

bool click(const QPoint &inDialog)
{
    const QString window = visibleDialog();
    if (window.isEmpty())
        return false;
    const QString geometry = xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    // The sign is allowed so that a window partly off the left or top edge still gives its
    // position.
    const int x = QRegularExpression(QStringLiteral("X=(-?\\d+)")).match(geometry).captured(1).toInt();
    const int y = QRegularExpression(QStringLiteral("Y=(-?\\d+)")).match(geometry).captured(1).toInt();
    // No --sync: it waits for a motion that never comes when the pointer is already there.
    xdotool({QStringLiteral("mousemove"), QString::number(x + inDialog.x()), QString::number(y + inDialog.y()),
             QStringLiteral("sleep"), QStringLiteral("0.2"), QStringLiteral("click"), QStringLiteral("1")});
    // True as soon as the click has been sent; whether xdotool succeeded is not checked.
    return true;
}

} // namespace UpdateDialogOnScreen
