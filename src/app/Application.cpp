/*
 * Keeps a single running client per user through a named local socket. Starting up, it first
 * connects to that name: if an instance answers, it sends the show command and quits once the
 * reply arrives or the timeout fires. If nothing answers, an instance lock tells a dead name from
 * an instance that is still starting, and the process then either retries or listens on the name
 * itself and starts the client services. While running, it reads commands from later instances,
 * raises the main window on "show" and answers each command with its process id. s_instance makes
 * a second Application in the same process quit during init.
 */
#include "app/Application.h"

#include "app/BreakpadQt.h"
#include "app/ClientServices.h"
#include "app/InstanceProtocol.h"
#include "app/UserAppDirectory.h"
#include "common/AppDirectory.h"
#include "common/GlobalState.h"
#include "common/Log.h"
#include "window/Window.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextCodec>

namespace {
#define APP_LOG(text) VLOG("application", text)
} // namespace

Application *Application::s_instance = nullptr;

Application::Application(int &argc, char **argv, ClientHandler &browser)
    : PsApplication(argc, argv), m_browser(browser),
      m_serverName(QString::fromLatin1(InstanceProtocol::kServerName)), m_instanceLock(m_serverName)
{
    for (int i = 0; i < argc; ++i) {
        // The flag is kept for services.start and is also recorded in the global state.
        if (qstrcmp(argv[i], "-autostart") == 0) {
            m_autostart = true;
            GlobalState::setAutostart(true);
        }
    }
    m_localSocket = new QLocalSocket(this);
    m_localServer = new QLocalServer(this);
    // One single-shot timer bounds both the wait for a reply to the show command and the wait for
    // a starting instance to begin listening.
    m_responseTimeout.setSingleShot(true);
    m_responseTimeout.setInterval(kResponseTimeoutMs);
}

Application::~Application()
{
    m_localSocket->close();
    for (QLocalSocket *client : m_clients.keys())
        delete client;
    m_clients.clear();
    // The services, and with them the main window, go before s_instance is cleared.
    m_services.reset();
    if (s_instance == this)
        s_instance = nullptr;
}

Window *Application::mainWindow() const
{
    return m_services ? m_services->mainWindow() : nullptr;
}

void Application::init()
{
    const QString programDirectory = QCoreApplication::applicationDirPath();
    const UserAppDirectory::Choice directory = UserAppDirectory::choose(programDirectory);
    AppDirectory::set(directory.application, programDirectory);
    // An installed client's log lies beside the user's settings, not wherever it was started.
    if (directory.application != programDirectory)
        Log::setFilePath(AppDirectory::filePath(QStringLiteral("app.log")));
    if (!directory.logLine.isEmpty())
        APP_LOG(directory.logLine);
    // Closing the last window does not quit. Quitting goes through GlobalState::guardedQuit.
    setQuitOnLastWindowClosed(false);
    // Desktops match windows and tray items to the installed desktop entry by this name.
    setDesktopFileName(QStringLiteral("com.velmora.Client"));

    QFile styleSheet(QStringLiteral(":/qss/main"));
    if (styleSheet.open(QIODevice::ReadOnly))
        setStyleSheet(QString::fromUtf8(styleSheet.readAll()));

    BreakpadQt::instance()->installHandler(AppDirectory::path());

    // A second Application in the same process quits without connecting or listening.
    if (s_instance) {
        APP_LOG(QStringLiteral("Application Error:another Application was creadted,terminating.."));
        GlobalState::guardedQuit();
        return;
    }
    s_instance = this;

    connect(m_localSocket, &QLocalSocket::connected, this, &Application::socketConnected);
    connect(m_localSocket, &QLocalSocket::disconnected, this, &Application::socketDisconnected);
    connect(m_localSocket, &QLocalSocket::errorOccurred, this, &Application::socketError);
    connect(m_localSocket, &QLocalSocket::bytesWritten, this, &Application::socketWritten);
    connect(m_localSocket, &QLocalSocket::readyRead, this, &Application::socketReading);
    connect(m_localServer, &QLocalServer::newConnection, this, &Application::newInstanceConnected);
    connect(&m_responseTimeout, &QTimer::timeout, this, [this] {
        APP_LOG(QStringLiteral("Application Error: running instance did not answer in time, quiting.."));
        GlobalState::guardedQuit();
    });

    APP_LOG(QStringLiteral("Application Info: connecting local socket to %1..").arg(m_serverName));
    // The outcome arrives by signal: connected means another instance is running, and an error
    // leads to the lock check in socketError.
    m_localSocket->connectToServer(m_serverName, QIODevice::ReadWrite);
}

void Application::startApp()
{
    m_services = std::make_unique<ClientServices>(m_browser);
    m_services->start(m_autostart);
    APP_LOG(QStringLiteral("mainwindow show!"));
}

void Application::socketConnected()
{
    APP_LOG(QStringLiteral("Application Info: socket connected, this is not the first application "
                           "instance, sending show command.."));
    // From here on, errors and disconnects quit this process instead of starting the client.
    m_secondInstance = true;
    const QString command = InstanceProtocol::showCommand();
    APP_LOG(QStringLiteral("Application Info: writing commands %1").arg(command));
    m_localSocket->write(command.toLocal8Bit());
    // The running instance's reply must now arrive within kResponseTimeoutMs.
    m_responseTimeout.start();
}

void Application::socketError(QLocalSocket::LocalSocketError error)
{
    if (m_secondInstance) {
        // Once connected, an error means the running instance cannot be told, so this process
        // quits without starting.
        APP_LOG(QStringLiteral("Application Error: could not write show command, error %1, quiting..")
                    .arg(int(error)));
        GlobalState::guardedQuit();
        return;
    }
    m_localSocket->close();
    // An acquired lock means any name still present is stale. A lock held by another process means
    // an instance is starting. Any other state starts without removing the name.
    const InstanceLock::State lock = m_instanceLock.tryAcquire();
    if (lock == InstanceLock::State::HeldByOther) {
        // The running instance is still starting and not listening yet: ask again shortly.
        if (!m_responseTimeout.isActive()) {
            APP_LOG(QStringLiteral("Application Info: another instance is starting, waiting for it.."));
            // The timer starts only on the first retry, so all retries together are bounded by one
            // kResponseTimeoutMs, not renewed each kConnectRetryMs.
            m_responseTimeout.start();
        }
        QTimer::singleShot(kConnectRetryMs, this, [this] {
            // No retry is made once quitting has begun.
            if (!GlobalState::quitting())
                m_localSocket->connectToServer(m_serverName, QIODevice::ReadWrite);
        });
        return;
    }
    // This stops a timeout left running by earlier retries, which would otherwise quit the newly
    // started client.
    m_responseTimeout.stop();
    if (error == QLocalSocket::ServerNotFoundError)
        APP_LOG(QStringLiteral("Application Info: this is the only instance of Velmora, starting server and app.."));
    else
        APP_LOG(QStringLiteral("Application Info: socket connect error %1, starting server and app..")
                    .arg(int(error)));
    startServerAndApp(lock == InstanceLock::State::Acquired);
}

void Application::startServerAndApp(bool holdingLock)
{
    // Holding the lock, nobody else listens on the name: a name left there was a dead instance's.
    if (holdingLock)
        QLocalServer::removeServer(m_serverName);
    if (!m_localServer->listen(m_serverName)) {
        // A temporary folder that cannot hold the name (too long a path, not a folder, something
        // else at the name) must not keep the client from starting.
        Log::write(Log::Severity::Warning, "application", __LINE__,
                   QStringLiteral("Application Error: failed to start listening to %1 server, error %2; "
                                  "starting without the single-instance guard")
                       .arg(m_serverName)
                       .arg(int(m_localServer->serverError())));
    }
    // The client starts whether or not listening succeeded.
    startApp();
}

void Application::socketDisconnected()
{
    // Disconnects before a successful connection are ignored, since the retry path handles those.
    if (!m_secondInstance)
        return;
    APP_LOG(QStringLiteral("Application Error: socket disconnected before command response received, quiting.."));
    GlobalState::guardedQuit();
}

void Application::socketWritten(qint64)
{
    if (m_localSocket->state() != QLocalSocket::ConnectedState) {
        APP_LOG(QStringLiteral("Application Error: socket is not connected %1").arg(int(m_localSocket->state())));
        return;
    }
    if (m_localSocket->bytesToWrite() == 0)
        APP_LOG(QStringLiteral("Application Info: show command written, waiting response.."));
}

void Application::socketReading()
{
    if (m_localSocket->state() != QLocalSocket::ConnectedState) {
        APP_LOG(QStringLiteral("Application Error: socket is not connected %1").arg(int(m_localSocket->state())));
        return;
    }
    // The reply may arrive in pieces, so bytes accumulate until parseResponse reports a complete
    // reply.
    m_responseBuffer += QString::fromUtf8(m_localSocket->readAll());
    quint64 pid = 0;
    if (!InstanceProtocol::parseResponse(m_responseBuffer, &pid))
        return;
    m_responseTimeout.stop();
    // The running instance raises its own window on "show"; there is no other window to find.
    APP_LOG(QStringLiteral("Application Info: show command response received, pid = %1, activating and quiting..")
                .arg(pid));
    GlobalState::guardedQuit();
}

void Application::newInstanceConnected()
{
    APP_LOG(QStringLiteral("Application Info: new local socket connected"));
    QLocalSocket *client = m_localServer->nextPendingConnection();
    if (!client)
        return;
    // Each client gets its own buffer of bytes not yet forming a whole command.
    m_clients.insert(client, QByteArray());
    // Qt's own buffer stays within the bound too: what is not read yet waits in the socket.
    client->setReadBufferSize(InstanceProtocol::kMaxPendingBytes);
    connect(client, &QLocalSocket::readyRead, this, &Application::readClients);
    connect(client, &QLocalSocket::disconnected, this, &Application::removeClients);
}

void Application::readClients()
{
    // Every client is read on each pass, not only the one that signalled.
    for (auto it = m_clients.begin(); it != m_clients.end();) {
        QLocalSocket *client = it.key();
        // At most kMaxPendingBytes are taken per pass.
        it.value().append(client->read(InstanceProtocol::kMaxPendingBytes));
        if (it.value().isEmpty()) {
            ++it;
            continue;
        }
        // walk.consumed counts characters of the decoded text, so the leftover after complete
        // commands is re-encoded as the new buffer.
        const QString text = QString::fromLocal8Bit(it.value());
        const InstanceProtocol::Walk walk = InstanceProtocol::walk(text);
        for (const InstanceProtocol::Item &item : walk.items) {
            if (!item.isCommand) {
                APP_LOG(QStringLiteral("Application Error: unknown command %1 passed in local socket").arg(item.text));
                continue;
            }
            // The window is raised only once the services exist, but every command still gets a
            // reply carrying this process's id.
            if (item.text == QLatin1String("show") && mainWindow()) {
                Window *window = mainWindow();
                window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
                window->show();
                window->raise();
                window->activateWindow();
            }
            client->write(InstanceProtocol::response(QCoreApplication::applicationPid()).toUtf8());
        }
        it.value() = text.mid(walk.consumed).toLocal8Bit();
        // For example, a client that sends kMaxPendingBytes with no command end is dropped.
        if (it.value().size() >= InstanceProtocol::kMaxPendingBytes) {
            APP_LOG(QStringLiteral("Application Error: local client sent %1 bytes without a command end, dropping it")
                        .arg(it.value().size()));
            // Signals to this object are cut first, so removeClients never sees the socket after
            // it leaves the map. erase returns the next entry to continue the loop.
            client->disconnect(this);
            client->abort();
            client->deleteLater();
            it = m_clients.erase(it);
            continue;
        }
        // More may be waiting than one read takes; it is read on the next pass.
        if (client->bytesAvailable() > 0)
            QMetaObject::invokeMethod(this, &Application::readClients, Qt::QueuedConnection);
        ++it;
    }
}

void Application::removeClients()
{
    APP_LOG(QStringLiteral("Application Info: remove clients slot called, clients %1").arg(m_clients.size()));
    for (auto it = m_clients.begin(); it != m_clients.end();) {
        // Every client no longer connected is removed, not only the one that signalled.
        if (it.key()->state() != QLocalSocket::ConnectedState) {
            APP_LOG(QStringLiteral("Application Info: removing client"));
            it.key()->deleteLater();
            it = m_clients.erase(it);
        } else {
            ++it;
        }
    }
}

void Application::on_closeApp()
{
    // Closing the client goes through the same guarded quit as every other exit path.
    GlobalState::guardedQuit();
}
