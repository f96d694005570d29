#pragma once

#include <QByteArray>
#include <QString>

// The simulator's control channel: a Unix stream socket that takes one command line per
// connection and answers one line ("ok ..." or "error ...").
class ControlSocket
{
public:
    ControlSocket() = default;
    ControlSocket(const ControlSocket &) = delete;
    ControlSocket &operator=(const ControlSocket &) = delete;
    ~ControlSocket();

    bool listen(const QString &path, QString *error);
    int fd() const { return m_fd; }

    // Accepts a waiting client and reads its command line; -1 when none could be read.
    int accept(QByteArray *line);
    static void reply(int client, const QByteArray &text);

private:
    int m_fd = -1;
    QByteArray m_path;
};
