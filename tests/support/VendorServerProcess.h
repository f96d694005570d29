#pragma once

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// The vendor-server binary (sim/vendor-server) as a child process on 127.0.0.1 with a free port, logging every
// request it receives so a test can check what the client sent.
class VendorServerProcess
{
public:
    VendorServerProcess() = default;
    ~VendorServerProcess();

    // Extra arguments: --files DIR, fault switches, -d description. False when it did not start.
    bool start(const QStringList &arguments);
    void stop();

    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    QString url(const QString &path) const { return baseUrl() + path; }
    // Every request so far, one JSON object each, in order.
    QList<QJsonObject> requests() const;

private:
    QProcess m_process;
    QTemporaryDir m_dir;
    int m_port = 0;
};
