#include "app/ClientServices.h"

#include "app/CommandList.h"
#include "app/DesktopIntegration.h"
#include "app/SystemTray.h"
#include "browser/ClientHandler.h"
#include "browser/QCefWebView.h"
#include "common/Log.h"
#include "common/SameFile.h"
#include "device/DeviceAccessWatch.h"
#include "device/DeviceCommands.h"
#include "device/DeviceHotkeys.h"
#include "device/DeviceListCommand.h"
#include "device/DeviceManager.h"
#include "device/HotkeyCommands.h"
#include "device/KeyMapLoader.h"
#include "device/MacroCommands.h"
#include "device/MacroRecorder.h"
#include "device/VirtualDevice.h"
#include "device/devices_handler.h"
#include "net/BootDeviceWatch.h"
#include "net/UpdateCommands.h"
#include "net/UpdateService.h"
#include "package/PackageKeys.h"
#include "platform/DeviceAccess.h"
#include "platform/InputInterceptor.h"
#include "platform/KeyObserver.h"
#include "platform/KeyboardLayout.h"
#include "platform/OutputDevice.h"
#include "platform/PointerSettings.h"
#include "profiles/ClientIdentity.h"
#include "profiles/ConfCommands.h"
#include "profiles/ProfileCache.h"
#include "profiles/ProductLookup.h"
#include "profiles/ProfileCommands.h"
#include "profiles/SyncCommand.h"
#include "window/ClientSize.h"
#include "window/CloseAppCommand.h"
#include "window/FileDialogCommands.h"
#include "window/FileDownloadCommand.h"
#include "window/PackageUrlCheck.h"
#include "window/PopUpViews.h"
#include "window/SystemInputCommands.h"
#include "window/ViewCommands.h"
#include "window/Window.h"

#include <QCoreApplication>
#include <QTimer>

ClientServices::ClientServices(ClientHandler &browser, QObject *parent) : QObject(parent), m_browser(browser) {}

ClientServices::~ClientServices() = default;

// The main thread is the browser's too: every moment spent here before the page has loaded delays
// it. So the window and its page come first; the services follow when the page sends its first
// request (which waits for them) or has loaded, whichever is first; the tray and the shadow last.
void ClientServices::start(bool autostart)
{
    m_conf.load(ClientIdentity::fromSystem());
    m_profiles = std::make_unique<ProfileCache>();
    m_window = std::make_unique<Window>(m_browser, m_conf, *m_profiles, startSize());
    m_window->winId();
    m_window->firstShow(autostart);

    connect(m_window.get(), &Window::commandsWanted, this, &ClientServices::startServices);
    connect(m_window->view(), &QCefWebView::loadFinished, this, &ClientServices::finishStartUp);
    QTimer::singleShot(kFinishStartUpLatestMs, this, &ClientServices::finishStartUp);
}

void ClientServices::startServices()
{
    if (m_devices)
        return;
    // Said once, before the first package can arrive: unverified packages are never taken silently.
    VLOG("updatesystem", PackageKeys::configured().summary());
    m_devices = std::make_unique<DeviceManager>();
    // The lookup hears the start-up check of every attached device.
    m_productLookup = std::make_unique<ProductLookup>(m_conf);
    connect(m_devices.get(), &DeviceManager::libraryDeviceLookupRequested, m_productLookup.get(),
            &ProductLookup::checkLibraryDevice);
    connect(m_devices.get(), &DeviceManager::productLookupRequested, m_productLookup.get(),
            &ProductLookup::checkArrivedDevice);
    m_devices->start();
    m_updates = std::make_unique<UpdateService>(m_conf, *m_devices);
    m_updates->setMainWindow(m_window.get());
    m_bootDeviceWatch = std::make_unique<BootDeviceWatch>(*m_devices->handler());
    m_desktop = std::make_unique<DesktopIntegration>();
    m_hotkeys = std::make_unique<DeviceHotkeys>(*m_devices, m_conf);
    m_keyMaps = std::make_unique<KeyMapLoader>(*m_devices->handler(), m_conf, *m_profiles);
    OutputDevice::Opening output = OutputDevice::openSystem();
    VLOG("window", output.logLine);
    m_virtualDevice = std::make_unique<VirtualDevice>(std::move(output.device), &InputInterceptor::createSystem,
                                                      *m_keyMaps);
    m_recorder = std::make_unique<MacroRecorder>(KeyObserver::createSystem());
    m_deviceAccess = std::make_unique<DeviceAccessWatch>(&DeviceAccess::inaccessibleMakerDevices);

    m_commands = {std::make_unique<DeviceListCommand>(*m_devices->handler()),
                  std::make_unique<PackageUrlCheck>(m_browser),
                  std::make_unique<DeviceCommands>(*m_devices->handler()),
                  std::make_unique<ProfileCommands>(*m_profiles, m_pickedFiles),
                  std::make_unique<ViewCommands>(m_browser, m_window->popUps()),
                  std::make_unique<ConfCommands>(m_conf, *m_desktop),
                  std::make_unique<HotkeyCommands>(*m_hotkeys, m_conf),
                  std::make_unique<MacroCommands>(*m_virtualDevice, *m_recorder, *m_deviceAccess),
                  std::make_unique<UpdateCommands>(*m_updates),
                  std::make_unique<SystemInputCommands>(PointerSettings::createSystem(),
                                                        KeyboardLayout::createSystem()),
                  std::make_unique<CloseAppCommand>(m_conf, *m_window),
                  std::make_unique<FileDialogCommands>(*m_window, m_pickedFiles),
                  std::make_unique<FileDownloadCommand>(),
                  std::make_unique<SyncCommand>(m_conf, *m_devices->handler())};
    m_dispatcher.setTable(commandTable());
    // Before any request runs: getConf reports whether the shortcuts registered.
    std::get<std::unique_ptr<ConfCommands>>(m_commands)->registerShortcutsFromConf();
    m_hotkeys->bindDeviceHotkeys();
    connectParts();
    m_window->setCommands(&m_dispatcher);
}

void ClientServices::finishStartUp()
{
    startServices();
    if (m_tray)
        return;
    Window *window = m_window.get();
    m_tray = new SystemTray(window);
    m_tray->show();
    connect(m_tray, &QSystemTrayIcon::activated, window, &Window::onSystemtrayActive);
    connect(m_tray, &SystemTray::showWidget, window, &Window::onshowWidget);
    connect(m_tray, &SystemTray::closeApp, window, &Window::oncloseApp);
    window->enableShadow();
    // A device an interrupted flash left in its boot loader comes first; while that dialog is
    // open the automatic check stands back.
    m_bootDeviceWatch->check();
    m_deviceAccess->checkMakerDevices();
    m_updates->startCheck(false);
}

QSize ClientServices::startSize() const
{
    const ConfStore::ConfMap confMap = m_conf.getConfMap();
    const QSize wanted = confMap.contains(QStringLiteral("clientSize"))
                             ? parseClientSize(confMap.value(QStringLiteral("clientSize")))
                             : QSize(800, 600);
    return fitToPrimaryScreen(wanted, QSize(PsMainWindow::kBaseMinimumWidth, PsMainWindow::kBaseMinimumHeight));
}

void ClientServices::connectParts()
{
    Window *window = m_window.get();
    connect(m_devices.get(), &DeviceManager::devicesChanged, &m_browser, &ClientHandler::sendDevicesChanged);
    connect(m_devices.get(), &DeviceManager::deviceData, &m_browser, &ClientHandler::sendOnDeviceData);
    connect(std::get<std::unique_ptr<DeviceListCommand>>(m_commands).get(), &DeviceListCommand::browserMessage,
            &m_browser, &ClientHandler::sendOnBrowserMsg);
    connect(m_devices.get(), &DeviceManager::inputRescanRequested, m_virtualDevice.get(),
            &VirtualDevice::reloadKeyMaps);
    connect(std::get<std::unique_ptr<DeviceListCommand>>(m_commands).get(), &DeviceListCommand::captureFlagsCleared,
            m_virtualDevice.get(), &VirtualDevice::clearCaptureFlags);
    connect(m_recorder.get(), &MacroRecorder::macroItem, &m_browser, &ClientHandler::sendMacroItem);
    // A device of the maker that the user may not use never reaches the library's list: it is
    // looked for whenever devices change.
    connect(m_deviceAccess.get(), &DeviceAccessWatch::browserMessage, &m_browser, &ClientHandler::sendOnBrowserMsg);
    connect(m_devices.get(), &DeviceManager::devicesChanged, m_deviceAccess.get(),
            &DeviceAccessWatch::checkMakerDevices);
    connect(m_hotkeys.get(), &DeviceHotkeys::popupRequested, &window->popUps(), &PopUpViews::openPopUp);
    connect(std::get<std::unique_ptr<PackageUrlCheck>>(m_commands).get(), &PackageUrlCheck::filesReplaced, this,
            &ClientServices::filesReplaced);
    connect(std::get<std::unique_ptr<SyncCommand>>(m_commands).get(), &SyncCommand::filesReplaced, this,
            &ClientServices::filesReplaced);
    connect(m_desktop.get(), &DesktopIntegration::fastSwitchActivated, window, &Window::showMouseConf);
    connect(m_desktop.get(), &DesktopIntegration::testToolActivated, window, &Window::showDebug);
    connect(m_productLookup.get(), &ProductLookup::devicesChanged, &m_browser, &ClientHandler::sendDevicesChanged);
    connect(m_updates.get(), &UpdateService::closeApp, window, &Window::oncloseApp);
    // A device waiting in its boot loader shows up as a library event or as another maker's USB
    // device, depending on the library.
    connect(m_devices->handler(), &devices_handler::libraryEvent, m_bootDeviceWatch.get(), &BootDeviceWatch::check,
            Qt::QueuedConnection);
    connect(m_devices.get(), &DeviceManager::productLookupRequested, m_bootDeviceWatch.get(), &BootDeviceWatch::check);
    connect(m_bootDeviceWatch.get(), &BootDeviceWatch::bootDeviceFound, m_updates.get(),
            &UpdateService::offerFirmwareRecovery);
    // Any orderly end (tray, page, session signals) writes what the page left pending.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, window, &Window::flushProfiles);
}

// Whatever the caches hold of these files is older than the disk: writing it out would undo the
// download.
void ClientServices::filesReplaced(const QStringList &paths)
{
    m_profiles->forget(paths);
    if (isAmongFiles(m_conf.filePath(), paths))
        std::get<std::unique_ptr<ConfCommands>>(m_commands)->confFileReplaced();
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
