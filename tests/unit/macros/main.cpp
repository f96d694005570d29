/*
 * Runs the eight macro test suites in turn inside one QApplication.
 */
#include "MacroTestSuites.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return runSuites(argc, argv,
                     {runKeyTableTests, runReportTests, runKeyMapTests, runCaptureTests, runRunnerTests,
                      runRecorderTests, runHotkeyTests, runMacroCommandTests});
}
