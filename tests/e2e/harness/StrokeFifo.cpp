/*
 * Writes one newline-ended line to the FIFO. Opening without blocking fails at once when no
 * process has the FIFO open for reading, which gives false.
 */
#include "StrokeFifo.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

bool StrokeFifo::write(const QByteArray &line) const
{
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const QByteArray bytes = line + '\n';
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    ::close(fd);
    return written;
}
