/*
 * Hosts one browser in a native-window widget and builds it lazily: the first load, show or resize
 * with a non-empty size creates the view, page, bridge and web channel, wires the page's signals
 * to the client handler, and loads the recorded address or about:blank. Page queries reach the
 * handler only while the page's current address is one of the application's pages. Back and
 * forward follow history position, and a stop() suppresses the load error that the aborted load
 * reports.
 */
#include "browser/QCefWebView.h"

#include "browser/ClientApp.h"
#include "browser/CursorLock.h"
#include "browser/PageBridge.h"
#include "browser/WebPage.h"
#include "common/Log.h"

#include <QCloseEvent>
#include <QResizeEvent>
#include <QWebChannel>
#include <QWebEngineScriptCollection>
#include <QWebEngineHistory>
#include <QWebEngineView>

QCefWebView::QCefWebView(ClientHandler &handler, QWidget *parent) : QWidget(parent), m_handler(handler)
{
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_DontCreateNativeAncestors);
}

QCefWebView::~QCefWebView()
{
    // The handler hears of the close before the child view, page and bridge are destroyed with
    // this widget.
    m_handler.OnBeforeClose(this);
}

void QCefWebView::load(const QUrl &url)
{
    // Recorded in every state, so a browser created later by showEvent or resizeEvent starts at
    // this address.
    m_url = url;
    switch (m_browserState) {
    case kNone:
        // With an empty size createBrowser leaves the state at kNone, so the load waits for the
        // first show or resize that has a size.
        createBrowser(size());
        break;
    case kCreating:
        break;
    case kCreated:
        // An empty address leaves the current page as it is.
        if (!url.isEmpty())
            m_page->load(url);
        break;
    }
}

// By position in the history, as the page's own history.back() sees it. The engine's back and
// forward skip entries a page added without a user gesture (a script setting location.href), so
// they would leave such a page where it is.
bool QCefWebView::canGoBack() const
{
    return m_page && m_page->history()->currentItemIndex() > 0;
}

bool QCefWebView::canGoForward() const
{
    // With three entries and the current at index 1, forward is possible (1 < 2); at index 2 it is
    // not.
    return m_page && m_page->history()->currentItemIndex() < m_page->history()->count() - 1;
}

void QCefWebView::createBrowser(const QSize &size)
{
    // Built at most once; a widget of width or height 0 defers creation.
    if (m_browserState != kNone || size.width() < 1 || size.height() < 1)
        return;
    m_browserState = kCreating;
    ClientApp &app = m_handler.clientApp();

    m_view = new QWebEngineView(this);
    m_view->setObjectName(QStringLiteral("PopView"));
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    // The lock is parented to the view, so it lives and goes with it.
    if (m_handler.mouseCursorChangeDisabled())
        new CursorLock(m_view);
    m_page = new WebPage(app.profile(), m_handler, m_view);
    m_page->scripts().insert(ClientApp::bridgeScript());
    m_bridge = new PageBridge(m_page);
    auto *channel = new QWebChannel(m_page);
    channel->registerObject(QStringLiteral("bridge"), m_bridge);
    m_page->setWebChannel(channel);
    m_page->setBackgroundColor(app.backgroundColor());
    m_view->setPage(m_page);
    m_view->setGeometry(0, 0, size.width(), size.height());
    m_view->show();

    // The lambda captures this; the bridge belongs to the page, the page to the view and the view
    // to this widget, so the bridge cannot outlive it.
    m_bridge->setQueryHandler([this](const QString &request, const CallbackPtr &callback) {
        if (pageMayUseCommands())
            m_handler.OnQuery(request, callback);
    });
    // Each main-frame navigation starts a new bridge generation: the old document's queries are
    // cancelled and events wait for the new page's pageReady.
    connect(m_page, &WebPage::mainFrameNavigating, m_bridge, &PageBridge::startNewPage);
    // Decided once per address the page shows, not for every request.
    connect(m_page, &QWebEnginePage::urlChanged, this, [this](const QUrl &url) { m_pageTrusted = m_appPages.contains(url); });
    connect(m_page, &QWebEnginePage::loadStarted, this, [this] {
        // Cleared on each new load, so only a stop() during this load hides its error.
        m_userStopped = false;
        m_handler.OnLoadingStateChange(this);
    });
    connect(m_page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        m_handler.OnLoadingStateChange(this);
        if (!ok && !m_userStopped)
            m_handler.OnLoadError(this, m_page->requestedUrl());
        emit loadFinished(ok);
    });
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                // A new render process does not get the page's scripts again by itself.
                m_page->scripts().clear();
                m_page->scripts().insert(ClientApp::bridgeScript());
                m_handler.OnRenderProcessTerminated(this, status);
            });

    // The state becomes kCreated only through the listener OnAfterCreated(); while it is
    // kCreating, load() only records the address and resizes do not reach the view.
    m_handler.OnAfterCreated(this);
    // An empty address loads about:blank.
    const QUrl start = m_url.isEmpty() ? QUrl(QStringLiteral("about:blank")) : m_url;
    m_page->load(start);
}

bool QCefWebView::pageMayUseCommands()
{
    if (m_pageTrusted)
        return true;
    // One line per page that tries, not one per request.
    if (m_refusedGeneration != m_bridge->generation()) {
        m_refusedGeneration = m_bridge->generation();
        Log::write(Log::Severity::Warning, "client_handler", __LINE__,
                   QStringLiteral("dropped the requests of %1: not one of the application's pages")
                       .arg(m_page->url().toString()));
    }
    return false;
}

void QCefWebView::OnAfterCreated()
{
    m_browserState = kCreated;
}

void QCefWebView::OnMessageEvent(const MessageEvent &event)
{
    emit jsMessage(event.request, event.callback);
}

void QCefWebView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Creation is tried again on show in case every earlier resize had an empty size.
    if (m_browserState == kNone)
        createBrowser(size());
}

void QCefWebView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    switch (m_browserState) {
    case kNone:
        createBrowser(event->size());
        break;
    case kCreating:
        break;
    case kCreated:
        // Once created, the view is kept filling the whole widget.
        m_view->setGeometry(0, 0, event->size().width(), event->size().height());
        break;
    }
}

void QCefWebView::closeEvent(QCloseEvent *event)
{
    // This stop does not set m_userStopped, so a failed loadFinished it causes still reaches
    // OnLoadError.
    if (!m_handler.isClosing() && m_page)
        m_page->triggerAction(QWebEnginePage::Stop);
    event->accept();
}

void QCefWebView::back()
{
    // Asking the page to move where its history has nothing costs a trip through the engine.
    if (canGoBack())
        m_page->history()->goToItem(m_page->history()->backItem());
}

void QCefWebView::forward()
{
    if (canGoForward())
        m_page->history()->goToItem(m_page->history()->forwardItem());
}

void QCefWebView::reload()
{
    if (m_page)
        m_page->triggerAction(QWebEnginePage::Reload);
}

void QCefWebView::stop()
{
    if (!m_page)
        return;
    // Set before the stop, so the failed loadFinished it brings is not reported as a load error.
    m_userStopped = true;
    m_page->triggerAction(QWebEnginePage::Stop);
}

void QCefWebView::evaluateJavaScript(QString scriptSource)
{
    // Does nothing before the browser is created; the script's result is not collected.
    if (m_page)
        m_page->runJavaScript(scriptSource);
}
