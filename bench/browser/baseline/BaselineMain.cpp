// The benchmark's baseline: a bare Qt WebEngine view showing a local page, with a minimal
// QWebChannel shim. Usage: velbench_baseline PAGE_FILE WIDTH HEIGHT (the size of the program's window)
#include "ShimBridge.h"

#include <QApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QUrl>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include <csignal>
#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_termPipe[2] = {-1, -1};

// qwebchannel.js and the shim, injected at document creation like any page bridge would be.
QWebEngineScript shimScript()
{
    QByteArray source;
    for (const char *path : {":/qtwebchannel/qwebchannel.js", ":/baseline/shim.js"}) {
        QFile file(QString::fromLatin1(path));
        if (file.open(QIODevice::ReadOnly))
            source += file.readAll() + "\n";
    }
    QWebEngineScript script;
    script.setSourceCode(QString::fromUtf8(source));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    return script;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    if (argc < 4)
        return 2;

    // SIGTERM quits the event loop, so the browser's helper processes end in order.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_termPipe) == 0) {
        std::signal(SIGTERM, [](int) { (void)!::write(g_termPipe[0], "x", 1); });
        auto *notifier = new QSocketNotifier(g_termPipe[1], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    }

    QWebEngineProfile::defaultProfile()->scripts()->insert(shimScript());
    QWebEngineView view;
    ShimBridge shim;
    QWebChannel channel;
    channel.registerObject(QStringLiteral("shim"), &shim);
    view.page()->setWebChannel(&channel);
    view.resize(atoi(argv[2]), atoi(argv[3]));
    view.load(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
    view.show();
    return app.exec();
}
