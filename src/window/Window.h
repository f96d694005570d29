#pragma once

#include <QMap>
#include <QRect>
#include <QSystemTrayIcon>
#include <QTimer>

#include <memory>

#include "common/QueryCallback.h"
#include "profiles/ConfSideEffects.h"
#include "window/CommandDispatcher.h"
#include "window/PsMainWindow.h"

class Autostart;
class ConfCommands;
class ConfStore;
class DeviceCommands;
class DeviceListCommand;
class DeviceManager;
class PackageUrlCheck;
class ProfileCache;
class ProfileCommands;
class QCefWebView;
class QxtGlobalShortcut;
class ViewCommands;

// The program's main window: one view showing the local page, the page's request entry
// (onJsMessage and the command table), and the state the commands share.
class Window : public PsMainWindow, public ConfSideEffects
{
    Q_OBJECT
public:
    Window(ConfStore &conf, DeviceManager &devices, QWidget *parent = nullptr);
    ~Window() override;

    QCefWebView *view() const { return m_view; }
    QRect normalGeometryForRestore() const { return m_normalGeometry; }
    const CommandDispatcher &dispatcher() const { return m_dispatcher; }

    // The first show after start-up: hidden and minimised with -autostart, shown otherwise.
    void firstShow(bool autostart);

    // Writes the profiles whose saving is pending; false when one could not be written.
    bool flushProfiles();

    bool fastSwitchRegistered() const;
    bool testToolRegistered() const;

    // ConfSideEffects
    void setAutoStart(bool enable) override;
    bool registerFastSwitch(const QString &keySequence) override;
    bool registerTestTool(const QString &keySequence) override;

signals:
    void toogleChanged();

public slots:
    void quitApp();
    void finishLoading(bool ok);
    void reload_currentPage();
    void onJsMessage(QString name, CallbackPtr callbackPtr);
    void onSystemtrayActive(QSystemTrayIcon::ActivationReason reason);
    void onCurrentPropChanged(int propIndex, int proMode);
    void onshowWidget();
    void oncloseApp();
    void showMouseConf();
    void showDebug();
    void onTaskFinished();
    void deviceHotKeyActive();
    void on_downloadUrlvalid();
    void on_downloadUrlInvalid();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QVector<CommandDispatcher::Entry> buildCommandTable();
    void maximiseWindow();
    void restoreWindow();

    ConfStore &m_conf;
    DeviceManager &m_devices;
    QCefWebView *m_view = nullptr;
    QTimer m_timer1;
    QTimer m_timer2;
    // Geometry remembered by the maximise request; the empty rectangle at (0, 0) until then.
    QRect m_normalGeometry{0, 0, 0, 0};
    bool m_firstShow = true;
    QxtGlobalShortcut *m_fastSwitch = nullptr;
    QxtGlobalShortcut *m_testTool = nullptr;
    std::unique_ptr<Autostart> m_autostart;
    std::unique_ptr<ProfileCache> m_profileCache;

    CommandDispatcher m_dispatcher;
    std::unique_ptr<ViewCommands> m_viewCommands;
    std::unique_ptr<ConfCommands> m_confCommands;
    std::unique_ptr<ProfileCommands> m_profileCommands;
    std::unique_ptr<DeviceCommands> m_deviceCommands;
    DeviceListCommand *m_deviceListCommand = nullptr;
    PackageUrlCheck *m_packageUrlCheck = nullptr;
};
