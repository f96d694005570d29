/*
 * Decides the running instance with an exclusive, non-blocking flock on a file in the temporary
 * directory, held as long as the descriptor stays open.
 */
#include "app/InstanceLock.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

InstanceLock::InstanceLock(const QString &serverName)
    : m_path(QDir::tempPath() + QLatin1Char('/') + serverName + QStringLiteral(".lock"))
{
}

InstanceLock::~InstanceLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

InstanceLock::State InstanceLock::tryAcquire()
{
    if (m_held)
        return State::Acquired;
    if (m_fd < 0) {
        // Opened once and kept for later calls. O_CLOEXEC keeps programs this process starts from
        // inheriting the descriptor, and with it the lock.
        m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0)
            return State::Unavailable;
    }
    if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
        m_held = true;
        return State::Acquired;
    }
    // EWOULDBLOCK means another process holds it; any other failure is reported as Unavailable.
    return errno == EWOULDBLOCK ? State::HeldByOther : State::Unavailable;
}
