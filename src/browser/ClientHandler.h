#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QWebEnginePage>
#include <QWidget>

#include "common/QueryCallback.h"

class MessageEvent;
class QCefWebView;
class WindowRequestHandler;

// The browser-side client: tracks the main browser and the pop-up browsers, routes page queries
// to the window request handler and the current listener, turns load state and load errors into
// page events, opens pop-ups in the system's browser, and sends page events to the main page.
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
        virtual void OnMessageEvent(MessageEvent *event) = 0;
    };

    // startupUrl: the "url" switch's value, or empty for the vendor web site.
    ClientHandler(const QString &startupUrl, bool mouseCursorChangeDisabled);
    ~ClientHandler() override;

    // The one global handler (set by the first constructed, cleared by its destructor).
    static ClientHandler *instance();

    void setListener(Listener *listener) { m_listener = listener; }
    Listener *listener() const { return m_listener; }

    // Safe from any thread; stored on the main thread.
    void setMainWindowHandle(WId handle);
    WId mainWindowHandle() const { return m_mainWindowHandle; }

    QCefWebView *getMainBrowser() const;
    QList<QCefWebView *> popupBrowsers() const;

    QString startupUrl() const { return m_startupUrl; }
    void setStartupUrl(const QString &url) { m_startupUrl = url; }
    bool mouseCursorChangeDisabled() const { return m_mouseCursorChangeDisabled; }

    bool isClosing() const { return m_closing; }
    void setClosing() { m_closing = true; }

    WindowRequestHandler *windowRequestHandler() const { return m_windowRequests; }

    // Browser life and load notifications (called by the views).
    void OnAfterCreated(QCefWebView *browser);
    void OnBeforeClose(QCefWebView *browser);
    void OnQuery(QCefWebView *browser, const QString &request, const CallbackPtr &callback);
    void OnLoadingStateChange(QCefWebView *browser);
    void OnLoadError(QCefWebView *browser, const QUrl &failedUrl);
    void OnRenderProcessTerminated(QCefWebView *browser,
                                   QWebEnginePage::RenderProcessTerminationStatus status);
    void OnBeforePopup(const QUrl &targetUrl);

    // Page events: one operation per event, callable from any thread, delivered to the main page.
    void sendDevicesChanged(int eventCode);
    void sendMacroItem(const QString &type, const QString &first, const QString &second,
                       const QString &third);
    void sendCurrentPropChanged(int propIndex, int propMode);
    void sendNavStateChanged(bool canGoBack, bool canGoForward);
    void sendOnDeviceData(const QString &data);
    void sendOnBrowserMsg(const QString &message);
    void sendOnSwitchVirtualDevice();

private:
    void sendPageEvent(const QString &name, const QVariantList &args);

    static ClientHandler *s_instance;

    WindowRequestHandler *m_windowRequests = nullptr;
    QPointer<QCefWebView> m_mainBrowser;
    QList<QPointer<QCefWebView>> m_popupBrowsers;
    WId m_mainWindowHandle = 0;
    Listener *m_listener = nullptr;
    bool m_closing = false;
    QString m_startupUrl;
    bool m_mouseCursorChangeDisabled = false;
};
