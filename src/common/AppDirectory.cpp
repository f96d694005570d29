#include "common/AppDirectory.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString &overridden()
{
    static QString dir;
    return dir;
}
} // namespace

namespace AppDirectory {

QString path()
{
    if (!overridden().isEmpty())
        return overridden();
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

void set(const QString &directory)
{
    QString clean = QDir::cleanPath(directory);
    overridden() = clean;
}

} // namespace AppDirectory
