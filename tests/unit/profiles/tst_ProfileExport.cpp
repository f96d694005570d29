/*
 * Tests the export file that saveXmlAs writes and modifyReplaceProfileEx reads. The file is an
 * 8-byte header, a big-endian magic word and then the body length, followed by the Base64 of the
 * exported element's XML. Each test builds a ProfileFixture, a fresh ProfileCache and a
 * ProfileCommands over both, runs commands through fixture.run and compares the "ok:" or "fail:"
 * answer strings. The round trips check that an export followed by an edit and an import brings
 * back the element's children. The failure rows check that each malformed file gets the same
 * refusal and leaves the profile and the cache's pending paths as they were.
 */
#include "ProfileFixture.h"
#include "ProfileTests.h"

#include "profiles/ProfileCache.h"
#include "profiles/ProfileCommands.h"

#include <QtEndian>
#include <QtTest>

namespace {

// The XML expected for //lights of the {F} profile, with a declaration and tab indentation; the
// comparison Base64-encodes it and puts it behind a header, as exportFile does.
const char lightsExported[] = "<?xml version=\"1.0\"?>\n"
                              "<lights mode=\"static\" speed=\"1\">\n"
                              "\t<color r=\"1\" g=\"2\" b=\"3\" />\n"
                              "</lights>\n";

// The export file as another program would write it: magic, length, Base64.
QByteArray exportFile(quint32 magic, const QByteArray &body)
{
    // Eight zero bytes, then bytes 0 to 3 take the magic and bytes 4 to 7 take the body length,
    // both big-endian; a 100-byte body, for example, gives length bytes 00 00 00 64.
    QByteArray bytes(8, '\0');
    qToBigEndian<quint32>(magic, bytes.data());
    // The length counts the Base64 body bytes, not the decoded XML.
    qToBigEndian<quint32>(static_cast<quint32>(body.size()), bytes.data() + 4);
    return bytes + body;
}

const char importArgs[] =
    R"({"srcFilePath":"{app}/exports/in.vel","desFilePath":"{M}","srcXpath":"","desXpath":"//lights"})";
const char lightsQuery[] = R"({"filePath":"{M}","xpath":"//lights"})";
// What queryProfile prints for //lights of {M} before any edit; the failure tests compare against
// it to show the profile kept its children, and the round trip compares against it after the
// import.
const char lightsPrinted[] = "ok:<lights mode=\"breathing\" speed=\"3\">\n"
                             "\t<color r=\"255\" g=\"0\" b=\"0\" />\n"
                             "\t<color r=\"0\" g=\"0\" b=\"255\" />\n"
                             "</lights>\n";

} // namespace

// The export file written by saveXmlAs and read by modifyReplaceProfileEx.
class ProfileExportTest : public QObject
{
    Q_OBJECT

private slots:
    // Exports //lights of {F} and expects the file byte for byte: magic 0x0A0B0C0D, the Base64
    // length, then the Base64 of lightsExported.
    void exportFileBytes()
    {
        ProfileFixture fixture;
        ProfileCache cache;
        ProfileCommands commands(cache, fixture.picked);
        const char save[] = R"({"srcFilePath":"{F}","desFilePath":"{app}/exports/lights.vel","xpath":"//lights"})";
        QCOMPARE(fixture.run(commands, "saveXmlAs", save), "ok:saveXmlAs success");
        QCOMPARE(fixture.app.read("exports/lights.vel"),
                 exportFile(0x0A0B0C0D, QByteArray(lightsExported).toBase64()));
        // The source is neither changed nor marked for writing.
        QVERIFY(cache.pendingPaths().isEmpty());
    }

    // Saves {M}'s //lights, replaces its children with <other/>, then imports the saved file and
    // expects the original children back.
    void exportThenImportRestoresTheChildren()
    {
        ProfileFixture fixture;
        ProfileCache cache;
        ProfileCommands commands(cache, fixture.picked);
        const char save[] = R"({"srcFilePath":"{M}","desFilePath":"{app}/exports/in.vel","xpath":"//lights"})";
        const char replaceChildren[] = R"({"filePath":"{M}","xpath":"//lights","subTreeString":"<other/>"})";
        QCOMPARE(fixture.run(commands, "saveXmlAs", save), "ok:saveXmlAs success");
        QCOMPARE(fixture.run(commands, "modifyProfileEx", replaceChildren), "ok:modifyProfileEx success");
        // Confirms the edit really changed the element; without this, the final comparison could
        // pass even if the import did nothing.
        QVERIFY(fixture.run(commands, "queryProfile", lightsQuery) != lightsPrinted);
        QCOMPARE(fixture.run(commands, "modifyReplaceProfileEx", importArgs), "ok:modifyReplaceProfile success");
        QCOMPARE(fixture.run(commands, "queryProfile", lightsQuery), lightsPrinted);
    }

    // The page may name a profile as the export's destination: the export replaces it, and edits
    // the cache still held for the old profile are not written over the export later.
    void exportOverAProfileWithPendingEditsStays()
    {
        ProfileFixture fixture;
        ProfileCache cache;
        ProfileCommands commands(cache, fixture.picked);
        const char edit[] = R"({"filePath":"{F}","xpath":"//lights","attribute":"speed","attributeValue":"9"})";
        const char save[] = R"({"srcFilePath":"{M}","desFilePath":"{F}","xpath":"//lights"})";
        // The speed edit to {F} stays in the cache, pending a write by savexml.
        QCOMPARE(fixture.run(commands, "modifyProfile", edit), "ok:modifyProfile success!");
        QCOMPARE(fixture.run(commands, "saveXmlAs", save), "ok:saveXmlAs success");
        // Snapshot taken right after the export; savexml must leave the file as it is, which shows
        // that the pending edit for the overwritten profile was dropped.
        const QByteArray exported = fixture.app.read(factoryProfile);
        QCOMPARE(fixture.run(commands, "savexml", "{}"), "ok:save xml success");
        QCOMPARE(fixture.app.read(factoryProfile), exported);
        QVERIFY(cache.pendingPaths().isEmpty());
    }

    // Each row is a whole file that importFailures writes at exports/in.vel; the truncated rows
    // cut a correct file.
    void importFailures_data()
    {
        QTest::addColumn<QByteArray>("file");
        const QByteArray body = QByteArray(lightsExported).toBase64();
        // The correct magic with its bytes in reverse order.
        QTest::newRow("wrong magic") << exportFile(0x0D0C0B0A, body);
        // The first 40 bytes keep the 8-byte header and 32 body bytes, fewer than the length field
        // announces.
        QTest::newRow("shorter than its length") << exportFile(0x0A0B0C0D, body).left(40);
        QTest::newRow("only the magic") << exportFile(0x0A0B0C0D, body).left(4);
        // Raw text stored as the body; '<' and '>' are outside the Base64 alphabet.
        QTest::newRow("body not Base64") << exportFile(0x0A0B0C0D, "<lights/>");
        QTest::newRow("body not XML") << exportFile(0x0A0B0C0D, QByteArray("lights").toBase64());
        // A declaration alone, with no root element to import.
        QTest::newRow("XML without element") << exportFile(0x0A0B0C0D, QByteArray("<?xml version=\"1.0\"?>").toBase64());
        // Zero bytes, not even a header.
        QTest::newRow("empty file") << QByteArray();
    }

    // Every malformed file gets the same answer, and neither the queried element nor the cache's
    // pending paths may change, so a refused import leaves no partial edit.
    void importFailures()
    {
        QFETCH(QByteArray, file);
        ProfileFixture fixture;
        fixture.app.write("exports/in.vel", file);
        ProfileCache cache;
        ProfileCommands commands(cache, fixture.picked);
        QCOMPARE(fixture.run(commands, "modifyReplaceProfileEx", importArgs),
                 "fail:0:modifyReplaceProfile load xml file failed!");
        QCOMPARE(fixture.run(commands, "queryProfile", lightsQuery), lightsPrinted);
        QVERIFY(cache.pendingPaths().isEmpty());
    }

    // importArgs names a file this test never writes, and the import fails with the same message
    // as a malformed file.
    void importOfAMissingFile()
    {
        ProfileFixture fixture;
        ProfileCache cache;
        ProfileCommands commands(cache, fixture.picked);
        QCOMPARE(fixture.run(commands, "modifyReplaceProfileEx", importArgs),
                 "fail:0:modifyReplaceProfile load xml file failed!");
    }
};

// Called by the test program's main; returns qExec's result, which is zero when every test passes.
int runProfileExportTests(int argc, char **argv)
{
    ProfileExportTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ProfileExport.moc"
