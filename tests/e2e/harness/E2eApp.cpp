/*
 * Runs the program from a private copy of its application folder, with its temp, XDG and PATH
 * folders moved into that copy, and drives it through its DevTools endpoint. The constructor
 * prepares the folder and environment. start() or startDetached() launches the process on a fresh
 * debugging port, and connectDevTools() opens one DevToolsClient on the main page, which eval(),
 * navigate(), openPage(), query() and the event readers share. Bridge requests run as JavaScript
 * promises around cefQuery. waitUntil() polls conditions while keeping the Qt event loop turning,
 * so socket replies arrive meanwhile. stop() and kill9() drop the client before ending the
 * process.
 */
#include "E2eApp.h"

#include "DevToolsClient.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTcpServer>
#include <QThread>
#include <QTimer>

#include <signal.h>

namespace {

// Names the page-event recorders are registered for; each row is 24 bytes, enough for the longest
// name plus its terminator.
const char kEventNames[][24] = {"devicesChanged", "macroItem", "currentPropChanged", "navStateChanged",
                                "onDeviceData", "onBrowserMsg", "onSwitchVirtualDevice"};

// Each target path is `to` plus the source's path below `from`: copying "/app" to "/tmp/x" puts
// "/app/view/a.html" at "/tmp/x/view/a.html".
void copyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + source.mid(from.size());
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else
            QFile::copy(source, target);
    }
}

// Listens on port 0 of the loopback address so the system picks an unused port, and returns that
// number; the server closes on return, which leaves the port free for the program to bind.
int freePort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

// JSON-encoding a one-element array gives ["a\"b"], and dropping the first and last characters
// leaves the quoted, escaped JavaScript literal "a\"b".
QString jsString(const QString &text)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

// A promise of the answer to one bridge request: {ok, text}, {ok: false, code, text} or {none}.
QString queryScript(const QString &request, int waitMs)
{
    // The page's own timer resolves {none: true} after waitMs, so an unanswered request still ends
    // the promise. Either callback clears that timer. The request fills %1 as a quoted literal,
    // and the wait fills %2.
    return QStringLiteral(
        "new Promise(function (resolve) {"
        "  var timer = setTimeout(function () { resolve({none: true}); }, %2);"
        "  cefQuery({request: %1,"
        "    onSuccess: function (t) { clearTimeout(timer); resolve({ok: true, text: t}); },"
        "    onFailure: function (c, m) { clearTimeout(timer); resolve({ok: false, code: c, text: m}); }});"
        "})").arg(jsString(request)).arg(waitMs);
}

// An empty result (a failed or timed-out evaluation) and the {none} result both leave answered
// false; otherwise a missing code or text reads as 0 or an empty string.
E2eApp::Answer answerFrom(const QJsonObject &result)
{
    E2eApp::Answer answer;
    if (result.isEmpty() || result.value(QStringLiteral("none")).toBool())
        return answer;
    answer.answered = true;
    answer.ok = result.value(QStringLiteral("ok")).toBool();
    answer.code = result.value(QStringLiteral("code")).toInt();
    answer.text = result.value(QStringLiteral("text")).toString();
    return answer;
}

} // namespace

QString E2eApp::Answer::summary() const
{
    if (!answered)
        return QStringLiteral("none");
    // A failure with code 3 and text "bad" reads "fail:3:bad".
    return ok ? QStringLiteral("ok:") + text : QStringLiteral("fail:%1:%2").arg(code).arg(text);
}

E2eApp::E2eApp() : m_env(QProcessEnvironment::systemEnvironment())
{
    // The application folder is copied first, so the recorders written next replace any files of
    // the same name from the copy.
    copyTree(QStringLiteral(VELMORA_APP_DIR), m_dir.path());
    for (const char *sub : {"tmp", "config", "data", "cache", "bin"})
        QDir(m_dir.path()).mkpath(QString::fromLatin1(sub));
    // Stand-ins that append what the program asked of them to a file: the system browser (the
    // address) and the crash reporter (its argument count and the dump path, instead of a dialog).
    writeRecorder(QStringLiteral("bin/xdg-open"), "\"$1\"", QStringLiteral("opened-urls.txt"));
    writeRecorder(QStringLiteral("CrashReporter"), "\"$#:$1\"", QStringLiteral("crash-reports.txt"));

    // Pointing the temp, config, data, cache and runtime folders into the copy keeps the run's
    // files apart from the user's and from other runs. The copy's bin goes first on PATH, so its
    // recording xdg-open is found before the system one.
    m_env.insert(QStringLiteral("TMPDIR"), m_dir.filePath(QStringLiteral("tmp")));
    m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    m_env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
    m_env.insert(QStringLiteral("XDG_CACHE_HOME"), m_dir.filePath(QStringLiteral("cache")));
    m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.filePath(QStringLiteral("tmp")));
    m_env.insert(QStringLiteral("PATH"), m_dir.filePath(QStringLiteral("bin")) + QLatin1Char(':')
                                             + m_env.value(QStringLiteral("PATH")));
    m_env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    // Without QT_QPA_PLATFORM, the program chooses its platform itself instead of inheriting the
    // test runner's setting.
    m_env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    m_process.setWorkingDirectory(m_dir.path());
    // Standard output and error go together into output.txt inside the copy.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardOutputFile(m_dir.filePath(QStringLiteral("output.txt")));
}

// Destroying a harness whose program still runs ends it through stop(), so SIGTERM comes first.
E2eApp::~E2eApp()
{
    if (m_process.state() != QProcess::NotRunning)
        stop();
}

// For xdg-open the script is `echo "$1" >> "<dir>/opened-urls.txt"`, so each call appends its
// first argument. For CrashReporter, the record "$#:$1" appends the argument count, a colon and
// the first argument. The file gets owner read, write and execute permissions only.
void E2eApp::writeRecorder(const QString &program, const QByteArray &record, const QString &recordFile) const
{
    const QString path = m_dir.filePath(program);
    QFile::remove(path);
    writeFile(program, "#!/bin/sh\necho " + record + " >> \"" + m_dir.filePath(recordFile).toUtf8() + "\"\n");
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void E2eApp::writeFile(const QString &relative, const QByteArray &bytes) const
{
    const QString path = m_dir.filePath(relative);
    // Missing parent folders are created first, and an existing file is truncated.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

QByteArray E2eApp::readFile(const QString &relative) const
{
    QFile file(m_dir.filePath(relative));
    // A missing or unreadable file reads as an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QFile::copy does not overwrite an existing file, so each page file is first removed from view/
// and then copied.
void E2eApp::useTestPage()
{
    QDir pages(QStringLiteral(VELMORA_E2E_PAGE_DIR));
    for (const QString &name : pages.entryList(QDir::Files)) {
        QFile::remove(m_dir.filePath(QStringLiteral("view/") + name));
        QFile::copy(pages.filePath(name), m_dir.filePath(QStringLiteral("view/") + name));
    }
}

void E2eApp::startDetached(const QStringList &arguments)
{
    m_port = freePort();
    m_env.insert(QStringLiteral("QTWEBENGINE_REMOTE_DEBUGGING"), QStringLiteral("127.0.0.1:%1").arg(m_port));
    m_process.setProcessEnvironment(m_env);
    m_process.start(m_dir.filePath(QStringLiteral("Velclient")), arguments);
    m_process.waitForStarted(10000);
}

bool E2eApp::start(const QStringList &arguments, int timeoutMs)
{
    startDetached(arguments);
    // False when the process is not running after up to 10 s of waiting for it to start.
    if (m_process.state() != QProcess::Running)
        return false;
    return connectDevTools(timeoutMs);
}

bool E2eApp::connectDevTools(int timeoutMs)
{
    // One client per page: let an earlier connection go first.
    m_devtools.reset();
    QElapsedTimer timer;
    timer.start();
    QString socketUrl;
    // Polls the target list about every 200 ms until a page whose address contains index.html
    // appears, and gives up early once the process has ended.
    while (timer.elapsed() < timeoutMs && m_process.state() == QProcess::Running) {
        socketUrl = pageSocketUrl(QStringLiteral("index.html"));
        if (!socketUrl.isEmpty())
            break;
        // A condition that never holds turns waitUntil into a 200 ms pause that keeps the event
        // loop running.
        waitUntil([] { return false; }, 200);
    }
    if (socketUrl.isEmpty())
        return false;
    m_devtools = std::make_unique<DevToolsClient>();
    if (!m_devtools->open(QUrl(socketUrl), 5000))
        return false;
    // Only the time left of timeoutMs is granted here; when it is already spent, waitUntil still
    // checks the condition once.
    return waitUntil([this] {
        return eval(QStringLiteral("document.readyState === 'complete' && typeof cefQuery === 'function'"), 2000)
            .toBool();
    }, timeoutMs - int(timer.elapsed()));
}

bool E2eApp::waitForExit(int timeoutMs, int *exitCode)
{
    const bool ended = waitUntil([this] { return m_process.state() == QProcess::NotRunning; }, timeoutMs);
    if (ended && exitCode)
        *exitCode = m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    return ended;
}

int E2eApp::stop()
{
    m_devtools.reset();
    // A process that has already ended yields its last exit code without being signalled.
    if (m_process.state() == QProcess::NotRunning)
        return m_process.exitCode();
    ::kill(pid_t(m_process.processId()), SIGTERM);
    // SIGTERM gets 10 s to end the program; after that, SIGKILL and up to 5 s more of waiting.
    if (!waitForExit(10000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

void E2eApp::kill9()
{
    m_devtools.reset();
    // SIGKILL with no grace period; the DevTools client is dropped first, as in stop().
    m_process.kill();
    m_process.waitForFinished(5000);
}

QJsonValue E2eApp::eval(const QString &script, int timeoutMs)
{
    // Null also when no client is connected.
    return m_devtools ? m_devtools->evaluate(script, timeoutMs) : QJsonValue();
}

bool E2eApp::navigate(const QString &url, int timeoutMs)
{
    if (!m_devtools)
        return false;
    // The address before navigating is the reference point; the wait ends once the page is
    // complete and reports a different address.
    const QString before = eval(QStringLiteral("location.href")).toString();
    m_devtools->call(QStringLiteral("Page.navigate"), QJsonObject{{QStringLiteral("url"), url}}, timeoutMs);
    return waitUntil([&] {
        // The expression yields false while loading and the address string once complete, so
        // isString() tells loading from loaded.
        const QJsonValue now = eval(QStringLiteral("document.readyState === 'complete' && location.href"), 2000);
        return now.isString() && now.toString() != before;
    }, timeoutMs);
}

QJsonObject E2eApp::devtools(const QString &method, const QJsonObject &params, int timeoutMs)
{
    if (!m_devtools)
        return {};
    const QJsonObject response = m_devtools->call(method, params, timeoutMs);
    // A DevTools error response maps to an empty object, the same as a time-out; otherwise the
    // "result" member is returned.
    return response.contains(QStringLiteral("error")) ? QJsonObject() : response.value(QStringLiteral("result")).toObject();
}

QJsonArray E2eApp::devtoolsEvents(const QString &method) const
{
    return m_devtools ? m_devtools->events(method) : QJsonArray();
}

bool E2eApp::openPage(const QString &address, int timeoutMs)
{
    // A marker on the old document tells it apart from the new one.
    const QString viewFolder = QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("view")) + QLatin1Char('/')).toString();
    // Changing only the hash would not load the document again, so when the path is the same, the
    // page is reloaded after the hash is set.
    const QString script = QStringLiteral(
        "(function () {"
        "  var target = new URL(%1, %2);"
        "  window.__leaving = true;"
        "  if (target.pathname === location.pathname) { location.hash = target.hash; location.reload(); }"
        "  else location.href = target.href;"
        "  return true;"
        "})()").arg(jsString(address), jsString(viewFolder));
    if (!eval(script).toBool())
        return false;
    // The new document lacks __leaving, so the wait ends only once the replacement page has loaded
    // and its cefQuery exists, not while the old page still answers.
    return waitUntil([this] {
        return eval(QStringLiteral("!window.__leaving && document.readyState === 'complete' && typeof cefQuery === 'function'"),
                    2000).toBool();
    }, timeoutMs);
}

E2eApp::Answer E2eApp::query(const QString &request, int waitMs)
{
    // The evaluation gets 5 s more than waitMs, so the page's own timer, not the DevTools
    // time-out, decides an unanswered request.
    return answerFrom(eval(queryScript(request, waitMs), waitMs + 5000).toObject());
}

QString E2eApp::pageSocketUrl(const QString &urlPart)
{
    // Each call fetches the endpoint's target list afresh; the first target whose URL contains
    // urlPart is used.
    for (const DevToolsClient::Target &target : DevToolsClient::pageTargets(QStringLiteral("127.0.0.1:%1").arg(m_port))) {
        if (target.url.contains(urlPart))
            return target.socketUrl;
    }
    return QString();
}

QJsonValue E2eApp::evalIn(const QString &urlPart, const QString &script, int timeoutMs)
{
    const QString socketUrl = pageSocketUrl(urlPart);
    // A separate client for the other page lives only for this call and closes when it leaves
    // scope; the main page's connection stays as it was.
    DevToolsClient page;
    if (socketUrl.isEmpty() || !page.open(QUrl(socketUrl), 5000))
        return QJsonValue();
    return page.evaluate(script, timeoutMs);
}

E2eApp::Answer E2eApp::queryIn(const QString &urlPart, const QString &request, int waitMs)
{
    return answerFrom(evalIn(urlPart, queryScript(request, waitMs), waitMs + 5000).toObject());
}

QJsonArray E2eApp::events(const QString &name)
{
    // An unknown name, or a page without the recorder, gives an empty array.
    return eval(QStringLiteral("(window.__events && window.__events[%1]) || []").arg(jsString(name))).toArray();
}

QJsonArray E2eApp::waitForEvents(const QString &name, int count, int timeoutMs)
{
    QJsonArray found;
    waitUntil([&] {
        found = events(name);
        return found.size() >= count;
    }, timeoutMs);
    // Returns what the last poll saw, which may hold fewer than count events on a time-out.
    return found;
}

void E2eApp::installRecorder()
{
    // Creating window.__events only when it is missing keeps events already recorded. Each of the
    // seven names gets a callback that pushes its argument under that name, and the trailing true
    // gives the evaluation a value.
    QString script = QStringLiteral("window.__events = window.__events || {};");
    for (const char *name : kEventNames)
        script += QStringLiteral("setMessageCallback('%1', function (a) {"
                                 " (window.__events['%1'] = window.__events['%1'] || []).push(a); });")
                      .arg(QLatin1String(name));
    eval(script + QStringLiteral("true"));
}

QString E2eApp::log() const
{
    return QString::fromUtf8(readFile(QStringLiteral("app.log")));
}

bool E2eApp::waitForLog(const QString &text, int timeoutMs) const
{
    return waitUntil([&] { return log().contains(text); }, timeoutMs);
}

QStringList E2eApp::pageTargets()
{
    QStringList urls;
    for (const DevToolsClient::Target &target : DevToolsClient::pageTargets(QStringLiteral("127.0.0.1:%1").arg(m_port)))
        urls.append(target.url);
    return urls;
}

QRect E2eApp::mainWindowGeometry()
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--name"),
                                              QStringLiteral("^Velmora Hub$"), QStringLiteral("getwindowgeometry"),
                                              QStringLiteral("--shell")});
    xdotool.waitForFinished(5000);
    const QString out = QString::fromUtf8(xdotool.readAllStandardOutput());
    // xdotool's --shell output holds lines such as X=10 and WIDTH=800. Each key is read with its
    // own pattern, negative positions are accepted, and a missing key reads as 0.
    auto value = [&](const char *key) {
        const QRegularExpression re(QStringLiteral("%1=(-?\\d+)").arg(QLatin1String(key)));
        return re.match(out).captured(1).toInt();
    };
    return QRect(value("X"), value("Y"), value("WIDTH"), value("HEIGHT"));
}

// The condition is checked before the time-out, so it runs at least once even when timeoutMs is
// zero or negative. Between checks, a nested event loop runs for 20 ms so sockets and timers are
// served.
bool E2eApp::waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (true) {
        if (condition())
            return true;
        if (timer.elapsed() >= timeoutMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
}
