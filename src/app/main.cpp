#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/TerminationSignals.h"
#include "browser/ClientApp.h"
#include "browser/ClientHandler.h"
#include "common/GlobalState.h"
#include "common/Log.h"
#include "net/ApiServer.h"
#include "net/ClientUpdate.h"
#include "platform/ProgramLauncher.h"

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

    int exitCode = 0;
    {
        ClientApp clientApp;
        ClientApp::Settings settings;
        settings.cachePath = QDir::toNativeSeparators(QDir::tempPath() + QStringLiteral("/Cache"));
        clientApp.initialize(settings);

        ClientHandler clientHandler(clientApp, commandLine.url, commandLine.mouseCursorChangeDisabled);

        Application app(argc, argv, clientHandler);
        TerminationSignals terminationSignals;
        if (!GlobalState::quitting()) {
            app.init();
            exitCode = app.exec();
        }
        clientHandler.setClosing();
    }
    // The browser is gone: a client update waiting for the updater is handed over now.
    if (GlobalState::updateReady())
        ClientUpdate::launchUpdater(*ProgramLauncher::createSystem());
    return exitCode;
}
