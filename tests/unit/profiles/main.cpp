#include "ProfileTests.h"

#include <QCoreApplication>
#include <QLoggingCategory>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The query command traces every XPath; the random sequences would bury the results.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    int failed = 0;
    failed += runProfileCommandsTests(argc, argv);
    failed += runProfileCacheTests(argc, argv);
    failed += runProfileExportTests(argc, argv);
    failed += runProfileDifferentialTests(argc, argv);
    return failed;
}
