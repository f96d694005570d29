// Paths a page names stay inside the application directory, for every profile command.
#include "ProfileFixture.h"
#include "ProfileTests.h"

#include "common/PagePaths.h"
#include "profiles/ProfileCache.h"
#include "profiles/ProfileCommands.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A folder beside the application directory, with a profile a page must never reach.
struct Outside {
    // Copies the mouse fixture into the temporary folder as outside.xml; tests compare its bytes
    // before and after a command.
    Outside() { QFile::copy(fixturePath("profiles/mouse-crlf-with-comment.xml"), dir.filePath("outside.xml")); }
    QByteArray bytes() const
    {
        QFile file(dir.filePath("outside.xml"));
        // An empty array when the file cannot be opened, so a file that was removed also fails the
        // byte comparison.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // A QTemporaryDir removes its folder when it is destroyed, so each test's outside folder goes
    // away with the test.
    QTemporaryDir dir;
};

// "../<outside folder>/outside.xml" as seen from the application directory.
QString relativeTo(const QString &appDir, const QString &path)
{
    // A path that climbs out of appDir with ".."; e.g. appDir "/tmp/a" and path
    // "/tmp/b/outside.xml" give "../b/outside.xml".
    return QDir(appDir).relativeFilePath(path);
}

} // namespace

class PagePathsTest : public QObject
{
    Q_OBJECT

private slots:
    void resolution_data()
    {
        QTest::addColumn<QString>("pagePath");
        // The expected value is a path relative to the application directory; the test prepends
        // the directory's full path, and "-" stands for an empty result.
        QTest::addColumn<QString>("expected"); // below the application directory; "-" refused
        QTest::newRow("plain") << "profiles/a.xml" << "profiles/a.xml";
        QTest::newRow("not there yet") << "new/folder/b.xml" << "new/folder/b.xml";
        QTest::newRow("dot-dot that stays inside") << "profiles/../profiles/a.xml" << "profiles/a.xml";
        QTest::newRow("leading slash is still below") << "/profiles/a.xml" << "profiles/a.xml";
        QTest::newRow("parent") << "../a.xml" << "-";
        QTest::newRow("parent further down") << "profiles/../../a.xml" << "-";
        // The directory itself names no file inside it, so it is refused.
        QTest::newRow("the directory itself") << "." << "-";
        // A link whose target lies inside is accepted, and the result keeps the link's name rather
        // than the target's.
        QTest::newRow("link inside pointing inside") << "inner-link/a.xml" << "inner-link/a.xml";
        QTest::newRow("link pointing outside") << "outer-link/a.xml" << "-";
        QTest::newRow("file link pointing outside") << "outside-file.xml" << "-";
        QTest::newRow("link pointing nowhere") << "dangling.xml" << "-";
    }

    void resolution()
    {
        QFETCH(QString, pagePath);
        QFETCH(QString, expected);
        ProfileFixture fixture;
        Outside outside;
        const QString app = fixture.app.path();
        // The four links are made fresh for each row, beside the copied profiles: one to the
        // profiles folder, one to the outside folder, one to the outside file, and one to a file
        // that is never created.
        QFile::link(app + "/profiles", app + "/inner-link");
        QFile::link(outside.dir.path(), app + "/outer-link");
        QFile::link(outside.dir.filePath("outside.xml"), app + "/outside-file.xml");
        QFile::link(outside.dir.filePath("nothing-yet.xml"), app + "/dangling.xml");
        QCOMPARE(PagePaths::insideAppDirectory(pagePath), expected == "-" ? QString() : app + "/" + expected);
    }

    // Outside the application directory, only the remembered picked file is accepted, even when
    // written with "/./"; anything else outside is refused. Paths inside "exports" are accepted
    // whether given in full or relative to the application directory.
    void exportFiles()
    {
        ProfileFixture fixture;
        Outside outside;
        const QString picked = outside.dir.filePath("picked.pfd");
        const QString other = outside.dir.filePath("other.pfd");
        fixture.picked.remember(picked);
        QCOMPARE(PagePaths::exportFile(picked, fixture.picked), picked);
        QCOMPARE(PagePaths::exportFile(outside.dir.path() + "/./picked.pfd", fixture.picked), picked);
        QCOMPARE(PagePaths::exportFile(other, fixture.picked), QString());
        QCOMPARE(PagePaths::exportFile(fixture.app.filePath("exports/x.pfd"), fixture.picked),
                 fixture.app.filePath("exports/x.pfd"));
        QCOMPARE(PagePaths::exportFile("exports/x.pfd", fixture.picked), fixture.app.filePath("exports/x.pfd"));
        QCOMPARE(PagePaths::exportFile("../x.pfd", fixture.picked), QString());
    }

    // Every command that names a file refuses one outside, answers its failure and touches nothing.
    void commandsRefusePathsOutside_data()
    {
        QTest::addColumn<QString>("command");
        // Each answer is in fixture.run's "fail:CODE:TEXT" form, exactly as the command sends it.
        QTest::addColumn<QString>("args"); // "{out}" is the outside profile as a relative path
        QTest::addColumn<QString>("answer");
        QTest::newRow("queryProfile") << "queryProfile" << R"({"filePath":"{out}","xpath":"/profile"})"
                                      << "fail:0:queryProfile load xml file failed!";
        QTest::newRow("modifyProfile") << "modifyProfile"
            << R"({"filePath":"{out}","xpath":"/profile/lights","attribute":"id","attributeValue":"evil"})"
            << "fail:0:modifyProfile load xml file failed!";
        QTest::newRow("modifyRemoveProfile") << "modifyRemoveProfile" << R"({"filePath":"{out}","xpath":"/profile/lights"})"
                                             << "fail:0:modifyProfile load xml file failed!";
        QTest::newRow("modifyReplaceProfile into it") << "modifyReplaceProfile"
            << R"({"srcFilePath":"{M}","desFilePath":"{out}","srcXpath":"/profile/lights","desXpath":"/profile/lights"})"
            << "fail:0:modifyReplaceProfile load xml file failed!";
        QTest::newRow("modifyReplaceSubNode from it") << "modifyReplaceSubNode"
            << R"({"srcFilePath":"{out}","desFilePath":"{M}","srcXpath":"/profile/lights","desXpath":"/profile/lights"})"
            << "fail:0:modifyReplaceProfile load xml file failed!";
        QTest::newRow("resetProfile over it") << "resetProfile" << R"({"srcFilePath":"{F}","desFilePath":"{out}"})"
                                              << "fail:0:resetProfile load xml file failed!";
        QTest::newRow("resetProfile creating an autostart entry") << "resetProfile"
            << R"({"srcFilePath":"{F}","desFilePath":"../home/.config/autostart/evil.desktop"})"
            << "fail:0:resetProfile load xml file failed!";
        // "{outdir}" is the outside folder's absolute path, and nothing in it was remembered as
        // picked.
        QTest::newRow("saveXmlAs to an unpicked file") << "saveXmlAs"
            << R"({"srcFilePath":"{M}","desFilePath":"{outdir}/export.pfd","xpath":"/profile/lights"})"
            << "fail:0:saveXmlAs desFilePath is failed!";
        QTest::newRow("modifyReplaceProfileEx from an unpicked file") << "modifyReplaceProfileEx"
            << R"({"srcFilePath":"{outdir}/outside.xml","desFilePath":"{M}","srcXpath":"","desXpath":"/profile/lights"})"
            << "fail:0:modifyReplaceProfile load xml file failed!";
    }

    void commandsRefusePathsOutside()
    {
        QFETCH(QString, command);
        QFETCH(QString, args);
        QFETCH(QString, answer);
        ProfileFixture fixture;
        Outside outside;
        const QByteArray before = outside.bytes();
        ProfileCache cache;
        ProfileCommands commands(cache, fixture.picked);
        // The placeholders are filled per row, before run fills the fixture's own ones.
        args.replace("{out}", relativeTo(fixture.app.path(), outside.dir.filePath("outside.xml")))
            .replace("{outdir}", outside.dir.path());
        QCOMPARE(fixture.run(commands, command, args), answer);
        // Flushing afterwards ensures that a write the refused command might have queued would
        // show up in the byte and file-list checks below.
        fixture.run(commands, "savexml", QStringLiteral("{}"));
        QCOMPARE(outside.bytes(), before);
        // Only outside.xml may be in the folder, so no export or copy was created beside it.
        QCOMPARE(QDir(outside.dir.path()).entryList(QDir::Files), QStringList{"outside.xml"});
        QVERIFY(!QFile::exists(fixture.app.path() + "/../home/.config/autostart/evil.desktop"));
    }

    // A file remembered as picked is accepted outside the application directory, both as the
    // export target and, afterwards, as the import source.
    void exportAndImportWithAPickedFile()
    {
        ProfileFixture fixture;
        Outside outside;
        const QString picked = outside.dir.filePath("lights.pfd");
        fixture.picked.remember(picked);
        ProfileCache cache;
        ProfileCommands commands(cache, fixture.picked);
        const QString exportArgs = QStringLiteral(R"({"srcFilePath":"{F}","desFilePath":"%1","xpath":"/profile/lights"})").arg(picked);
        QCOMPARE(fixture.run(commands, "saveXmlAs", exportArgs), QStringLiteral("ok:saveXmlAs success"));
        QVERIFY(QFile::exists(picked));
        const QString importArgs =
            QStringLiteral(R"({"srcFilePath":"%1","desFilePath":"{M}","srcXpath":"","desXpath":"/profile/lights"})").arg(picked);
        QCOMPARE(fixture.run(commands, "modifyReplaceProfileEx", importArgs),
                 QStringLiteral("ok:modifyReplaceProfile success"));
    }
};

// Runs this class's tests with QTest::qExec and returns its result.
int runPagePathsTests(int argc, char **argv)
{
    PagePathsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_PagePaths.moc"
