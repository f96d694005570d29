/*
 * Builds the main window around one browser view that shows the local start page, and routes the
 * page's requests to the command dispatcher. Requests that arrive before a dispatcher is set are
 * queued, and a single commandsWanted signal asks for one. setCommands then replays the queue in
 * order. Closing only hides the window; profiles are flushed on quit. Each activation registers
 * this window and its view with the client handler again.
 */
#include "window/Window.h"

#include "browser/ApplicationPages.h"
#include "browser/ClientHandler.h"
#include "browser/QCefWebView.h"
#include "common/AppDirectory.h"
#include "common/GlobalState.h"
#include "common/Log.h"
#include "common/LogCategories.h"
#include "profiles/ConfStore.h"
#include "profiles/ProfileCache.h"
#include "window/ClientSize.h"
#include "window/CommandDispatcher.h"
#include "window/JsRequest.h"
#include "window/PopUpViews.h"

#include <QCloseEvent>
#include <QIcon>
#include <QResizeEvent>
#include <QUrl>

namespace {
const char kWindowTitle[] = "Velmora Hub";
} // namespace

Window::Window(ClientHandler &browser, const ConfStore &conf, ProfileCache &profiles, const QSize &size,
               QWidget *parent)
    : PsMainWindow(parent), m_browser(browser), m_conf(conf), m_profiles(profiles),
      m_windowRequests(*this, browser)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QString::fromLatin1(kWindowTitle));
    resize(size);
    setWindowOpacity(1.0);
    setWindowIcon(QIcon(QStringLiteral(":/image/desk_icon")));

    m_view = new QCefWebView(m_browser, this);
    m_view->resize(size);
    // The starting size is also the minimum, so the window can only grow from it.
    setMinimumSize(size);
    setMouseTracking(true);

    const QUrl url = QUrl::fromLocalFile(AppDirectory::filePath(QStringLiteral("view/index.html")));
    qCDebug(lcWindow).noquote() << "url=-========" << url.toString();
    // The handler gets the start address, its listener and the window request handler before the
    // first load begins.
    m_browser.setStartupUrl(url.toString());
    m_browser.setListener(m_view);
    m_browser.setWindowRequestHandler(&m_windowRequests);
    m_browser.setMainWindowHandle(this);
    m_view->load(url);

    connect(m_view, &QCefWebView::jsMessage, this, &Window::onJsMessage);
    m_popUps = std::make_unique<PopUpViews>(m_browser, *m_view, *this);
    connect(m_popUps.get(), &PopUpViews::jsMessage, this, &Window::onJsMessage);
    installEventFilter(this);
}

Window::~Window()
{
    // The handler keeps a pointer to m_windowRequests, which is destroyed with this window.
    m_browser.setWindowRequestHandler(nullptr);
}

void Window::firstShow(bool autostart)
{
    if (autostart) {
        // Autostart leaves the window hidden with the minimised flag set; a tray click later
        // clears the flag and shows the window.
        setWindowState(windowState() | Qt::WindowMinimized);
        hide();
    } else {
        show();
    }
}

bool Window::flushProfiles()
{
    return m_profiles.flushProfiles();
}

void Window::setCommands(const CommandDispatcher *commands)
{
    m_commands = commands;
    // The queue is moved out first, so the loop runs over a fixed list even if a dispatched
    // command leads to new requests.
    const auto waiting = std::move(m_waitingRequests);
    m_waitingRequests.clear();
    for (const auto &request : waiting)
        dispatch(request.first, request.second);
}

void Window::onJsMessage(QString name, CallbackPtr callbackPtr)
{
    if (m_commands) {
        dispatch(name, callbackPtr);
        return;
    }
    m_waitingRequests.append({name, callbackPtr});
    // Only the first queued request emits the signal: three requests before a dispatcher exists
    // give one commandsWanted, and all three run when setCommands is called.
    if (m_waitingRequests.size() == 1)
        emit commandsWanted();
}

void Window::dispatch(const QString &request, const CallbackPtr &callback)
{
    const JsRequest parsed = JsRequest::parse(request);
    // Requests that are not commands are dropped without an answer.
    if (parsed.kind != JsRequest::Command)
        return;
    qCDebug(lcWindow).noquote() << "funname" << parsed.funcname;
    m_commands->dispatch(parsed.funcname, parsed.args, callback);
}

void Window::quitApp()
{
    hide();
    // The window is hidden and the profiles are written, but the application keeps running; the
    // flush result is not checked.
    flushProfiles();
}

void Window::finishLoading(bool)
{
    VLOG("window", QString::fromUtf8("加载完成"));
}

void Window::reload_currentPage()
{
    if (QCefWebView *browser = m_browser.getMainBrowser())
        browser->reload();
}

void Window::onSystemtrayActive(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::Unknown:
    case QSystemTrayIcon::DoubleClick:
    case QSystemTrayIcon::Trigger:
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        show();
        break;
    case QSystemTrayIcon::Context:
    case QSystemTrayIcon::MiddleClick:
        break;
    }
}

void Window::onCurrentPropChanged(int propIndex, int proMode)
{
    m_browser.sendCurrentPropChanged(propIndex, proMode);
}

void Window::onshowWidget()
{
    show();
}

void Window::oncloseApp()
{
    flushProfiles();
    // Profiles are written before quitting, and a failed write does not stop the quit.
    GlobalState::guardedQuit();
}

void Window::showMouseConf()
{
    m_browser.sendOnSwitchVirtualDevice();
}

void Window::showDebug()
{
    const ConfStore::ConfMap confMap = m_conf.getConfMap();
    // Without settings there is no test tool address, so nothing opens.
    if (confMap.isEmpty())
        return;
    const QUrl address = ApplicationPages().pageUrl(confMap.value(QStringLiteral("testToolRurl")));
    const QSize wanted = parseClientSize(confMap.value(QStringLiteral("testToolSize")));
    qCDebug(lcWindow).noquote() << "showDebug:" << address.toString();
    m_popUps->openPopUp(address, fitToPrimaryScreen(wanted, QSize(kBaseMinimumWidth, kBaseMinimumHeight)));
}

void Window::resizeEvent(QResizeEvent *event)
{
    m_view->resize(event->size());
    PsMainWindow::resizeEvent(event);
}

void Window::closeEvent(QCloseEvent *event)
{
    hide();
    // Ignoring the event keeps the application alive with the window hidden; quitting goes through
    // oncloseApp.
    event->ignore();
}

bool Window::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && event->type() == QEvent::WindowActivate) {
        // Registering again on every activation makes this window's view the handler's listener
        // once more, after anything else has taken that place.
        m_browser.setListener(m_view);
        m_browser.setMainWindowHandle(this);
    }
    return PsMainWindow::eventFilter(watched, event);
}
