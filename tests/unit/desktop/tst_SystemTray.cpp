/*
 * Checks the SystemTray built for a window: the icon loads from the ":/image/system_tray"
 * resource, the tray is visible, and its context menu holds two entries around a separator. Each
 * entry emits only its own signal.
 */
#include "DesktopTests.h"

#include "app/SystemTray.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QWidget>
#include <QtTest>

class SystemTrayTest : public QObject
{
    Q_OBJECT

private slots:
    void menuOffersShowThenQuit()
    {
        QWidget window;
        SystemTray tray(&window);
        // The resource must be compiled in; a null 16x16 pixmap would mean the icon did not load.
        QVERIFY(QFile::exists(":/image/system_tray"));
        QVERIFY(!tray.icon().pixmap(16, 16).isNull());
        QVERIFY(tray.isVisible());
        QVERIFY(tray.contextMenu());

        const QList<QAction *> entries = tray.contextMenu()->actions();
        QCOMPARE(entries.size(), 3);
        QCOMPARE(entries.at(0)->text(), QString::fromUtf8("打开客户端"));
        QVERIFY(entries.at(1)->isSeparator());
        QCOMPARE(entries.at(2)->text(), QString::fromUtf8("退出"));
    }

    void entriesEmitTheirSignals_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<int>("showWidgetCount");
        QTest::addColumn<int>("closeAppCount");
        // Index 1 is the separator, so only entries 0 and 2 are triggered.
        QTest::newRow("open the client") << 0 << 1 << 0;
        QTest::newRow("exit") << 2 << 0 << 1;
    }

    void entriesEmitTheirSignals()
    {
        QFETCH(int, entry);
        QFETCH(int, showWidgetCount);
        QFETCH(int, closeAppCount);
        QWidget window;
        SystemTray tray(&window);
        QSignalSpy showWidget(&tray, SIGNAL(showWidget()));
        QSignalSpy closeApp(&tray, SIGNAL(closeApp()));
        // The counts are read right after trigger(), so the signals must be emitted without a pass
        // through the event loop.
        tray.contextMenu()->actions().at(entry)->trigger();
        QCOMPARE(showWidget.count(), showWidgetCount);
        QCOMPARE(closeApp.count(), closeAppCount);
    }
};

int runSystemTrayTests(int argc, char **argv)
{
    SystemTrayTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_SystemTray.moc"
