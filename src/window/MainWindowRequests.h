#pragma once

#include <QRect>

#include "browser/WindowRequestHandler.h"

class ClientHandler;
class QWidget;
class Window;

// The page's four window requests, served before any command. "moveWindow..." and the exact
// minimise text are answered with success and an empty text; the exact maximise and restore texts
// are never answered. Move and minimise act on the window the handler names (the main window, or
// the pop-up view activated last); maximise and restore act on the main window.
class MainWindowRequests : public WindowRequestHandler
{
public:
    MainWindowRequests(Window &mainWindow, ClientHandler &handler);

    bool OnQuery(const QString &request, const CallbackPtr &callback) override;

private:
    void move(const QRect &wanted);
    void minimise();
    void maximise();
    void restore();

    Window &m_mainWindow;
    ClientHandler &m_handler;
    // Geometry remembered by the maximise request; the empty rectangle at (0, 0) until then.
    QRect m_normalGeometry{0, 0, 0, 0};
};
