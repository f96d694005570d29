#include "window/Window.h"

#include "browser/ClientHandler.h"
#include "browser/QCefWebView.h"
#include "browser/WindowRequestHandler.h"
#include "common/AppDirectory.h"
#include "common/GlobalState.h"
#include "common/Log.h"
#include "common/LogCategories.h"
#include "device/DeviceCommands.h"
#include "device/DeviceListCommand.h"
#include "device/DeviceManager.h"
#include "platform/Autostart.h"
#include "platform/QxtGlobalShortcut.h"
#include "profiles/ConfCommands.h"
#include "profiles/ConfStore.h"
#include "profiles/ProfileCache.h"
#include "profiles/ProfileCommands.h"
#include "window/ClientSize.h"
#include "window/JsRequest.h"
#include "window/PackageUrlCheck.h"
#include "window/ViewCommands.h"

#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QKeySequence>
#include <QResizeEvent>
#include <QScreen>
#include <QUrl>

namespace {
const char kWindowTitle[] = "Velmora Hub";
} // namespace

Window::Window(ConfStore &conf, DeviceManager &devices, QWidget *parent)
    : PsMainWindow(parent), m_conf(conf), m_devices(devices), m_autostart(Autostart::createSystem()),
      m_profileCache(std::make_unique<ProfileCache>())
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QString::fromLatin1(kWindowTitle));

    const ConfStore::ConfMap confMap = m_conf.getConfMap();
    const QSize size = confMap.contains(QStringLiteral("clientSize"))
                           ? parseClientSize(confMap.value(QStringLiteral("clientSize")))
                           : QSize(800, 600);
    resize(size);
    setWindowOpacity(1.0);
    setWindowIcon(QIcon(QStringLiteral(":/image/desk_icon")));

    m_view = new QCefWebView(this);
    m_view->resize(size);
    setMinimumSize(size);
    m_firstShow = true;
    setMouseTracking(true);

    const QString url = QStringLiteral("file:///") + AppDirectory::path() + QStringLiteral("/view/index.html");
    qCDebug(lcWindow).noquote() << "url=-========" << url;
    ClientHandler *handler = ClientHandler::instance();
    handler->setStartupUrl(QUrl::fromUserInput(url).toString());
    handler->setListener(m_view);
    connect(handler->windowRequestHandler(), &WindowRequestHandler::aboutToMinimise, this,
            &Window::flushProfiles);
    m_view->load(QUrl::fromUserInput(url));

    connect(m_view, &QCefWebView::jsMessage, this, &Window::onJsMessage);

    m_viewCommands = std::make_unique<ViewCommands>(handler);
    m_confCommands = std::make_unique<ConfCommands>(m_conf, *this);
    m_profileCommands = std::make_unique<ProfileCommands>(*m_profileCache);
    m_deviceCommands = std::make_unique<DeviceCommands>(*m_devices.handler());
    m_deviceListCommand = new DeviceListCommand(*m_devices.handler(), this);
    connect(m_deviceListCommand, &DeviceListCommand::browserMessage, handler, &ClientHandler::sendOnBrowserMsg);
    m_packageUrlCheck = new PackageUrlCheck(this);
    connect(m_packageUrlCheck, &PackageUrlCheck::valid, this, &Window::on_downloadUrlvalid);
    connect(m_packageUrlCheck, &PackageUrlCheck::invalid, this, &Window::on_downloadUrlInvalid);
    m_dispatcher.setTable(buildCommandTable());

    m_fastSwitch = new QxtGlobalShortcut(this);
    m_testTool = new QxtGlobalShortcut(this);
    m_confCommands->registerShortcutsFromConf();
    connect(m_fastSwitch, &QxtGlobalShortcut::activated, this, &Window::showMouseConf);
    connect(m_testTool, &QxtGlobalShortcut::activated, this, &Window::showDebug);

    installEventFilter(this);
}

Window::~Window() = default;

void Window::firstShow(bool autostart)
{
    if (autostart) {
        setWindowState(windowState() | Qt::WindowMinimized);
        hide();
    } else {
        show();
    }
    m_firstShow = false;
}

bool Window::flushProfiles()
{
    return m_profileCache->flushProfiles();
}

bool Window::fastSwitchRegistered() const
{
    return m_confCommands->fastSwitchRegistered();
}

bool Window::testToolRegistered() const
{
    return m_confCommands->testToolRegistered();
}

void Window::setAutoStart(bool enable)
{
    m_autostart->setAutoStart(enable);
}

bool Window::registerFastSwitch(const QString &keySequence)
{
    return m_fastSwitch->setShortcut(QKeySequence(keySequence, QKeySequence::PortableText));
}

bool Window::registerTestTool(const QString &keySequence)
{
    return m_testTool->setShortcut(QKeySequence(keySequence, QKeySequence::PortableText));
}

void Window::onJsMessage(QString name, CallbackPtr callbackPtr)
{
    const JsRequest request = JsRequest::parse(name);
    switch (request.kind) {
    case JsRequest::Maximise:
        maximiseWindow();
        return;
    case JsRequest::Restore:
        restoreWindow();
        return;
    case JsRequest::Dropped:
        return;
    case JsRequest::Command:
        qCDebug(lcWindow).noquote() << "funname" << request.funcname;
        m_dispatcher.dispatch(request.funcname, request.args, callbackPtr);
        return;
    }
}

void Window::maximiseWindow()
{
    m_normalGeometry = geometry();
    setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
}

void Window::restoreWindow()
{
    setGeometry(m_normalGeometry);
}

void Window::quitApp()
{
    hide();
    flushProfiles();
}

void Window::finishLoading(bool)
{
    VLOG("window", QString::fromUtf8("加载完成"));
}

void Window::reload_currentPage()
{
    if (QCefWebView *browser = ClientHandler::instance()->getMainBrowser())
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
    ClientHandler::instance()->sendCurrentPropChanged(propIndex, proMode);
}

void Window::onshowWidget()
{
    show();
}

void Window::oncloseApp()
{
    flushProfiles();
    GlobalState::guardedQuit();
}

void Window::showMouseConf()
{
    ClientHandler::instance()->sendOnSwitchVirtualDevice();
}

void Window::showDebug()
{
    // The test-tool view arrives with the pop-up views.
    qCDebug(lcWindow) << "showDebug: test tool requested";
}

void Window::onTaskFinished() {}

void Window::deviceHotKeyActive() {}

void Window::on_downloadUrlvalid()
{
    qCDebug(lcWindow) << "OK====================================";
    QDir(AppDirectory::filePath(QString::fromLatin1(PackageUrlCheck::kSubFolder))).removeRecursively();
    ClientHandler::instance()->sendOnBrowserMsg(QStringLiteral("checkLoadFile,success"));
}

void Window::on_downloadUrlInvalid()
{
    qCDebug(lcWindow) << "NO====================================";
    ClientHandler::instance()->sendOnBrowserMsg(QStringLiteral("checkLoadFile,fail"));
}

void Window::resizeEvent(QResizeEvent *event)
{
    m_view->resize(event->size());
    PsMainWindow::resizeEvent(event);
}

void Window::closeEvent(QCloseEvent *event)
{
    hide();
    event->ignore();
}

bool Window::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && event->type() == QEvent::WindowActivate) {
        ClientHandler *handler = ClientHandler::instance();
        handler->setListener(m_view);
        handler->setMainWindowHandle(winId());
    }
    return PsMainWindow::eventFilter(watched, event);
}
