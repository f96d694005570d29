#include "browser/LocalFileGuard.h"

#include "common/Log.h"

LocalFileGuard::LocalFileGuard(QObject *parent) : QWebEngineUrlRequestInterceptor(parent) {}

void LocalFileGuard::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    const QUrl url = info.requestUrl();
    if (!url.isLocalFile() || m_pages.contains(url))
        return;
    info.block(true);
    Log::write(Log::Severity::Warning, "client_handler", __LINE__,
               QStringLiteral("blocked a page's access to %1: outside the application's pages").arg(url.toString()));
}
