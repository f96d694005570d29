#pragma once

#include <QByteArray>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QTimer>

#include "app/PsApplication.h"
#include "profiles/ConfStore.h"

#include <memory>

class DeviceManager;
class SystemTray;
class Window;

// The application object: the single-instance handshake, start-up of the main window, and the
// state the whole program shares (settings, devices, update checker, main window).
class Application : public PsApplication
{
    Q_OBJECT
public:
    Application(int &argc, char **argv);
    ~Application() override;

    static Application *instance();

    void init();
    void startApp();

    bool isAutostart() const { return m_autostart; }
    Window *mainWindow() const { return m_mainWindow; }
    ConfStore &conf() { return m_conf; }
    DeviceManager *devices() const { return m_devices; }

    // How long a second instance waits for the running one before giving up.
    static constexpr int kResponseTimeoutMs = 5000;

public slots:
    void socketConnected();
    void socketError(QLocalSocket::LocalSocketError error);
    void socketDisconnected();
    void socketWritten(qint64 bytes);
    void socketReading();
    void newInstanceConnected();
    void readClients();
    void removeClients();
    void on_closeApp();

private:
    void startServerAndApp();

    static Application *s_instance;

    // The settings map and master text of conf.xml.
    ConfStore m_conf;
    QString m_serverName;
    QLocalSocket *m_localSocket = nullptr;
    QString m_responseBuffer;
    QLocalServer *m_localServer = nullptr;
    QMap<QLocalSocket *, QByteArray> m_clients;
    bool m_secondInstance = false;
    bool m_autostart = false;
    QTimer m_responseTimeout;
    DeviceManager *m_devices = nullptr;
    Window *m_mainWindow = nullptr;
    SystemTray *m_tray = nullptr;
};
