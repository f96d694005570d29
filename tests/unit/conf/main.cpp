/*
 * Runs the three test classes in turn and returns the sum of their results, which is zero only
 * when every test passed.
 */
#include "ConfTests.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int failed = 0;
    failed += runConfStoreTests(argc, argv);
    failed += runConfCommandsTests(argc, argv);
    failed += runClientIdentityTests(argc, argv);
    return failed;
}
