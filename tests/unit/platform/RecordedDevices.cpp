/*
 * Helpers for the platform tests: detecting umockdev's preload library, building encoded fixture
 * paths, and running work in a forked child without root whose text comes back through a pipe. The
 * parent reads to end of file, then reaps the child.
 */
#include "RecordedDevices.h"

#include <QFile>

#include <sys/wait.h>
#include <unistd.h>

namespace RecordedDevices {

bool underWrapper()
{
    return qEnvironmentVariable("LD_PRELOAD").contains(QLatin1String("umockdev-preload"));
}

QByteArray fixture(const QString &name)
{
    return QFile::encodeName(QStringLiteral(VELMORA_FIXTURES "/platform/") + name);
}

QString asUser(const std::function<QString()> &work)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return QStringLiteral("pipe failed");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        constexpr uid_t kNobody = 65534;
        // setgid must come before setuid, since the group cannot be changed once root is given up;
        // either failure exits with 2 instead of running work as root.
        if (::getuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(2);
        const QByteArray out = work().toUtf8();
        const bool written = ::write(fds[1], out.constData(), size_t(out.size())) == out.size();
        ::_exit(written ? 0 : 3);
    }
    ::close(fds[1]);
    QFile in;
    in.open(fds[0], QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    const QString result = QString::fromUtf8(in.readAll());
    int status = 0;
    ::waitpid(child, &status, 0);
    return result;
}

} // namespace RecordedDevices
