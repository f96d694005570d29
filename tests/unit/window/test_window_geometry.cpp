// The geometry read from settings and from window requests.
#include "window/WindowRequests.h"
#include "window/ClientSize.h"

#include <QtTest>

// Data-driven QtTest cases: each _data slot fills a table of rows, and the slot of the same name
// runs once per row, fetching its columns by name.
class WindowGeometryTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs a settings string with the size parseClientSize must return. A missing comma
    // or an empty string yields 800 by 600, while a bad part on its own becomes 0 and leaves the
    // other part intact.
    void clientSize_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QSize>("size");
        QTest::newRow("plain") << "1024,768" << QSize(1024, 768);
        QTest::newRow("no comma gives the default") << "1024" << QSize(800, 600);
        QTest::newRow("empty gives the default") << "" << QSize(800, 600);
        QTest::newRow("not a number reads as 0") << "wide,768" << QSize(0, 768);
        QTest::newRow("blank before a number is read") << "1024, 768" << QSize(1024, 768);
        // The hex width reads as 0, yet the height written with a plus sign still gives 768.
        QTest::newRow("sign and hex are not decimal") << "0x400,+768" << QSize(0, 768);
        QTest::newRow("extra parts ignored") << "640,480,1" << QSize(640, 480);
    }

    void clientSize()
    {
        QFETCH(QString, value);
        QFETCH(QSize, size);
        QCOMPARE(parseClientSize(value), size);
    }

    // The work area is 1600 by 1000 and the minimum is 380 by 480, as passed in
    // startSizeFitsTheScreen. Each side is clamped on its own, so 99999 by 700 becomes 1600 by 700
    // and a width of -5 is raised to 380.
    void startSizeFitsTheScreen_data()
    {
        QTest::addColumn<QSize>("wanted");
        QTest::addColumn<QSize>("fitted");
        QTest::newRow("fits") << QSize(1100, 720) << QSize(1100, 720);
        QTest::newRow("larger than the work area") << QSize(99999, 99999) << QSize(1600, 1000);
        QTest::newRow("one side too large") << QSize(99999, 700) << QSize(1600, 700);
        QTest::newRow("no size") << QSize(0, 0) << QSize(380, 480);
        QTest::newRow("negative") << QSize(-5, 600) << QSize(380, 600);
    }

    void startSizeFitsTheScreen()
    {
        QFETCH(QSize, wanted);
        QFETCH(QSize, fitted);
        QCOMPARE(fitStartSize(wanted, QSize(1600, 1000), QSize(380, 480)), fitted);
        // A screen smaller than the minimum still gets a window that fits it.
        QCOMPARE(fitStartSize(wanted, QSize(300, 200), QSize(380, 480)), QSize(300, 200));
    }

    // A request is valid only with exactly four integer parts that fit in int. The rect is
    // compared only for valid rows, so invalid rows carry an empty QRect.
    void moveWindow_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QRect>("rect");
        QTest::newRow("colon") << "moveWindow:10,20,300,400" << true << QRect(10, 20, 300, 400);
        QTest::newRow("any separator") << "moveWindow 10,20,300,400" << true << QRect(10, 20, 300, 400);
        QTest::newRow("negative") << "moveWindow:-5,-6,300,400" << true << QRect(-5, -6, 300, 400);
        QTest::newRow("three numbers") << "moveWindow:10,20,300" << false << QRect();
        QTest::newRow("five numbers") << "moveWindow:1,2,3,4,5" << false << QRect();
        QTest::newRow("not a number") << "moveWindow:a,2,3,4" << false << QRect();
        QTest::newRow("empty part") << "moveWindow:1,,3,4" << false << QRect();
        QTest::newRow("no separator") << "moveWindow" << false << QRect();
        // This row pins the current result: the character right after moveWindow is skipped
        // whatever it is, so "10" leaves "0" and x becomes 0.
        QTest::newRow("separator eats the first digit") << "moveWindow10,20,300,400" << true << QRect(0, 20, 300, 400);
        QTest::newRow("beyond int") << "moveWindow:99999999999,2,3,4" << false << QRect();
        // Values inside the int range are accepted, but the rect is held to plus or minus 1 << 29
        // (536870912), so the full-range x and width come back clamped.
        QTest::newRow("huge numbers stay sane") << "moveWindow:-2147483648,0,2147483647,10" << true
                                                << QRect(-(1 << 29), 0, 1 << 29, 10);
    }

    void moveWindow()
    {
        QFETCH(QString, request);
        QFETCH(bool, valid);
        QFETCH(QRect, rect);
        QRect parsed;
        QCOMPARE(WindowRequests::parseMoveWindow(request, &parsed), valid);
        if (valid)
            QCOMPARE(parsed, rect);
    }

    // A rect that sticks out of the 1600 by 1000 area is shifted back inside and keeps its size.
    // For example, 1500 + 800 overshoots 1600 by 700, so x becomes 800. A rect larger than the
    // area is cut down to the area.
    void fitIntoWorkArea_data()
    {
        QTest::addColumn<QRect>("wanted");
        QTest::addColumn<QRect>("fitted");
        const QRect area(0, 0, 1600, 1000);
        Q_UNUSED(area)
        QTest::newRow("inside") << QRect(10, 10, 800, 600) << QRect(10, 10, 800, 600);
        QTest::newRow("off the right") << QRect(1500, 10, 800, 600) << QRect(800, 10, 800, 600);
        QTest::newRow("above the top") << QRect(10, -50, 800, 600) << QRect(10, 0, 800, 600);
        QTest::newRow("larger than the area") << QRect(-10, -10, 2000, 1200) << QRect(0, 0, 1600, 1000);
        QTest::newRow("far away and huge") << QRect(-(1 << 29), 1 << 29, 1 << 29, 1 << 29) << QRect(0, 0, 1600, 1000);
    }

    void fitIntoWorkArea()
    {
        QFETCH(QRect, wanted);
        QFETCH(QRect, fitted);
        QCOMPARE(WindowRequests::fitIntoWorkArea(wanted, QRect(0, 0, 1600, 1000)), fitted);
    }
};

// Runs every test slot of WindowGeometryTest with the given command-line arguments and returns the
// QTest::qExec result, which is 0 when all of them pass.
int runWindowGeometryTests(int argc, char **argv)
{
    WindowGeometryTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_window_geometry.moc"
