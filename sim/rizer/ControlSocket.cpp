/*
 * A Unix-domain stream listener for one command per connection: listen binds the path after
 * removing a stale file, accept reads one line, and reply sends the answer and closes the client.
 * The destructor closes the socket and removes its path.
 */
#include "ControlSocket.h"

#include <QFile>

#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

ControlSocket::~ControlSocket()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        ::unlink(m_path.constData());
    }
}

bool ControlSocket::listen(const QString &path, QString *error)
{
    m_path = QFile::encodeName(path);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // sun_path must also hold a terminating zero, which the zeroed address supplies, so a path
    // exactly as long as the field is refused.
    if (m_path.size() >= static_cast<int>(sizeof(address.sun_path))) {
        *error = QStringLiteral("socket path too long: %1").arg(path);
        return false;
    }
    memcpy(address.sun_path, m_path.constData(), static_cast<size_t>(m_path.size()));
    m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ::unlink(m_path.constData()); // a socket left behind by an earlier run
    if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0
        || ::listen(m_fd, 8) != 0) {
        *error = QStringLiteral("cannot listen on %1: %2").arg(path, QString::fromLocal8Bit(strerror(errno)));
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        return false;
    }
    return true;
}

int ControlSocket::accept(QByteArray *line)
{
    const int client = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0)
        return -1;
    line->clear();
    char buffer[512];
    // A client that stalls is dropped after a second, so it cannot stop the simulator.
    pollfd wait = {client, POLLIN, 0};
    // Reading stops at the first newline, at 64 KiB, after a second of silence or at end of
    // stream; only the text before the first newline is kept, or all of it when none came.
    while (!line->contains('\n') && line->size() < 65536 && ::poll(&wait, 1, 1000) > 0) {
        const ssize_t n = ::read(client, buffer, sizeof(buffer));
        if (n <= 0)
            break;
        line->append(buffer, static_cast<int>(n));
    }
    *line = line->left(line->indexOf('\n')).trimmed();
    return client;
}

void ControlSocket::reply(int client, const QByteArray &text)
{
    const QByteArray out = text + '\n';
    ssize_t done = 0;
    while (done < out.size()) {
        // MSG_NOSIGNAL keeps a client that has already closed from raising SIGPIPE in the
        // simulator.
        const ssize_t n = ::send(client, out.constData() + done, static_cast<size_t>(out.size() - done), MSG_NOSIGNAL);
        if (n <= 0)
            break;
        done += n;
    }
    ::close(client);
}
