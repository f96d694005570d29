// Which addresses a page may name as one of the application's pages (pop-up views, the test tool,
// "loadurl"), and the address each becomes.
#include "TestDirs.h"
#include "TestSuites.h"
#include "browser/ApplicationPages.h"

#include <QFile>
#include <QtTest>

class ApplicationPagesTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the address a page names, the expected file below the application directory,
    // and the query and fragment to keep; an empty page means the address must be refused.
    void pageUrl_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("page"); // below the application directory; empty: refused
        QTest::addColumn<QString>("rest"); // query and fragment of the address
        QTest::newRow("leading slash") << "/view/tool/index.html" << "view/tool/index.html" << "";
        QTest::newRow("without the slash") << "view/tool/index.html" << "view/tool/index.html" << "";
        QTest::newRow("query and fragment") << "/view/tool/index.html?tab=2#keys" << "view/tool/index.html"
                                            << "?tab=2#keys";
        // Dot segments are resolved first; this path stays inside view, so it is accepted.
        QTest::newRow("dots that stay inside") << "/view/x/../tool/./index.html" << "view/tool/index.html" << "";
        QTest::newRow("outside view") << "/Resources/profiles/conf.xml" << "" << "";
        // Once resolved, this path leaves view, so it is refused even though the file exists.
        QTest::newRow("climbing out of view") << "/view/../Resources/profiles/conf.xml" << "" << "";
        // view/linked is the link to Resources/profiles made below; its target lies outside view,
        // so it is refused.
        QTest::newRow("a link out of view") << "/view/linked/conf.xml" << "" << "";
        // Only files that exist are accepted.
        QTest::newRow("not there") << "/view/tool/missing.html" << "" << "";
        // The view folder itself names no file and is refused.
        QTest::newRow("the folder itself") << "/view" << "" << "";
        QTest::newRow("empty") << "" << "" << "";
    }

    void pageUrl()
    {
        QFETCH(QString, relative);
        QFETCH(QString, page);
        QFETCH(QString, rest);
        // A fresh directory per row; ApplicationPages is created only after it, while AppDirectory
        // points at it.
        TempAppDir app;
        app.write(QStringLiteral("view/tool/index.html"), "<title>tool</title>");
        app.write(QStringLiteral("Resources/profiles/conf.xml"), "<root/>");
        // The row fails here, before pageUrl runs, if the link cannot be created.
        QVERIFY(QFile::link(app.filePath(QStringLiteral("Resources/profiles")), app.filePath(QStringLiteral("view/linked"))));

        const QUrl url = ApplicationPages().pageUrl(relative);
        if (page.isEmpty()) {
            QVERIFY2(url.isEmpty(), qPrintable(url.toString()));
            return;
        }
        // The local file is compared without the query and fragment; then the whole address must
        // be the file URL with them appended, such as "?tab=2#keys".
        QCOMPARE(url.toLocalFile(), app.filePath(page));
        QCOMPARE(url.toString(), QUrl::fromLocalFile(app.filePath(page)).toString() + rest);
    }
};

int runApplicationPagesTests(int argc, char **argv)
{
    return runSuite<ApplicationPagesTest>(argc, argv);
}

#include "test_application_pages.moc"
