/*
 * Serves the page's window requests by matching the request text and acting on Qt widgets; any
 * other text returns false so the caller treats it as a command.
 */
#include "window/MainWindowRequests.h"

#include "browser/ClientHandler.h"
#include "window/Window.h"
#include "window/WindowRequests.h"

#include <QGuiApplication>
#include <QScreen>

MainWindowRequests::MainWindowRequests(Window &mainWindow, ClientHandler &handler)
    : m_mainWindow(mainWindow), m_handler(handler)
{
}

bool MainWindowRequests::OnQuery(const QString &request, const CallbackPtr &callback)
{
    // True is returned even when the numbers do not parse, so a malformed move is never tried as a
    // command.
    if (WindowRequests::isMoveWindow(request)) {
        QRect wanted;
        // Any other count of numbers: nothing moves and the query stays open.
        if (WindowRequests::parseMoveWindow(request, &wanted)) {
            move(wanted);
            replySuccess(callback, QString());
        }
        return true;
    }
    if (request == QLatin1String(WindowRequests::kMinimise)) {
        minimise();
        replySuccess(callback, QString());
        return true;
    }
    if (request == QLatin1String(WindowRequests::kMaximise)) {
        maximise();
        return true;
    }
    if (request == QLatin1String(WindowRequests::kRestore)) {
        restore();
        return true;
    }
    return false;
}

void MainWindowRequests::move(const QRect &wanted)
{
    QWidget *target = m_handler.mainWindowHandle();
    if (!target)
        return;
    QWidget *window = target->window();
    // The screen under the wanted centre gives the work area, so a move onto a second monitor is
    // fitted there; off every screen, the window's current screen is used.
    QScreen *screen = QGuiApplication::screenAt(wanted.center());
    if (!screen)
        screen = window->screen();
    const QRect fitted = WindowRequests::fitIntoWorkArea(wanted, screen->availableGeometry());
    // The window is brought back to normal first so the new geometry applies to a normal window.
    if (window->isMinimized() || window->isMaximized())
        window->showNormal();
    window->setGeometry(fitted);
}

void MainWindowRequests::minimise()
{
    m_mainWindow.flushProfiles();
    if (QWidget *target = m_handler.mainWindowHandle())
        target->window()->showMinimized();
}

void MainWindowRequests::maximise()
{
    // Each maximise overwrites the remembered geometry, so maximising twice makes restore return
    // the maximised size.
    m_normalGeometry = m_mainWindow.geometry();
    m_mainWindow.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
}

void MainWindowRequests::restore()
{
    m_mainWindow.setGeometry(m_normalGeometry);
}
