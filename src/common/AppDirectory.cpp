/*
 * Resolves the application and program directories from process-wide overrides, falling back to
 * the executable's folder when an override is empty; set() fills both at once.
 */
#include "common/AppDirectory.h"

#include <QCoreApplication>
#include <QDir>

namespace {

struct Directories {
    QString application;
    QString program;
};

Directories &overridden()
{
    static Directories dirs;
    return dirs;
}

} // namespace

namespace AppDirectory {

QString path()
{
    if (!overridden().application.isEmpty())
        return overridden().application;
    return QCoreApplication::applicationDirPath();
}

QString withSlash()
{
    return path() + QLatin1Char('/');
}

QString filePath(const QString &relative)
{
    return withSlash() + relative;
}

QString confFilePath()
{
    return filePath(QStringLiteral("Resources/profiles/conf.xml"));
}

QString programPath()
{
    if (!overridden().program.isEmpty())
        return overridden().program;
    return QCoreApplication::applicationDirPath();
}

QString programFilePath(const QString &relative)
{
    return programPath() + QLatin1Char('/') + relative;
}

void set(const QString &directory, const QString &programDirectory)
{
    // An empty directory clears the override; cleanPath drops a trailing slash, so /tmp/app/
    // becomes /tmp/app and withSlash gives /tmp/app/.
    const QString application = directory.isEmpty() ? QString() : QDir::cleanPath(directory);
    overridden().application = application;
    // With no program directory given it follows the application one, cleared or not.
    overridden().program = programDirectory.isEmpty() ? application : QDir::cleanPath(programDirectory);
}

} // namespace AppDirectory
