#pragma once

#include "Faults.h"
#include "HttpMessage.h"

#include <QFile>
#include <QObject>

class QTcpSocket;

// One client connection: reads one request, writes one response (with the faults asked for),
// then closes. File bodies are streamed so large files never sit in memory.
class HttpConnection : public QObject
{
    Q_OBJECT
public:
    explicit HttpConnection(QTcpSocket *socket, QObject *parent = nullptr);

    void respond(const HttpResponse &response, const Faults &faults);

signals:
    void requestReceived(HttpConnection *connection, const HttpRequest &request);

private:
    void readRequest();
    bool parseHead(int headEnd);
    void startSending();
    void pump();

    QTcpSocket *m_socket;
    QByteArray m_buffer;
    HttpRequest m_request;
    qint64 m_bodyExpected = -1; // -1: head not parsed yet
    bool m_received = false;

    HttpResponse m_response;
    Faults m_faults;
    QFile m_file;
    qint64 m_bodyLeft = 0; // bytes of the body still to send (after any cut)
    qint64 m_bodySent = 0;
    bool m_holdOpen = false;
    bool m_sending = false;
};
