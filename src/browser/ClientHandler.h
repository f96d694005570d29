#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QWebEnginePage>
#include <QWidget>

#include "browser/MessageEvent.h"
#include "common/QueryCallback.h"

class ClientApp;
class QCefWebView;
class WindowRequestHandler;

// The browser-side client: tracks the main browser and the pop-up browsers, offers page queries to
// the window request handler and then to the current listener, turns load state and load errors
// into page events, opens pop-ups in the system's browser, and sends page events to the main page.
// Created once in main() and handed to everything that needs it.
class ClientHandler : public QObject
{
    Q_OBJECT
public:
    // The view that receives forwarded page requests.
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void OnAfterCreated() = 0;
        virtual void OnMessageEvent(const MessageEvent &event) = 0;
    };

    // startupUrl: the "url" switch's value, or empty for the vendor web site.
    ClientHandler(ClientApp &app, const QString &startupUrl, bool mouseCursorChangeDisabled);
    ~ClientHandler() override;

    ClientApp &clientApp() const { return m_app; }

    void setListener(Listener *listener) { m_listener = listener; }
    Listener *listener() const { return m_listener; }
    void setWindowRequestHandler(WindowRequestHandler *handler) { m_windowRequests = handler; }

    // The window that window requests move and minimise: the main window, or the pop-up view
    // activated last. (The runtime's interface calls it the main window handle.)
    void setMainWindowHandle(QWidget *window) { m_mainWindow = window; }
    QWidget *mainWindowHandle() const { return m_mainWindow; }

    QCefWebView *getMainBrowser() const;
    QList<QCefWebView *> popupBrowsers() const;

    QString startupUrl() const { return m_startupUrl; }
    void setStartupUrl(const QString &url) { m_startupUrl = url; }
    bool mouseCursorChangeDisabled() const { return m_mouseCursorChangeDisabled; }

    bool isClosing() const { return m_closing; }
    void setClosing() { m_closing = true; }

    // Browser life and load notifications (called by the views).
    void OnAfterCreated(QCefWebView *browser);
    void OnBeforeClose(QCefWebView *browser);
    void OnQuery(const QString &request, const CallbackPtr &callback);
    void OnLoadingStateChange(QCefWebView *browser);
    void OnLoadError(QCefWebView *browser, const QUrl &failedUrl);
    void OnRenderProcessTerminated(QCefWebView *browser,
                                   QWebEnginePage::RenderProcessTerminationStatus status);
    void OnBeforePopup(const QUrl &targetUrl);

public slots:
    // Page events: one operation per event, callable from any thread, delivered to the main page.
    void sendDevicesChanged(int eventCode);
    void sendMacroItem(const QString &type, const QString &first, const QString &second,
                       const QString &third);
    void sendCurrentPropChanged(int propIndex, int propMode);
    void sendNavStateChanged(bool canGoBack, bool canGoForward);
    void sendOnDeviceData(const QString &data);
    void sendOnBrowserMsg(const QString &message);
    void sendOnSwitchVirtualDevice();

signals:
    // How an event sent on another thread reaches the main thread (connected queued to itself).
    void pageEventFromOtherThread(const QString &name, const QVariantList &args);

private:
    void sendPageEvent(const QString &name, const QVariantList &args);

    ClientApp &m_app;
    WindowRequestHandler *m_windowRequests = nullptr;
    QPointer<QCefWebView> m_mainBrowser;
    QList<QPointer<QCefWebView>> m_popupBrowsers;
    QPointer<QWidget> m_mainWindow;
    Listener *m_listener = nullptr;
    bool m_closing = false;
    QString m_startupUrl;
    bool m_mouseCursorChangeDisabled = false;
};
