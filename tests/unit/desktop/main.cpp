/*
 * Creates one QApplication, then hands the three desktop suites to runSuites.
 */
#include "DesktopTests.h"
#include "TestSuites.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return runSuites(argc, argv, {runAutostartTests, runShortcutKeysTests, runSystemTrayTests});
}
