#include <QApplication>
#include <QtTest>

int runRequestRoutingTests(int argc, char **argv);
int runWindowGeometryTests(int argc, char **argv);
int runShadowShapeTests(int argc, char **argv);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int failures = 0;
    failures += runRequestRoutingTests(argc, argv);
    failures += runWindowGeometryTests(argc, argv);
    failures += runShadowShapeTests(argc, argv);
    return failures;
}
