// The page-event side of the benchmark: a QCefWebView with the ClientHandler, ClientApp and
// bridge.js, set up the way the program's entry and main window set them up, in a plain window
// of the program's size. Its one request of its own, "bench:emit:N", sends N "onBrowserMsg" events through
// ClientHandler::sendOnBrowserMsg and then answers; every other request is answered "goforward"
// at once, as the dispatcher would for that command.
// Usage: velbench_event_host APP_DIR WIDTH HEIGHT   (shows APP_DIR/view/index.html)
#include "app/TerminationSignals.h"
#include "browser/ClientApp.h"
#include "browser/ClientHandler.h"
#include "browser/QCefWebView.h"
#include "common/AppDirectory.h"

#include <QApplication>
#include <QDir>
#include <QUrl>

#include <cstdlib>

namespace {

void serveRequest(ClientHandler *handler, const QString &request, const CallbackPtr &callback)
{
    static const QLatin1String emitPrefix("bench:emit:");
    if (request.startsWith(emitPrefix)) {
        const int count = request.mid(emitPrefix.size()).toInt();
        for (int i = 0; i < count; ++i)
            handler->sendOnBrowserMsg(QString::number(i));
    }
    replySuccess(callback, QStringLiteral("goforward"));
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 4)
        return 2;
    ClientApp::prepareEnvironment();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);

    ClientApp clientApp;
    ClientApp::Settings settings;
    settings.cachePath = QDir::tempPath() + QStringLiteral("/Cache");
    clientApp.initialize(settings);
    ClientHandler clientHandler(clientApp, QString(), false);

    int exitCode = 0;
    {
        QApplication app(argc, argv);
        app.setQuitOnLastWindowClosed(false);
        TerminationSignals terminationSignals;

        // The page lies in APP_DIR/view: that is where the bridge takes requests from.
        AppDirectory::set(QString::fromLocal8Bit(argv[1]));
        QWidget window;
        window.resize(atoi(argv[2]), atoi(argv[3]));
        auto *view = new QCefWebView(clientHandler, &window);
        view->resize(window.size());
        const QUrl page = QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1]) + QStringLiteral("/view/index.html"));
        clientHandler.setStartupUrl(page.toString());
        clientHandler.setListener(view);
        clientHandler.setMainWindowHandle(&window);
        QObject::connect(view, &QCefWebView::jsMessage, &app,
                         [&clientHandler](const QString &request, const CallbackPtr &callback) {
                             serveRequest(&clientHandler, request, callback);
                         });
        view->load(page);
        window.show();
        exitCode = app.exec();
        clientHandler.setClosing();
    }
    return exitCode;
}
