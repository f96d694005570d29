#pragma once

#include <QObject>
#include <QTest>

#include <initializer_list>

// One test program runs several suites. Its exit status is 1 when any of them failed: a summed
// failure count would wrap at 256 and could read as success.
using SuiteRunner = int (*)(int argc, char **argv);

inline int runSuites(int argc, char **argv, std::initializer_list<SuiteRunner> suites)
{
    bool failed = false;
    for (SuiteRunner run : suites)
        failed = run(argc, argv) != 0 || failed;
    return failed ? 1 : 0;
}

// For suites that are plain QObject test classes.
template <typename Suite>
int runSuite(int argc, char **argv)
{
    Suite suite;
    return QTest::qExec(&suite, argc, argv);
}

// In place of QTEST_MAIN / QTEST_GUILESS_MAIN, whose exit status is the raw failure count.
#define VEL_TEST_MAIN(Suite, Application)                                                          \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        Application app(argc, argv);                                                               \
        return runSuites(argc, argv, {runSuite<Suite>});                                           \
    }
