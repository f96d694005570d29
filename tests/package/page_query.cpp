// Evaluates JavaScript in the main page of a running client through its DevTools endpoint and
// prints the result as JSON (promises are awaited):
//   page-query 127.0.0.1:PORT EXPRESSION [SECONDS]
// It waits up to SECONDS (default 60) for the page. The install test asks the client it started
// inside a clean Debian with it.
#include "DevToolsClient.h"
#include "E2eApp.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>

namespace {

QString mainPageSocket(const QString &endpoint)
{
    for (const DevToolsClient::Target &target : DevToolsClient::pageTargets(endpoint)) {
        if (target.url.endsWith(QLatin1String("/view/index.html")))
            return target.socketUrl;
    }
    return QString();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: page-query HOST:PORT EXPRESSION [SECONDS]\n");
        return 2;
    }
    const int timeoutMs = args.value(2, QStringLiteral("60")).toInt() * 1000;
    QElapsedTimer timer;
    timer.start();
    QString socket;
    E2eApp::waitUntil([&] { return !(socket = mainPageSocket(args.at(0))).isEmpty(); }, timeoutMs);
    DevToolsClient page;
    if (socket.isEmpty() || !page.open(QUrl(socket), 5000)) {
        std::fprintf(stderr, "page-query: no client page at %s\n", qPrintable(args.at(0)));
        return 1;
    }
    const bool ready = E2eApp::waitUntil([&] {
        return page.evaluate(QStringLiteral("document.readyState === 'complete' && typeof cefQuery === 'function'"), 2000)
            .toBool();
    }, qMax(1000, timeoutMs - int(timer.elapsed())));
    const QJsonValue result = ready ? page.evaluate(args.at(1), 10000) : QJsonValue();
    if (result.isNull() || result.isUndefined()) {
        std::fprintf(stderr, "page-query: no result\n");
        return 1;
    }
    std::printf("%s\n", QJsonDocument(QJsonArray{result}).toJson(QJsonDocument::Compact).constData());
    return 0;
}
