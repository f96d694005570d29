/*
 * Builds the one QApplication the window unit tests need, then hands runSuites the four suite
 * entry points, each taking argc and argv and returning its QTest result.
 */
#include "TestSuites.h"

#include <QApplication>

int runRequestRoutingTests(int argc, char **argv);
int runWindowGeometryTests(int argc, char **argv);
int runShadowShapeTests(int argc, char **argv);
int runSystemInputCommandsTests(int argc, char **argv);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return runSuites(argc, argv, {runRequestRoutingTests, runWindowGeometryTests, runShadowShapeTests,
                                  runSystemInputCommandsTests});
}
