/*
 * Receives the browser views' events. It tracks the first created view as the main browser and
 * later ones as pop-ups, and routes page queries first to window requests, then to the listener
 * view. It recovers crashed pages by reloading the startup address and pushes named events to the
 * main view's bridge. Events raised on other threads are re-posted onto the handler's own thread
 * through a queued signal before they reach the bridge.
 */
#include "browser/ClientHandler.h"

#include "browser/PageBridge.h"
#include "browser/QCefWebView.h"
#include "browser/WebPage.h"
#include "browser/WindowRequestHandler.h"
#include "common/Log.h"
#include "common/LogCategories.h"

#include <QDesktopServices>
#include <QThread>
#include <QTimer>

namespace {
// Shown until the main window points the handler at its local start page.
const char kVendorSite[] = "https://www.velmora.example/";
} // namespace

// An empty startup address falls back to the vendor site.
ClientHandler::ClientHandler(ClientApp &app, const QString &startupUrl, bool mouseCursorChangeDisabled)
    : m_app(app), m_startupUrl(startupUrl.isEmpty() ? QString::fromLatin1(kVendorSite) : startupUrl),
      m_mouseCursorChangeDisabled(mouseCursorChangeDisabled)
{
    qCDebug(lcBrowser).noquote() << "startup_url_====" << m_startupUrl;
    connect(this, &ClientHandler::pageEventFromOtherThread, this, &ClientHandler::sendPageEvent,
            Qt::QueuedConnection);
}

ClientHandler::~ClientHandler() = default;

QCefWebView *ClientHandler::getMainBrowser() const
{
    return m_mainBrowser;
}

QList<QCefWebView *> ClientHandler::popupBrowsers() const
{
    QList<QCefWebView *> result;
    // Entries that have become null are left out.
    for (const auto &browser : m_popupBrowsers) {
        if (browser)
            result.append(browser);
    }
    return result;
}

void ClientHandler::OnAfterCreated(QCefWebView *browser)
{
    // The first view created becomes the main browser and every later one is a pop-up, until the
    // main one closes and the next creation takes its place.
    if (!m_mainBrowser)
        m_mainBrowser = browser;
    else
        m_popupBrowsers.append(browser);
    if (m_listener)
        m_listener->OnAfterCreated();
    // The listener may be another view (a pop-up created while the main view listens): the
    // new browser itself is created either way.
    if (m_listener != browser)
        browser->OnAfterCreated();
}

void ClientHandler::OnBeforeClose(QCefWebView *browser)
{
    if (browser == m_mainBrowser) {
        // Closing the main view marks the whole handler as closing.
        m_closing = true;
        m_mainBrowser = nullptr;
    }
    m_popupBrowsers.removeAll(browser);
    if (m_listener == browser)
        m_listener = nullptr;
}

void ClientHandler::OnQuery(const QString &request, const CallbackPtr &callback)
{
    // Window requests get the first chance; a query that neither they nor a listener take gets no
    // answer here.
    if (m_windowRequests && m_windowRequests->OnQuery(request, callback))
        return;
    if (m_listener)
        m_listener->OnMessageEvent(MessageEvent{request, callback});
}

void ClientHandler::OnLoadingStateChange(QCefWebView *browser)
{
    sendNavStateChanged(browser->canGoBack(), browser->canGoForward());
}

void ClientHandler::OnLoadError(QCefWebView *, const QUrl &failedUrl)
{
    // Links to a music player's own scheme fail harmlessly in the page.
    if (failedUrl.toString().startsWith(QLatin1String("spotify:")))
        return;
    sendOnBrowserMsg(QStringLiteral("pageError"));
}

void ClientHandler::OnRenderProcessTerminated(QCefWebView *browser,
                                              QWebEnginePage::RenderProcessTerminationStatus status)
{
    VLOG("client_handler", QStringLiteral("render process ended, status %1").arg(int(status)));
    // A normal exit or a view without a page needs no recovery.
    if (status == QWebEnginePage::NormalTerminationStatus || !browser->page())
        return;
    const QString current = browser->page()->url().toString().toLower();
    // Already at the startup address (compared case-insensitively, by prefix) or at the crash
    // page: reloading would not help and could loop.
    if (current.startsWith(m_startupUrl.toLower()) || current == QLatin1String("chrome://crash"))
        return;
    // The page can load again only once the termination has been handled.
    QPointer<QCefWebView> view(browser);
    const QUrl startup(m_startupUrl);
    // The guarded pointer lets the deferred reload notice a view destroyed in the meantime.
    QTimer::singleShot(0, this, [view, startup] {
        if (view && view->page())
            view->page()->load(startup);
    });
}

void ClientHandler::OnBeforePopup(const QUrl &targetUrl)
{
    qCDebug(lcBrowser).noquote() << "popup opened externally:" << targetUrl.toString();
    QDesktopServices::openUrl(targetUrl);
}

void ClientHandler::sendPageEvent(const QString &name, const QVariantList &args)
{
    // Called from another thread, the event is re-emitted through the queued connection and this
    // method runs again on the handler's thread.
    if (QThread::currentThread() != thread()) {
        emit pageEventFromOtherThread(name, args);
        return;
    }
    // Only the main view receives events; with no main view or no bridge, the event is dropped.
    if (m_mainBrowser && m_mainBrowser->bridge())
        m_mainBrowser->bridge()->sendEvent(name, args);
}

void ClientHandler::sendDevicesChanged(int eventCode)
{
    Log::write(Log::Severity::Info, "client_handler", __LINE__, QStringLiteral("devicesChanged"));
    sendPageEvent(QStringLiteral("devicesChanged"), {eventCode});
}

void ClientHandler::sendMacroItem(const QString &type, const QString &first, const QString &second,
                                  const QString &third)
{
    qCDebug(lcBrowser).noquote() << "type======" << type;
    sendPageEvent(QStringLiteral("macroItem"), {type, first, second, third});
}

void ClientHandler::sendCurrentPropChanged(int propIndex, int propMode)
{
    sendPageEvent(QStringLiteral("currentPropChanged"), {propIndex, propMode});
}

void ClientHandler::sendNavStateChanged(bool canGoBack, bool canGoForward)
{
    sendPageEvent(QStringLiteral("navStateChanged"), {canGoBack, canGoForward});
}

void ClientHandler::sendOnDeviceData(const QString &data)
{
    qCDebug(lcBrowser).noquote() << "OnDeviceData==" << data;
    sendPageEvent(QStringLiteral("onDeviceData"), {data});
}

void ClientHandler::sendOnBrowserMsg(const QString &message)
{
    sendPageEvent(QStringLiteral("onBrowserMsg"), {message});
}

void ClientHandler::sendOnSwitchVirtualDevice()
{
    sendPageEvent(QStringLiteral("onSwitchVirtualDevice"), {});
}
