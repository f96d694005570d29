/*
 * Runs one program in isolation and talks to its page over DevTools. start() points TMPDIR and the
 * XDG folders into a private temporary home and sets a fresh remote-debugging port. waitForBench()
 * polls that port's /json/list for the page target, opens a DevToolsClient on its socket, then
 * polls through eval() until the page's Bench marks are set. eval() returns null until
 * waitForBench() has opened the client. stop() drops the client, ends the program and then any
 * helpers recorded before it ended.
 */
#include "BenchProcess.h"

#include "DevToolsClient.h"
#include "E2eApp.h"
#include "ProcessMemory.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>

#include <signal.h>

namespace {

// The switches the program adds for itself; every program of the benchmark runs with them.
const char kChromiumFlags[] = "--disable-gpu --disable-background-networking --disable-component-update";

// Listening on port 0 lets the system pick an unused port; the server closes on return, leaving
// the number for the child's remote debugging.
int freePort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

} // namespace

BenchProcess::BenchProcess() = default;

BenchProcess::~BenchProcess()
{
    stop();
}

bool BenchProcess::start(const QString &program, const QStringList &arguments, const QString &workDir)
{
    // The subfolders are created before the environment names them, so the child finds them
    // present.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *sub : {"tmp", "config", "data", "cache"})
        QDir(m_home.path()).mkpath(QString::fromLatin1(sub));
    env.insert(QStringLiteral("TMPDIR"), m_home.filePath(QStringLiteral("tmp")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.filePath(QStringLiteral("tmp")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QString::fromLatin1(kChromiumFlags));
    // The child then chooses its own platform plugin instead of inheriting the driver's.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    m_port = freePort();
    env.insert(QStringLiteral("QTWEBENGINE_REMOTE_DEBUGGING"), QStringLiteral("127.0.0.1:%1").arg(m_port));

    m_process.setProcessEnvironment(env);
    m_process.setWorkingDirectory(workDir);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // Merged stdout and stderr go into the private home, so they vanish with it.
    m_process.setStandardOutputFile(m_home.filePath(QStringLiteral("output.txt")));
    // Taken just before start, so the load and bridge intervals include launching the process.
    m_startedAt = double(QDateTime::currentMSecsSinceEpoch());
    m_process.start(program, arguments);
    return m_process.waitForStarted(10000);
}

QString BenchProcess::pageSocketUrl()
{
    QNetworkAccessManager manager;
    QNetworkReply *reply =
        manager.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/json/list").arg(m_port))));
    // Waits up to 2 s; an unfinished reply yields an empty array, no target is found, and the
    // caller polls again.
    E2eApp::waitUntil([reply] { return reply->isFinished(); }, 2000);
    const QJsonArray targets = QJsonDocument::fromJson(reply->isFinished() ? reply->readAll() : QByteArray()).array();
    reply->abort();
    reply->deleteLater();
    for (const QJsonValue &target : targets) {
        const QJsonObject object = target.toObject();
        // Only the page target showing index.html counts; other targets on the endpoint are
        // skipped.
        if (object.value(QStringLiteral("type")).toString() == QLatin1String("page")
            && object.value(QStringLiteral("url")).toString().endsWith(QLatin1String("/index.html")))
            return object.value(QStringLiteral("webSocketDebuggerUrl")).toString();
    }
    return {};
}

bool BenchProcess::waitForBench(int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    auto running = [this] { return m_process.state() == QProcess::Running; };
    QString socketUrl;
    // The assignment inside the lambda keeps the last URL looked up; if the program exits first,
    // the loop stops with the URL still empty.
    E2eApp::waitUntil([&] { return !running() || !(socketUrl = pageSocketUrl()).isEmpty(); }, timeoutMs);
    if (socketUrl.isEmpty())
        return false;
    m_devtools = std::make_unique<DevToolsClient>();
    if (!m_devtools->open(QUrl(socketUrl), 5000))
        return false;
    QJsonArray marks;
    // Polls with whatever time the socket lookup left; the expression yields null until both marks
    // are set, so marks stays empty.
    E2eApp::waitUntil([&] {
        marks = eval(QStringLiteral("window.Bench && Bench.readyAt !== null && Bench.loadedAt !== null"
                                    " ? [Bench.loadedAt, Bench.readyAt] : null"), 2000).toArray();
        return !running() || !marks.isEmpty();
    }, timeoutMs - int(timer.elapsed()));
    // An exit or time-out leaves marks empty, which fails here.
    if (marks.size() != 2)
        return false;
    m_loadedAt = marks.at(0).toDouble();
    m_bridgeReadyAt = marks.at(1).toDouble();
    return true;
}

QJsonValue BenchProcess::eval(const QString &script, int timeoutMs)
{
    // Without an open client, as before waitForBench succeeds, the result is null.
    return m_devtools ? m_devtools->evaluate(script, timeoutMs) : QJsonValue();
}

void BenchProcess::stop()
{
    m_devtools.reset();
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Helpers are listed before the signal: once the browser ends, orphaned helpers get a new
    // parent and tree() would no longer reach them.
    const QList<qint64> helpers = ProcessMemory::tree(m_process.processId()).mid(1);
    ::kill(pid_t(m_process.processId()), SIGTERM);
    // SIGKILL only after 10 s without an exit.
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    // Helpers normally end with their browser; a straggler of this run must not skew the next.
    E2eApp::waitUntil([&] {
        for (qint64 helper : helpers) {
            if (QFile::exists(QStringLiteral("/proc/%1").arg(helper)))
                return false;
        }
        return true;
    }, 3000);
    // Only ids still present in /proc are killed.
    for (qint64 helper : helpers) {
        if (QFile::exists(QStringLiteral("/proc/%1").arg(helper)))
            ::kill(pid_t(helper), SIGKILL);
    }
}
