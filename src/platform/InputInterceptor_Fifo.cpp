#include "platform/InputInterceptor_Fifo.h"

#include <QFile>
#include <QList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

FifoInputInterceptor::FifoInputInterceptor(const QString &fifoPath) : m_path(fifoPath) {}

FifoInputInterceptor::~FifoInputInterceptor()
{
    for (int fd : {m_fifo, m_wake}) {
        if (fd >= 0)
            ::close(fd);
    }
}

bool FifoInputInterceptor::open(QString *error)
{
    const QByteArray path = QFile::encodeName(m_path);
    if (::mkfifo(path.constData(), 0600) < 0 && errno != EEXIST) {
        *error = QStringLiteral("%1: %2").arg(m_path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // Read and write, so the FIFO stays open between writers.
    m_fifo = ::open(path.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (m_fifo < 0) {
        *error = QStringLiteral("%1: %2").arg(m_path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    m_wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return true;
}

bool FifoInputInterceptor::receive(Stroke *stroke)
{
    while (m_pending.isEmpty()) {
        if (m_woken || !waitAndRead())
            return false;
    }
    *stroke = m_pending.takeFirst();
    return true;
}

bool FifoInputInterceptor::waitAndRead()
{
    pollfd fds[] = {{m_wake, POLLIN, 0}, {m_fifo, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0)
        return errno == EINTR;
    if (fds[0].revents)
        return false;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(m_fifo, buffer, sizeof(buffer))) > 0)
        m_buffer.append(buffer, int(got));
    int end = 0;
    while ((end = m_buffer.indexOf('\n')) >= 0) {
        Stroke stroke;
        if (parseLine(m_buffer.left(end), &stroke))
            m_pending.append(stroke);
        m_buffer.remove(0, end + 1);
    }
    return true;
}

void FifoInputInterceptor::send(const Stroke &stroke)
{
    QFile passed(m_path + QStringLiteral(".passed"));
    if (passed.open(QIODevice::Append))
        passed.write(lineFor(stroke));
}

void FifoInputInterceptor::wake()
{
    m_woken = true;
    const quint64 one = 1;
    if (m_wake >= 0 && ::write(m_wake, &one, sizeof(one)) < 0)
        return;
}

bool FifoInputInterceptor::parseLine(const QByteArray &line, Stroke *stroke)
{
    const QList<QByteArray> words = line.simplified().split(' ');
    if (words.size() < 3)
        return false;
    bool ok = false;
    Stroke result;
    result.hardwareId = QString::fromUtf8(words.at(1)).toUpper();
    if (words.at(0) == "mouse" && words.size() == 3) {
        result.kind = Stroke::Kind::Mouse;
        result.state = words.at(2).toUShort(&ok, 0);
        result.nativeValue = result.state;
    } else if (words.at(0) == "key" && (words.size() == 4 || (words.size() == 5 && words.at(4) == "e0"))) {
        result.kind = Stroke::Kind::Keyboard;
        result.code = words.at(2).toUShort(&ok, 0);
        const bool up = words.at(3) == "up";
        ok = ok && (up || words.at(3) == "down");
        result.state = quint16((up ? Stroke::KeyUp : 0) | (words.size() == 5 ? Stroke::KeyE0 : 0));
        result.nativeCode = result.code;
        result.nativeValue = up ? 0 : 1;
    }
    if (ok)
        *stroke = result;
    return ok;
}

QByteArray FifoInputInterceptor::lineFor(const Stroke &stroke)
{
    const QByteArray id = stroke.hardwareId.toUtf8();
    if (stroke.kind == Stroke::Kind::Mouse)
        return "mouse " + id + ' ' + QByteArray::number(stroke.state) + '\n';
    return "key " + id + ' ' + QByteArray::number(stroke.code) + ((stroke.state & Stroke::KeyUp) ? " up" : " down")
           + ((stroke.state & Stroke::KeyE0) ? " e0" : "") + '\n';
}
