/*
 * Tests ProfileCache both through direct calls and through ProfileCommands run by ProfileFixture.
 * Each file is read once and held without carriage returns. Edits stay in memory and are listed as
 * pending in order of first change. flushProfiles writes them and stops at the first file it
 * cannot write. Copied texts are written unchanged, and forget drops replaced files along with
 * their pending edits. Each test builds its own fixture and cache.
 */
#include "ProfileFixture.h"
#include "ProfileTests.h"

#include "profiles/ProfileCache.h"
#include "profiles/ProfileCommands.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

// CRLF line ends, a declaration with an encoding, and a comment; comparing a file's bytes with
// this shows whether the file was written.
const char smallProfile[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                            "<!-- comment -->\r\n"
                            "<p>\r\n  <k id=\"1\"/>\r\n</p>\r\n";

// Arguments for modifyProfile that set the id of every k element in the file; %1 and %2 take the
// file and the id.
QString setId(const QString &file, const QString &id)
{
    const char json[] = R"({"filePath":"%1","xpath":"//k","attribute":"id","attributeValue":"%2"})";
    return QString::fromLatin1(json).arg(file, id);
}

} // namespace

// Reading once, keeping edits in memory, and writing the changed profiles in order.
class ProfileCacheTest : public QObject
{
    Q_OBJECT

private slots:
    void readsEachFileOnce()
    {
        ProfileFixture fixture;
        ProfileCache cache;
        const QString path = fixture.fullPath(factoryProfile);
        cache.loadProfile(path);
        // The file is changed after the first load; the second load must keep the first text.
        fixture.app.write(factoryProfile, "<changed/>");
        cache.loadProfile(path);
        QCOMPARE(cache.cachedText(path), QString::fromUtf8(fixtureBytes(factoryProfile)));
    }

    void unreadableFileIsNotEntered()
    {
        ProfileFixture fixture;
        ProfileCache cache;
        cache.loadProfile(fixture.fullPath("profiles/none.xml"));
        QVERIFY(cache.isEmpty());
        QCOMPARE(cache.cachedText(fixture.fullPath("profiles/none.xml")), QString());
    }

    void readingDropsCarriageReturns()
    {
        ProfileFixture fixture;
        ProfileCache cache;
        const QString path = fixture.fullPath(mouseProfile);
        cache.loadProfile(path);
        QVERIFY(!cache.cachedText(path).contains(QLatin1Char('\r')));
    }

    // Both edits leave a single pending path and the file untouched. One flush then writes both,
    // re-serialized: declaration without encoding, comment gone, tab indents, CRLF line ends.
    void twoEditsAreWrittenOnceWithBoth()
    {
        ProfileFixture fixture;
        fixture.app.write("profiles/small.xml", smallProfile);
        ProfileCache cache;
        ProfileCommands commands(cache, fixture.picked);
        QCOMPARE(fixture.run(commands, "modifyProfile", setId("profiles/small.xml", "2")), "ok:modifyProfile success!");
        const char add[] =
            R"({"filePath":"profiles/small.xml","xpath":"/p","attribute":"v","attributeValue":"x","addNodeName":"n"})";
        QCOMPARE(fixture.run(commands, "modifyAddProfile", add), "ok:modifyAddProfile success");
        QCOMPARE(cache.pendingPaths(), QStringList{fixture.fullPath("profiles/small.xml")});
        QCOMPARE(fixture.app.read("profiles/small.xml"), QByteArray(smallProfile));

        QVERIFY(cache.flushProfiles());
        QCOMPARE(fixture.app.read("profiles/small.xml"),
                 QByteArray("<?xml version=\"1.0\"?>\r\n<p>\r\n\t<k id=\"2\" />\r\n\t<n v=\"x\" />\r\n</p>\r\n"));
        QVERIFY(cache.pendingPaths().isEmpty());
    }

    // b.xml is edited twice but listed once, ahead of a.xml, because it changed first.
    void pendingInOrderOfFirstChange()
    {
        ProfileFixture fixture;
        for (const char *name : {"profiles/a.xml", "profiles/b.xml"})
            fixture.app.write(name, smallProfile);
        ProfileCache cache;
        ProfileCommands commands(cache, fixture.picked);
        fixture.run(commands, "modifyProfile", setId("profiles/b.xml", "1"));
        fixture.run(commands, "modifyProfile", setId("profiles/a.xml", "1"));
        fixture.run(commands, "modifyProfile", setId("profiles/b.xml", "2"));
        QCOMPARE(cache.pendingPaths(),
                 (QStringList{fixture.fullPath("profiles/b.xml"), fixture.fullPath("profiles/a.xml")}));
    }

    void fileThatCannotBeWrittenStopsTheFlush()
    {
        ProfileFixture fixture;
        for (const char *name : {"profiles/a.xml", "gone/b.xml", "profiles/c.xml"})
            fixture.app.write(name, smallProfile);
        ProfileCache cache;
        ProfileCommands commands(cache, fixture.picked);
        for (const char *name : {"profiles/a.xml", "gone/b.xml", "profiles/c.xml"})
            QCOMPARE(fixture.run(commands, "modifyProfile", setId(name, "7")), "ok:modifyProfile success!");
        // Removing the folder makes the write of gone/b.xml fail.
        QDir(fixture.fullPath("gone")).removeRecursively();

        // savexml answers nothing when the flush fails. a.xml, queued before b.xml, was still
        // written; c.xml, queued after it, was not, and both b.xml and c.xml stay pending.
        QCOMPARE(fixture.run(commands, "savexml", "{}"), "none");
        QVERIFY(fixture.app.read("profiles/a.xml").contains("id=\"7\""));
        QCOMPARE(fixture.app.read("profiles/c.xml"), QByteArray(smallProfile));
        const QStringList pending{fixture.fullPath("gone/b.xml"), fixture.fullPath("profiles/c.xml")};
        QCOMPARE(cache.pendingPaths(), pending);
        QVERIFY(!cache.flushProfiles());
        QCOMPARE(cache.pendingPaths(), pending);

        // Once the folder exists again, the kept queue is written by the next save.
        QDir().mkpath(fixture.fullPath("gone"));
        QCOMPARE(fixture.run(commands, "savexml", "{}"), "ok:save xml success");
        QVERIFY(fixture.app.read("gone/b.xml").contains("id=\"7\""));
        QVERIFY(fixture.app.read("profiles/c.xml").contains("id=\"7\""));
        QVERIFY(cache.pendingPaths().isEmpty());
    }

    // savexml answers "none" with nothing loaded; after a query has loaded a file it answers
    // success, yet the file's bytes stay as they were.
    void savexmlWithNothingChangedStillAnswers()
    {
        ProfileFixture fixture;
        ProfileCache cache;
        ProfileCommands commands(cache, fixture.picked);
        QCOMPARE(fixture.run(commands, "savexml", "{}"), "none");
        fixture.run(commands, "queryProfile", R"({"filePath":"{F}","xpath":"/"})");
        QCOMPARE(fixture.run(commands, "savexml", "{}"), "ok:save xml success");
        QCOMPARE(fixture.app.read(factoryProfile), fixtureBytes(factoryProfile));
    }

    void lineEndsAreNeverDoubled()
    {
        ProfileFixture fixture;
        ProfileCache cache;
        ProfileCommands commands(cache, fixture.picked);
        // The subtree holds an encoded CR LF pair and a lone CR in its text.
        const char edit[] = R"({"filePath":"{F}","xpath":"//lights","subTreeString":"<n>a&#13;&#10;b&#13;c</n>"})";
        QCOMPARE(fixture.run(commands, "modifyProfileEx", edit), "ok:modifyProfileEx success");
        QVERIFY(cache.flushProfiles());
        const QByteArray bytes = fixture.app.read(factoryProfile);
        // The pair is written as a single CR LF and the lone CR stays, so no "\r\r" appears.
        QVERIFY(bytes.contains("<n>a\r\nb\rc</n>\r\n"));
        QVERIFY(!bytes.contains("\r\r"));
    }

    void resetCopiesTheTextUnchanged()
    {
        ProfileFixture fixture;
        ProfileCache cache;
        ProfileCommands commands(cache, fixture.picked);
        const char reset[] = R"({"srcFilePath":"{M}","desFilePath":"profiles/new.xml"})";
        QCOMPARE(fixture.run(commands, "resetProfile", reset), "ok:resetProfile success");
        // The copy gets the source's held text, with no parse and re-serialization.
        QCOMPARE(cache.cachedText(fixture.fullPath("profiles/new.xml")),
                 cache.cachedText(fixture.fullPath(mouseProfile)));
        QVERIFY(cache.flushProfiles());
        // The comment and the declaration stay: nothing was parsed and written anew.
        QCOMPARE(fixture.app.read("profiles/new.xml"), fixtureBytes(mouseProfile));
    }

    // Edits are queued for a.xml and b.xml, then both files are replaced on disk and forgotten,
    // b.xml through the link. Nothing stays pending, a query reads the replacement, and the flush
    // writes nothing over either file.
    void replacedFilesAreReadAgainAndTheirEditsNotWrittenBack()
    {
        ProfileFixture fixture;
        for (const char *name : {"profiles/a.xml", "profiles/b.xml"})
            fixture.app.write(name, smallProfile);
        QVERIFY(QFile::link(fixture.fullPath("profiles"), fixture.fullPath("linked")));
        ProfileCache cache;
        ProfileCommands commands(cache, fixture.picked);
        fixture.run(commands, "modifyProfile", setId("profiles/a.xml", "7"));
        fixture.run(commands, "modifyProfile", setId("profiles/b.xml", "7"));

        // a.xml replaced under its own name, b.xml under another path to the same file.
        const QByteArray replaced = "<p><k id=\"server\"/></p>";
        for (const char *name : {"profiles/a.xml", "profiles/b.xml"})
            fixture.app.write(name, replaced);
        cache.forget({fixture.fullPath("profiles/a.xml"), fixture.fullPath("linked/b.xml")});

        QVERIFY(cache.pendingPaths().isEmpty());
        QVERIFY(cache.isEmpty());
        QCOMPARE(fixture.run(commands, "queryProfile", "{\"filePath\":\"profiles/a.xml\",\"xpath\":\"/p/k\"}"),
                 "ok:<k id=\"server\" />\n");
        QVERIFY(cache.flushProfiles());
        QCOMPARE(fixture.app.read("profiles/a.xml"), replaced);
        QCOMPARE(fixture.app.read("profiles/b.xml"), replaced);
    }

    // Paths matching no held file leave the held edit and its pending write in place.
    void forgettingOtherFilesKeepsTheEdits()
    {
        ProfileFixture fixture;
        fixture.app.write("profiles/a.xml", smallProfile);
        ProfileCache cache;
        ProfileCommands commands(cache, fixture.picked);
        fixture.run(commands, "modifyProfile", setId("profiles/a.xml", "7"));
        cache.forget({fixture.fullPath("profiles/other.xml"), fixture.fullPath("Resources/profiles/conf.xml")});
        QCOMPARE(cache.pendingPaths(), QStringList{fixture.fullPath("profiles/a.xml")});
    }
};

// Runs this class's tests with QTest::qExec and returns its result.
int runProfileCacheTests(int argc, char **argv)
{
    ProfileCacheTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ProfileCache.moc"
