#pragma once

#include <QByteArray>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QTimer>

#include "app/InstanceLock.h"
#include "app/PsApplication.h"

#include <memory>

class ClientHandler;
class ClientServices;
class Window;

// The application object: the single-instance handshake, then start-up of everything else
// through the composition root (ClientServices), which it owns.
class Application : public PsApplication
{
    Q_OBJECT
public:
    Application(int &argc, char **argv, ClientHandler &browser);
    ~Application() override;

    void init();
    void startApp();

    bool isAutostart() const { return m_autostart; }
    Window *mainWindow() const;

    // How long a second instance waits for the running one before giving up.
    static constexpr int kResponseTimeoutMs = 5000;
    // How often it asks again while the running instance is still starting its server.
    static constexpr int kConnectRetryMs = 50;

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
    void startServerAndApp(bool holdingLock);

    static Application *s_instance;

    ClientHandler &m_browser;
    QString m_serverName;
    InstanceLock m_instanceLock;
    QLocalSocket *m_localSocket = nullptr;
    QString m_responseBuffer;
    QLocalServer *m_localServer = nullptr;
    QMap<QLocalSocket *, QByteArray> m_clients;
    bool m_secondInstance = false;
    bool m_autostart = false;
    QTimer m_responseTimeout;
    std::unique_ptr<ClientServices> m_services;
};
