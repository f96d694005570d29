/*
 * Gives each test a temporary application directory that AppDirectory points at for the object's
 * lifetime, with helpers to write and read files below it. It also resolves fixture files under a
 * folder the build can set through VELMORA_FIXTURES.
 */
#include "TestDirs.h"

#include "common/AppDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TempAppDir::TempAppDir()
{
    AppDirectory::set(m_dir.path());
}

TempAppDir::~TempAppDir()
{
    // Leaves AppDirectory set to an empty path once the temporary directory goes away.
    AppDirectory::set(QString());
}

void TempAppDir::write(const QString &relative, const QByteArray &bytes) const
{
    const QString path = filePath(relative);
    // mkpath creates every missing parent folder, so "a/b/c.txt" works in a fresh directory; when
    // the file cannot be opened nothing is written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

QByteArray TempAppDir::read(const QString &relative) const
{
    QFile f(filePath(relative));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

#ifndef VELMORA_FIXTURES
#define VELMORA_FIXTURES "tests/fixtures"
#endif

QString fixturePath(const QString &name)
{
    // The literals are joined at compile time, so fixturePath("conf/x.xml") gives
    // "tests/fixtures/conf/x.xml" by default, relative to the working directory.
    return QStringLiteral(VELMORA_FIXTURES "/") + name;
}

QByteArray fixtureBytes(const QString &name)
{
    QFile f(fixturePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
