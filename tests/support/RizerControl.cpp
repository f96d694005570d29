/*
 * Sends one command line over a local socket and blocks until an answer ending in a line break
 * arrives, or until a read waits five seconds without data.
 */
#include "RizerControl.h"

#include <QLocalSocket>

QString rizerControl(const QString &socketPath, const QString &line)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(2000))
        return QStringLiteral("no simulator");
    socket.write(line.toUtf8() + '\n');
    socket.waitForBytesWritten(2000);
    QByteArray answer;
    while (!answer.endsWith('\n') && socket.waitForReadyRead(5000))
        answer += socket.readAll();
    // trimmed() drops the line break, so "ok 1\n" returns "ok 1"; when nothing was read the result
    // is empty.
    return QString::fromUtf8(answer).trimmed();
}
