/*
 * Creates the application object, then runs the six profile test suites through runSuites with the
 * program's arguments.
 */
#include "ProfileTests.h"
#include "TestSuites.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runSuites(argc, argv, {runProfileCommandsTests, runProfileCacheTests, runProfileExportTests,
                                  runProfileDifferentialTests, runPagePathsTests, runProfileRunawayTests});
}
