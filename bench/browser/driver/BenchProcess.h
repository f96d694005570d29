#pragma once

#include <QJsonValue>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class DevToolsClient;

// One run of one program showing the benchmark page: started with a home of its own (TMPDIR, XDG
// folders, so caches start cold and instances never meet) and a DevTools endpoint, then driven
// through the page's Bench object.
class BenchProcess
{
public:
    BenchProcess();
    ~BenchProcess();

    // Starts the program in workDir; false when it does not start.
    bool start(const QString &program, const QStringList &arguments, const QString &workDir);
    // Waits until the page has loaded and its bridge answered once; false on time-out or exit.
    bool waitForBench(int timeoutMs);

    // Wall-clock times (ms since the epoch): just before the start, and the page's two marks.
    double startedAt() const { return m_startedAt; }
    double loadedAt() const { return m_loadedAt; }
    double bridgeReadyAt() const { return m_bridgeReadyAt; }

    qint64 pid() const { return m_process.processId(); }
    // Evaluates JavaScript in the page; promises are awaited. Null on error or time-out.
    QJsonValue eval(const QString &script, int timeoutMs);
    // SIGTERM, then SIGKILL; helper processes still left afterwards are killed by their ids.
    void stop();

private:
    QString pageSocketUrl();

    QTemporaryDir m_home;
    QProcess m_process;
    int m_port = 0;
    std::unique_ptr<DevToolsClient> m_devtools;
    double m_startedAt = 0;
    double m_loadedAt = 0;
    double m_bridgeReadyAt = 0;
};
