// rizerctl: sends one command to a running rizer simulator and prints its answer.
//   rizerctl [--socket PATH] COMMAND [ARGS...]
// The socket is found as the simulator finds it: $RIZER_SIM_SOCKET, else $RIZER_SIM_CONFIG.sock,
// else rizer-sim.json.sock beside this program. Exit status 0 for "ok", 1 for "error", 2 when
// the simulator cannot be reached.
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

QString socketPath(QStringList *args)
{
    if (args->size() >= 2 && args->first() == QLatin1String("--socket")) {
        const QString path = args->at(1);
        args->erase(args->begin(), args->begin() + 2);
        return path;
    }
    if (qEnvironmentVariableIsSet("RIZER_SIM_SOCKET"))
        return qEnvironmentVariable("RIZER_SIM_SOCKET");
    if (qEnvironmentVariableIsSet("RIZER_SIM_CONFIG"))
        return qEnvironmentVariable("RIZER_SIM_CONFIG") + QStringLiteral(".sock");
    return QCoreApplication::applicationDirPath() + QStringLiteral("/rizer-sim.json.sock");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const QByteArray path = QFile::encodeName(socketPath(&args));
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: rizerctl [--socket PATH] COMMAND [ARGS...]  (see sim/rizer/README.md)\n");
        return 2;
    }
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (path.size() >= static_cast<int>(sizeof(address.sun_path)) || fd < 0) {
        std::fprintf(stderr, "rizerctl: bad socket path %s\n", path.constData());
        return 2;
    }
    memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0) {
        std::fprintf(stderr, "rizerctl: no simulator at %s\n", path.constData());
        return 2;
    }
    const QByteArray line = args.join(QLatin1Char(' ')).toUtf8() + '\n';
    if (::write(fd, line.constData(), static_cast<size_t>(line.size())) != line.size())
        return 2;
    QByteArray answer;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof(buffer))) > 0)
        answer.append(buffer, static_cast<int>(n));
    ::close(fd);
    std::fputs(answer.constData(), stdout);
    if (answer.startsWith("ok"))
        return 0;
    return answer.isEmpty() ? 2 : 1;
}
