#include "DesktopTests.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int failed = 0;
    failed += runAutostartTests(argc, argv);
    failed += runShortcutKeysTests(argc, argv);
    failed += runSystemTrayTests(argc, argv);
    return failed;
}
