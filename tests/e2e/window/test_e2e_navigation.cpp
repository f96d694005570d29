// History navigation asked by the page: the main page really moves.
#include "E2eApp.h"

#include "TestSuites.h"

#include <QCoreApplication>
#include <QtTest>

// Moves the page with a script, then asks the program to go back and forward, and after each step
// polls location.pathname for up to 10 s.
class NavigationE2eTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_app.useTestPage();
        QVERIFY2(m_app.start(), "the program did not show its page");
    }

    void cleanupTestCase() { QCOMPARE(m_app.stop(), 0); }

    void gobackAndGoforwardMoveTheMainPage()
    {
        // The trailing true gives eval a plain result while the navigation starts.
        m_app.eval(QStringLiteral("location.href = 'page2.html'; true"));
        QTRY_VERIFY_WITH_TIMEOUT(pathEndsWith("page2.html"), 10000);

        // The answer comes at once; the move itself is awaited by polling.
        QCOMPARE(m_app.query(QStringLiteral("{\"funcname\":\"goback\"}")).summary(), QStringLiteral("ok:goback"));
        QTRY_VERIFY_WITH_TIMEOUT(pathEndsWith("index.html"), 10000);

        QCOMPARE(m_app.query(QStringLiteral("{\"funcname\":\"goforward\"}")).summary(),
                 QStringLiteral("ok:goforward"));
        QTRY_VERIFY_WITH_TIMEOUT(pathEndsWith("page2.html"), 10000);
    }

private:
    bool pathEndsWith(const char *name)
    {
        return m_app.eval(QStringLiteral("location.pathname")).toString().endsWith(QLatin1String(name));
    }

    E2eApp m_app;
};

VEL_TEST_MAIN(NavigationE2eTest, QCoreApplication)
#include "test_e2e_navigation.moc"
