/*
 * Serves the window requests first: a move request is fitted into the work area of a screen and
 * applied to the main window's top-level window, minimise minimises it, and any other request goes
 * to the listening view as a message event. Both window requests get an empty success even when no
 * main window is found.
 */
#include "browser/WindowRequestHandler.h"

#include "browser/ClientHandler.h"
#include "browser/MessageEvent.h"
#include "browser/QCefWebView.h"
#include "browser/WindowRequests.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

QWidget *WindowRequestHandler::mainWindow() const
{
    const WId handle = ClientHandler::instance() ? ClientHandler::instance()->mainWindowHandle() : 0;
    QWidget *widget = handle ? QWidget::find(handle) : nullptr;
    return widget ? widget->window() : nullptr;
}

void WindowRequestHandler::OnQuery(QCefWebView *, const QString &request, const CallbackPtr &callback)
{
    if (WindowRequests::isMoveWindow(request)) {
        QRect wanted;
        // Any other count of numbers: nothing moves and the query stays open.
        if (!WindowRequests::parseMoveWindow(request, &wanted))
            return;
        if (QWidget *window = mainWindow()) {
            // The screen under the wanted centre is used; a centre off every screen falls back to
            // the window's current screen.
            QScreen *screen = QGuiApplication::screenAt(wanted.center());
            if (!screen)
                screen = window->screen();
            const QRect fitted = WindowRequests::fitIntoWorkArea(wanted, screen->availableGeometry());
            // A minimised or maximised window is put back to normal first, so the fitted rectangle
            // becomes its normal geometry.
            if (window->isMinimized() || window->isMaximized())
                window->showNormal();
            window->setGeometry(fitted);
        }
        replySuccess(callback, QString());
        return;
    }
    if (request == QLatin1String(WindowRequests::kMinimise)) {
        emit aboutToMinimise();
        if (QWidget *window = mainWindow())
            window->showMinimized();
        replySuccess(callback, QString());
        return;
    }
    ClientHandler *handler = ClientHandler::instance();
    if (handler && handler->listener())
        handler->listener()->OnMessageEvent(new MessageEvent(request, callback));
}
