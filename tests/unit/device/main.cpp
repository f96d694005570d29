/*
 * Runs the text, state and command test suites in turn and exits with 1 if any suite reported a
 * failure.
 */
#include "DeviceTestSuites.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int failures = 0;
    failures += runDeviceTextTests(argc, argv);
    failures += runDeviceStateTests(argc, argv);
    failures += runDeviceCommandTests(argc, argv);
    return failures == 0 ? 0 : 1;
}
