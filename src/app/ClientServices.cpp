#include "app/ClientServices.h"

#include "app/CommandList.h"
#include "app/DesktopIntegration.h"
#include "app/SystemTray.h"
#include "browser/ClientHandler.h"
#include "browser/QCefWebView.h"
#include "device/DeviceCommands.h"
#include "device/DeviceListCommand.h"
#include "device/DeviceManager.h"
#include "profiles/ClientIdentity.h"
#include "profiles/ConfCommands.h"
#include "profiles/ProfileCache.h"
#include "profiles/ProfileCommands.h"
#include "window/ClientSize.h"
#include "window/PackageUrlCheck.h"
#include "window/ViewCommands.h"
#include "window/Window.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

ClientServices::ClientServices(ClientHandler &browser, QObject *parent) : QObject(parent), m_browser(browser) {}

ClientServices::~ClientServices() = default;

void ClientServices::start(bool autostart)
{
    // What the page asks for first: the settings, the devices and the command table.
    m_conf.load(ClientIdentity::fromSystem());
    m_devices = std::make_unique<DeviceManager>();
    m_devices->start();
    m_profiles = std::make_unique<ProfileCache>();
    m_desktop = std::make_unique<DesktopIntegration>();

    m_commands = {std::make_unique<DeviceListCommand>(*m_devices->handler()),
                  std::make_unique<PackageUrlCheck>(m_browser),
                  std::make_unique<DeviceCommands>(*m_devices->handler()),
                  std::make_unique<ProfileCommands>(*m_profiles),
                  std::make_unique<ViewCommands>(m_browser),
                  std::make_unique<ConfCommands>(m_conf, *m_desktop)};
    m_dispatcher.setTable(commandTable());

    // The window, whose page starts loading at once; getConf reports the shortcuts' registration.
    m_window = std::make_unique<Window>(m_browser, m_dispatcher, *m_profiles, startSize());
    m_window->winId();
    std::get<std::unique_ptr<ConfCommands>>(m_commands)->registerShortcutsFromConf();
    connectParts();
    m_window->firstShow(autostart);

    // What the page never waits for comes once it has loaded: the main thread is the browser's
    // too, and every moment spent here before would delay the page.
    connect(m_window->view(), &QCefWebView::loadFinished, this, &ClientServices::finishStartUp);
    QTimer::singleShot(kFinishStartUpLatestMs, this, &ClientServices::finishStartUp);
}

void ClientServices::finishStartUp()
{
    if (m_tray)
        return;
    Window *window = m_window.get();
    m_tray = new SystemTray(window);
    m_tray->show();
    connect(m_tray, &QSystemTrayIcon::activated, window, &Window::onSystemtrayActive);
    connect(m_tray, &SystemTray::showWidget, window, &Window::onshowWidget);
    connect(m_tray, &SystemTray::closeApp, window, &Window::oncloseApp);
    window->enableShadow();
}

QSize ClientServices::startSize() const
{
    const ConfStore::ConfMap confMap = m_conf.getConfMap();
    const QSize wanted = confMap.contains(QStringLiteral("clientSize"))
                             ? parseClientSize(confMap.value(QStringLiteral("clientSize")))
                             : QSize(800, 600);
    const QSize workArea = QGuiApplication::primaryScreen()->availableGeometry().size();
    return fitStartSize(wanted, workArea, QSize(PsMainWindow::kBaseMinimumWidth, PsMainWindow::kBaseMinimumHeight));
}

void ClientServices::connectParts()
{
    Window *window = m_window.get();
    connect(m_devices.get(), &DeviceManager::devicesChanged, &m_browser, &ClientHandler::sendDevicesChanged);
    connect(m_devices.get(), &DeviceManager::deviceData, &m_browser, &ClientHandler::sendOnDeviceData);
    connect(std::get<std::unique_ptr<DeviceListCommand>>(m_commands).get(), &DeviceListCommand::browserMessage,
            &m_browser, &ClientHandler::sendOnBrowserMsg);
    connect(m_desktop.get(), &DesktopIntegration::fastSwitchActivated, window, &Window::showMouseConf);
    connect(m_desktop.get(), &DesktopIntegration::testToolActivated, window, &Window::showDebug);
    // Any orderly end (tray, page, session signals) writes what the page left pending.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, window, &Window::flushProfiles);
}

// The dispatcher's table, in the order of app/CommandList.h: each name runs the method of the
// same name on the object of its area.
QVector<CommandDispatcher::Entry> ClientServices::commandTable() const
{
    auto bind = [](auto *object, auto method) -> CommandFn {
        return [object, method](const CommandArgs &args, const CallbackPtr &callback) {
            (object->*method)(args, callback);
        };
    };
#define VELMORA_BIND_COMMAND(name, Type)                                                           \
    {QStringLiteral(#name), bind(std::get<std::unique_ptr<Type>>(m_commands).get(), &Type::name)},
    return {VELMORA_COMMANDS(VELMORA_BIND_COMMAND)};
#undef VELMORA_BIND_COMMAND
}
