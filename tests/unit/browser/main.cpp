/*
 * Runs the page bridge suite and the application pages suite under one QApplication, exiting with
 * 1 if either fails.
 */
#include "TestSuites.h"

#include <QApplication>

int runPageBridgeTests(int argc, char **argv);
int runApplicationPagesTests(int argc, char **argv);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return runSuites(argc, argv, {runPageBridgeTests, runApplicationPagesTests});
}
