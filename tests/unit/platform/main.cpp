/*
 * Runs the udev backend and evdev interceptor suites through runSuites.
 */
#include "PlatformTestSuites.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runSuites(argc, argv, {runUdevBackendTests, runEvdevInterceptorTests});
}
