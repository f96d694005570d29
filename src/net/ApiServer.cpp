#include "net/ApiServer.h"

#include <QMutex>
#include <QMutexLocker>

#ifndef VELMORA_DEFAULT_API_SERVER
#define VELMORA_DEFAULT_API_SERVER "http://127.0.0.1:18080"
#endif

namespace {

struct ServerSetting {
    QMutex mutex;
    QString url = QStringLiteral(VELMORA_DEFAULT_API_SERVER);
};

ServerSetting &setting()
{
    static ServerSetting s;
    return s;
}

} // namespace

QString apiServer()
{
    QMutexLocker lock(&setting().mutex);
    return setting().url;
}

void setApiServer(const QString &url)
{
    QString clean = url.trimmed();
    while (clean.endsWith(QLatin1Char('/')))
        clean.chop(1);
    QMutexLocker lock(&setting().mutex);
    setting().url = clean;
}
