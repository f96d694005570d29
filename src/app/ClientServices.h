#pragma once

#include <QObject>

#include <memory>
#include <tuple>

#include "common/UserPickedFiles.h"
#include "profiles/ConfStore.h"
#include "window/CommandDispatcher.h"

class BootDeviceWatch;
class ClientHandler;
class CloseAppCommand;
class ConfCommands;
class DesktopIntegration;
class DeviceAccessWatch;
class DeviceCommands;
class DeviceHotkeys;
class DeviceListCommand;
class DeviceManager;
class FileDialogCommands;
class FileDownloadCommand;
class HotkeyCommands;
class KeyMapLoader;
class MacroCommands;
class MacroRecorder;
class PackageUrlCheck;
class ProfileCache;
class ProductLookup;
class ProfileCommands;
class SyncCommand;
class SystemInputCommands;
class SystemTray;
class UpdateCommands;
class UpdateService;
class ViewCommands;
class VirtualDevice;
class Window;

// The composition root: every part of the running client is created here, in start-up order, and
// owned here (members are destroyed in reverse order: the window before the devices). Application
// creates one once this process is known to be the only instance. Parts talk through references
// handed in at construction and through signals connected here; none looks another up globally.
class ClientServices : public QObject
{
    Q_OBJECT
public:
    explicit ClientServices(ClientHandler &browser, QObject *parent = nullptr);
    ~ClientServices() override;

    // The settings and the main window with its first show (hidden and minimised with
    // -autostart); the devices, the desktop integration and the page's commands once the page asks
    // for them or has loaded (the product lookup of the attached devices with them); the tray, a
    // look for a device left in its boot loader and the update check after that.
    void start(bool autostart);

    Window *mainWindow() const { return m_window.get(); }

    // Start-up's last steps, which the page does not wait for, come at the latest after this long.
    static constexpr int kFinishStartUpLatestMs = 3000;

private:
    QVector<CommandDispatcher::Entry> commandTable() const;
    QSize startSize() const;
    void connectParts();
    void startServices();
    // A download replaced these files on disk: the caches let their old contents go.
    void filesReplaced(const QStringList &paths);
    // The services if not yet there, the tray and the window's shadow, then the boot-loader look
    // and the automatic update check.
    void finishStartUp();

    ClientHandler &m_browser;
    ConfStore m_conf;
    std::unique_ptr<DeviceManager> m_devices;
    std::unique_ptr<ProductLookup> m_productLookup;
    std::unique_ptr<UpdateService> m_updates;
    std::unique_ptr<BootDeviceWatch> m_bootDeviceWatch;
    std::unique_ptr<ProfileCache> m_profiles;
    // The files the user picked in a file dialog: export and import may use them.
    UserPickedFiles m_pickedFiles;
    std::unique_ptr<DesktopIntegration> m_desktop;
    std::unique_ptr<DeviceHotkeys> m_hotkeys;
    std::unique_ptr<KeyMapLoader> m_keyMaps;
    std::unique_ptr<VirtualDevice> m_virtualDevice;
    std::unique_ptr<MacroRecorder> m_recorder;
    std::unique_ptr<DeviceAccessWatch> m_deviceAccess;
    // The objects that run the page's commands, one per area (see app/CommandList.h).
    std::tuple<std::unique_ptr<DeviceListCommand>, std::unique_ptr<PackageUrlCheck>,
               std::unique_ptr<DeviceCommands>, std::unique_ptr<ProfileCommands>,
               std::unique_ptr<ViewCommands>, std::unique_ptr<ConfCommands>, std::unique_ptr<HotkeyCommands>,
               std::unique_ptr<MacroCommands>, std::unique_ptr<UpdateCommands>,
               std::unique_ptr<SystemInputCommands>, std::unique_ptr<CloseAppCommand>,
               std::unique_ptr<FileDialogCommands>, std::unique_ptr<FileDownloadCommand>,
               std::unique_ptr<SyncCommand>>
        m_commands;
    CommandDispatcher m_dispatcher;
    std::unique_ptr<Window> m_window;
    SystemTray *m_tray = nullptr; // a child of the window
};
