#include "net/ApiServer.h"

#include <mutex>

#ifndef VELMORA_DEFAULT_API_SERVER
#define VELMORA_DEFAULT_API_SERVER "http://127.0.0.1:18080"
#endif

namespace {

struct ServerSetting {
    std::mutex mutex;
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
    std::lock_guard<std::mutex> lock(setting().mutex);
    return setting().url;
}

void setApiServer(const QString &url)
{
    QString clean = url.trimmed();
    while (clean.endsWith(QLatin1Char('/')))
        clean.chop(1);
    std::lock_guard<std::mutex> lock(setting().mutex);
    setting().url = clean;
}
