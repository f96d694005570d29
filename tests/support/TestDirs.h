#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A temporary application directory for one test: AppDirectory points at it while it lives.
class TempAppDir
{
public:
    TempAppDir();
    ~TempAppDir();

    QString path() const { return m_dir.path(); }
    QString filePath(const QString &relative) const { return m_dir.filePath(relative); }
    // Writes bytes to a file below the directory, creating folders as needed.
    void write(const QString &relative, const QByteArray &bytes) const;
    QByteArray read(const QString &relative) const;

private:
    QTemporaryDir m_dir;
};

// Bytes of a file in tests/fixtures.
QByteArray fixtureBytes(const QString &name);
QString fixturePath(const QString &name);
