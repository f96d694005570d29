#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class DevToolsClient;

// Runs the real Velclient in a temporary application directory and drives its page through the
// DevTools endpoint. One object per program run; see README.md beside this file.
class E2eApp
{
public:
    struct Answer {
        bool answered = false; // false: no answer within the wait
        bool ok = false;
        int code = 0;
        QString text;
        QString summary() const; // "ok:TEXT", "fail:CODE:TEXT" or "none"
    };

    E2eApp();
    ~E2eApp();

    QString dir() const { return m_dir.path(); }
    QString filePath(const QString &relative) const { return m_dir.filePath(relative); }
    void writeFile(const QString &relative, const QByteArray &bytes) const;
    QByteArray readFile(const QString &relative) const;
    // Replaces view/index.html with the harness's test page (records every page event).
    void useTestPage();
    // Environment of the program (set before start()).
    QProcessEnvironment &environment() { return m_env; }

    // Starts the program and waits until its page has loaded and its bridge is up.
    bool start(const QStringList &arguments = {}, int timeoutMs = 30000);
    // Starts the program without waiting for a page (for runs that are expected to end by themselves).
    void startDetached(const QStringList &arguments = {});
    bool waitForExit(int timeoutMs, int *exitCode = nullptr);
    // Ends the program (SIGTERM, then SIGKILL) and returns its exit code.
    int stop();
    void kill9();
    QProcess &process() { return m_process; }
    qint64 pid() const { return m_process.processId(); }

    // Evaluates JavaScript in the main page; promises are awaited. Null on error.
    QJsonValue eval(const QString &script, int timeoutMs = 10000);
    // Loads an address in the main view as the program itself would (not as a page's script),
    // and waits until the view shows something else than before.
    bool navigate(const QString &url, int timeoutMs = 15000);
    // Any DevTools method on the main page ("Page.captureScreenshot", "Log.enable"); its result
    // object, empty on error or time-out.
    QJsonObject devtools(const QString &method, const QJsonObject &params = {}, int timeoutMs = 10000);
    // The parameters of the DevTools events of that method the page sent so far (enable their
    // domain first), oldest first.
    QJsonArray devtoolsEvents(const QString &method) const;
    // Connects again to the main page (after its render process was replaced).
    bool reconnect(int timeoutMs = 20000) { return connectDevTools(timeoutMs); }
    // Shows view/<address> ("device/VK870/index.html#tab=macros") in the main window, loading it
    // afresh also when only the hash differs, and waits until it has loaded and its bridge is up.
    bool openPage(const QString &address, int timeoutMs = 15000);
    // Sends one bridge request from the page and waits for its answer.
    Answer query(const QString &request, int waitMs = 5000);
    // The same in another page, the first whose address contains `urlPart` (a pop-up view, say).
    QJsonValue evalIn(const QString &urlPart, const QString &script, int timeoutMs = 10000);
    Answer queryIn(const QString &urlPart, const QString &request, int waitMs = 5000);
    // Page events recorded by the test page (or installRecorder) under this name, oldest first.
    QJsonArray events(const QString &name);
    // Waits until at least `count` events of that name were recorded; returns them.
    QJsonArray waitForEvents(const QString &name, int count = 1, int timeoutMs = 10000);
    // Registers recorders for every page event in the current page (for the shipped view).
    void installRecorder();

    QString log() const; // app.log
    bool waitForLog(const QString &text, int timeoutMs = 10000) const;
    QStringList pageTargets(); // URLs of the DevTools page targets

    // The main window's frame on the X display ("Velmora Hub"), as xdotool sees it.
    static QRect mainWindowGeometry();
    // Waits, keeping the event loop running, until the condition holds.
    static bool waitUntil(const std::function<bool()> &condition, int timeoutMs);

private:
    bool connectDevTools(int timeoutMs);
    // The DevTools socket of the first page whose address contains `urlPart`; empty when none.
    QString pageSocketUrl(const QString &urlPart);
    // A shell script at `program` that appends `record` (shell words) to `recordFile`.
    void writeRecorder(const QString &program, const QByteArray &record, const QString &recordFile) const;

    QTemporaryDir m_dir;
    QProcessEnvironment m_env;
    QProcess m_process;
    int m_port = 0;
    std::unique_ptr<DevToolsClient> m_devtools;
};
