#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/TerminationSignals.h"
#include "browser/ClientApp.h"
#include "browser/ClientHandler.h"
#include "common/GlobalState.h"
#include "common/Log.h"
#include "net/ApiServer.h"

#include <QDir>

int main(int argc, char *argv[])
{
    // The embedded browser's helper processes are Qt WebEngine's own executable, so this process
    // is always the browser process.
    const CommandLine commandLine = CommandLine::parse(argc, argv);
    if (!commandLine.logSeverity.isEmpty())
        Log::setMinimumSeverity(Log::severityFromText(commandLine.logSeverity));

    if (!commandLine.apiServer.isEmpty())
        setApiServer(commandLine.apiServer);

    ClientApp::prepareEnvironment();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);

    ClientApp clientApp;
    ClientApp::Settings settings;
    settings.cachePath = QDir::toNativeSeparators(QDir::tempPath() + QStringLiteral("/Cache"));
    clientApp.initialize(settings);

    ClientHandler clientHandler(clientApp, commandLine.url, commandLine.mouseCursorChangeDisabled);

    int exitCode = 0;
    {
        Application app(argc, argv, clientHandler);
        TerminationSignals terminationSignals;
        if (!GlobalState::quitting()) {
            app.init();
            exitCode = app.exec();
        }
        clientHandler.setClosing();
    }
    return exitCode;
}
