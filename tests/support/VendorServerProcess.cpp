/*
 * Runs the vendor-server binary named at build time as a child process, learns its port from what
 * it prints, and reads back the request log it writes into a temporary directory. start must
 * succeed before baseUrl and url give a usable address, since the port stays 0 otherwise. stop,
 * which the destructor also calls, kills the process.
 */
#include "VendorServerProcess.h"

#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>

#ifndef VELMORA_VENDOR_SERVER
#error "VELMORA_VENDOR_SERVER must name the vendor-server binary"
#endif

VendorServerProcess::~VendorServerProcess()
{
    stop();
}

bool VendorServerProcess::start(const QStringList &arguments)
{
    m_process.setProgram(QStringLiteral(VELMORA_VENDOR_SERVER));
    // With --port 0 the server prints the port it got; the request log goes to requests.jsonl in
    // the temporary directory, and the caller's arguments follow.
    m_process.setArguments(QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--log"),
                                       m_dir.filePath(QStringLiteral("requests.jsonl"))}
                           + arguments);
    // Standard error goes to the test's own error output, which leaves standard output for the
    // port line.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
    if (!m_process.waitForStarted(5000))
        return false;
    static const QRegularExpression portLine(QStringLiteral("listening on port (\\d+)"));
    QByteArray printed;
    // Reads until a line break appears or five seconds pass without output; "listening on port
    // 50123\n" gives port 50123, and anything else leaves 0, so start returns false.
    while (!printed.contains('\n') && m_process.waitForReadyRead(5000))
        printed += m_process.readAllStandardOutput();
    const QRegularExpressionMatch match = portLine.match(QString::fromLatin1(printed));
    m_port = match.hasMatch() ? match.captured(1).toInt() : 0;
    return m_port > 0;
}

void VendorServerProcess::stop()
{
    // Returning early when nothing runs makes a second call harmless, such as an explicit stop
    // followed by the destructor's.
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(5000);
}

QList<QJsonObject> VendorServerProcess::requests() const
{
    QList<QJsonObject> result;
    QFile file(m_dir.filePath(QStringLiteral("requests.jsonl")));
    if (!file.open(QIODevice::ReadOnly))
        return result;
    // The log holds one JSON object per line; blank lines, such as the one after the final line
    // break, are skipped.
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (!line.trimmed().isEmpty())
            result.append(QJsonDocument::fromJson(line).object());
    }
    return result;
}
