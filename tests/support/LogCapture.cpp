#include "LogCapture.h"

#include "common/Log.h"

#include <QFile>

LogCapture::LogCapture()
{
    Log::setFilePath(m_dir.filePath(QStringLiteral("app.log")));
}

LogCapture::~LogCapture()
{
    Log::setFilePath(QStringLiteral("app.log"));
}

QStringList LogCapture::messages() const
{
    QFile file(m_dir.filePath(QStringLiteral("app.log")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A message may itself end in a line break; each entry starts with "[" and its stamp.
    const QString text = QString::fromUtf8(file.readAll());
    QStringList messages;
    for (const QString &entry : text.split(QStringLiteral("\n["))) {
        const int close = entry.indexOf(QStringLiteral("] "));
        QString message = entry.mid(close + 2);
        if (message.endsWith(QLatin1Char('\n')))
            message.chop(1);
        messages.append(message);
    }
    return messages;
}
