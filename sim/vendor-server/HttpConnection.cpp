/*
 * Serves one HTTP request per TCP socket: bytes pile up until the head and a Content-Length body
 * are complete, then requestReceived hands out the parsed request and the owner answers through
 * respond. Answers go out with Connection: close, the body streamed in chunks from memory or a
 * file and refilled on each bytesWritten. Faults can delay, withhold, or truncate the answer. The
 * object deletes itself once the socket disconnects.
 */
#include "HttpConnection.h"

#include <QTcpSocket>
#include <QTimer>

namespace {

constexpr qint64 kChunk = 256 * 1024;
// Bytes may queue in the socket up to this limit before pump stops and waits for bytesWritten, so
// a large file is never read in one go.
constexpr qint64 kHighWater = 1024 * 1024;

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 206: return "Partial Content";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 416: return "Range Not Satisfiable";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

} // namespace

HttpConnection::HttpConnection(QTcpSocket *socket, QObject *parent)
    : QObject(parent)
    , m_socket(socket)
{
    // Reparenting ties the socket's lifetime to this connection.
    socket->setParent(this);
    connect(socket, &QTcpSocket::readyRead, this, &HttpConnection::readRequest);
    connect(socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    connect(socket, &QTcpSocket::bytesWritten, this, &HttpConnection::pump);
}

void HttpConnection::readRequest()
{
    m_buffer.append(m_socket->readAll());
    // After a full request, later bytes are still buffered but ignored.
    if (m_received)
        return;
    // A negative m_bodyExpected marks the head as not yet parsed; a successful parseHead leaves it
    // at zero or more.
    if (m_bodyExpected < 0) {
        const int headEnd = m_buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        if (!parseHead(headEnd)) {
            m_received = true;
            HttpResponse bad;
            bad.status = 400;
            bad.body = "bad request";
            respond(bad, Faults());
            return;
        }
        // Drops the head plus the 4-byte blank line, e.g. a head ending at index 120 removes 124
        // bytes, so the buffer starts at the body.
        m_buffer.remove(0, headEnd + 4);
    }
    if (m_buffer.size() < m_bodyExpected)
        return;
    // Bytes beyond Content-Length are dropped.
    m_request.body = m_buffer.left(static_cast<int>(m_bodyExpected));
    m_received = true;
    emit requestReceived(this, m_request);
}

bool HttpConnection::parseHead(int headEnd)
{
    // Each line is trimmed, so both CRLF and bare LF heads parse.
    const QList<QByteArray> lines = m_buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() < 3)
        return false;
    m_request.method = requestLine.at(0);
    const QByteArray target = requestLine.at(1);
    m_request.target = target;
    const int question = target.indexOf('?');
    // The path is percent-decoded while the query stays raw.
    m_request.path = QString::fromUtf8(QByteArray::fromPercentEncoding(question < 0 ? target : target.left(question)));
    m_request.rawQuery = question < 0 ? QByteArray() : target.mid(question + 1);
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const int colon = line.indexOf(':');
        if (colon > 0)
            m_request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    bool ok = true;
    const QByteArray length = m_request.header("Content-Length");
    // No Content-Length means no body; a non-numeric or negative value makes the caller answer
    // 400.
    m_bodyExpected = length.isEmpty() ? 0 : length.toLongLong(&ok);
    return ok && m_bodyExpected >= 0;
}

void HttpConnection::respond(const HttpResponse &response, const Faults &faults)
{
    m_response = response;
    m_faults = faults;
    if (faults.stallMs == 0 && faults.cutAfter < 0)
        return; // never answers; the client has to give up
    // The stall delays sending only without a cut; with cutAfter set, sending starts now and the
    // stall instead holds the socket open after the cut.
    if (faults.stallMs > 0 && faults.cutAfter < 0)
        QTimer::singleShot(faults.stallMs, this, &HttpConnection::startSending);
    else
        startSending();
}

void HttpConnection::startSending()
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(m_response.status) + ' ' + reasonPhrase(m_response.status) + "\r\n";
    for (const auto &h : m_response.headers)
        head += h.first + ": " + h.second + "\r\n";
    // The full body length is always advertised, even for headOnly or a cut, so a cut client sees
    // a short body.
    head += "Content-Length: " + QByteArray::number(m_response.bodyLength()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    m_socket->write(head);

    m_bodyLeft = m_response.headOnly ? 0 : m_response.bodyLength();
    // Example: a 1000-byte body with cutAfter 300 sends 300 bytes.
    if (m_faults.cutAfter >= 0 && m_faults.cutAfter < m_bodyLeft) {
        m_bodyLeft = m_faults.cutAfter;
        // Cut with a stall: the connection stays open and silent after the cut.
        m_holdOpen = m_faults.stallMs >= 0;
    }
    if (!m_response.filePath.isEmpty() && m_bodyLeft > 0) {
        m_file.setFileName(m_response.filePath);
        // Fails after the head is already out, so the client sees a broken response.
        if (!m_file.open(QIODevice::ReadOnly) || !m_file.seek(m_response.fileOffset)) {
            m_socket->abort();
            return;
        }
    }
    m_sending = true;
    pump();
}

void HttpConnection::pump()
{
    if (!m_sending)
        return;
    // Stops at 1 MiB queued; bytesWritten calls pump again to continue.
    while (m_bodyLeft > 0 && m_socket->bytesToWrite() < kHighWater) {
        QByteArray chunk;
        if (m_file.isOpen()) {
            chunk = m_file.read(qMin(kChunk, m_bodyLeft));
            // A file shorter than the advertised length aborts the connection.
            if (chunk.isEmpty()) {
                m_socket->abort();
                return;
            }
        } else {
            chunk = m_response.body.mid(static_cast<int>(m_bodySent), static_cast<int>(qMin(kChunk, m_bodyLeft)));
        }
        m_bodyLeft -= chunk.size();
        m_bodySent += chunk.size();
        m_socket->write(chunk);
    }
    // Disconnects only once every byte has left the socket; until then the next bytesWritten
    // re-checks this.
    if (m_bodyLeft == 0 && !m_holdOpen && m_socket->bytesToWrite() == 0)
        m_socket->disconnectFromHost();
}
