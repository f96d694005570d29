/*
 * Tests ConfStore directly: how conf.xml is read into a settings map plus the client identity, and
 * how edits are applied to a parsed document and written back whole. It also checks what is kept
 * when the file does not parse, is too deep or cannot be written. It covers XmlChars too, the
 * filter that keeps only characters XML 1.0 allows. Each test builds a ConfFixture over a copy of
 * a fixture file and compares the map, the store's text and the bytes on disk.
 */
#include "ConfFixture.h"
#include "ConfTests.h"
#include "WriteFailures.h"
#include "common/XmlChars.h"

#include <QFile>
#include <QtTest>


namespace {

using ConfMap = ConfStore::ConfMap;

// A loaded map holds the client's attributes plus MacAddress and IpAddress from the fixture
// identity; only a file that parses gets the identity entries.
ConfMap withIdentity(ConfMap map)
{
    map.insert(QStringLiteral("MacAddress"), ConfFixture::kMac);
    map.insert(QStringLiteral("IpAddress"), ConfFixture::kIp);
    return map;
}

QByteArray replaced(QByteArray bytes, const char *before, const char *after)
{
    return bytes.replace(before, after);
}

} // namespace

class ConfStoreTest : public QObject
{
    Q_OBJECT

private slots:
    // What every XML writer (conf.xml, profiles, exports) keeps of a text: XML 1.0's characters.
    void xmlCharactersKept_data()
    {
        // Stripping drops C0 controls other than tab, LF and CR, drops U+FFFE and U+FFFF, and also
        // drops any byte sequence that is not valid UTF-8: an encoded surrogate, an overlong NUL,
        // stray continuation bytes and a truncated sequence at the end. U+FFFD, the edges of the
        // allowed ranges and characters beyond the BMP survive.
        QTest::addColumn<QByteArray>("utf8");
        QTest::addColumn<QByteArray>("kept");
        QTest::newRow("tab, line ends, ASCII") << QByteArray("a\tb\nc\rd") << QByteArray("a\tb\nc\rd");
        QTest::newRow("C0 controls") << QByteArray("a\x01\x08\x0b\x0c\x1f" "b") << QByteArray("ab");
        QTest::newRow("U+FFFE, U+FFFF") << QByteArray("a\xef\xbf\xbe\xef\xbf\xbf" "b") << QByteArray("ab");
        QTest::newRow("U+FFFD, U+D7FF, U+E000") << QByteArray("\xef\xbf\xbd\xed\x9f\xbf\xee\x80\x80")
                                                 << QByteArray("\xef\xbf\xbd\xed\x9f\xbf\xee\x80\x80");
        QTest::newRow("beyond the BMP") << QByteArray("\xf0\x9f\x98\x80") << QByteArray("\xf0\x9f\x98\x80");
        QTest::newRow("surrogate") << QByteArray("a\xed\xa0\x80" "b") << QByteArray("ab");
        QTest::newRow("overlong NUL") << QByteArray("a\xc0\x80" "b") << QByteArray("ab");
        QTest::newRow("stray bytes") << QByteArray("a\xff\x80" "b\xe4\xb8") << QByteArray("ab");
        QTest::newRow("Chinese") << QByteArray("产品信息") << QByteArray("产品信息");
    }

    void xmlCharactersKept()
    {
        QFETCH(QByteArray, utf8);
        QFETCH(QByteArray, kept);
        // allowed is true exactly for the rows that stripping leaves unchanged.
        QCOMPARE(XmlChars::allowed(utf8.constData()), utf8 == kept);
        QCOMPARE(QByteArray::fromStdString(XmlChars::stripped(utf8.constData())), kept);
    }

    void load_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<ConfMap>("expectedMap");

        QTest::newRow("typical file") << "typical.xml" << withIdentity({
            {"version", "1.0.0"}, {"autoStart", "false"}, {"fastSwitch", "Ctrl+Alt+F9"},
            {"testTool", "Ctrl+Alt+F10"}, {"closeFunc", "hide"}, {"synchronize", "0"}});
        QTest::newRow("client without attributes") << "client_without_attributes.xml" << withIdentity({});
        QTest::newRow("declaration with encoding, comments") << "encoded_declaration_with_comments.xml"
            << withIdentity({{"version", "2.1.0"}, {"closeFunc", "hide"},
                             {"title", QString::fromUtf8("Velmora – 設定")}});
        // The latin-1 file is decoded according to its declaration, so its non-ASCII owner value
        // arrives intact. A missing, an empty and a malformed file all give an empty map, without
        // even the identity.
        QTest::newRow("latin-1 file") << "latin1_declared.xml"
            << withIdentity({{"version", "1.0.0"}, {"owner", QString::fromUtf8("Renée")}});
        QTest::newRow("no conf.xml") << "" << ConfMap();
        QTest::newRow("empty file") << "empty.xml" << ConfMap();
        QTest::newRow("malformed file") << "malformed.xml" << ConfMap();
    }

    void load()
    {
        QFETCH(QString, fixture);
        QFETCH(ConfMap, expectedMap);
        ConfFixture conf(fixture);
        QCOMPARE(conf.store->getConfMap(), expectedMap);
        // The text is the file's, line ends as LF; nothing at all when the file did not parse.
        const QString fileText = QString::fromUtf8(conf.bytesOnDisk()).remove(QLatin1Char('\r'));
        // The latin-1 file's bytes are not UTF-8, so its text is checked for the decoded attribute
        // rather than compared with the file.
        if (expectedMap.isEmpty())
            QCOMPARE(conf.store->getConfText(), QString());
        else if (fixture == QLatin1String("latin1_declared.xml"))
            QVERIFY(conf.store->getConfText().contains(QString::fromUtf8("owner=\"Renée\"")));
        else
            QCOMPARE(conf.store->getConfText(), fileText);
    }

    // setConfValue changes only keys already in the map; an unknown key is refused and not added.
    void valuesChangeOnlyForKnownKeys()
    {
        ConfFixture conf("typical.xml");
        QVERIFY(conf.store->setConfValue("closeFunc", "closeapp"));
        QCOMPARE(conf.store->getConfValue("closeFunc"), QString("closeapp"));
        QVERIFY(!conf.store->setConfValue("noSuchKey", "x"));
        QCOMPARE(conf.store->getConfValue("noSuchKey"), QString());
        QVERIFY(!conf.store->getConfMap().contains("noSuchKey"));
    }

    void editWritesTheWholeSerialisation_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QByteArray>("expectedBytes");

        // typical.xml is already in the written form, so only the edited value differs.
        QTest::newRow("typical file") << "typical.xml"
            << replaced(fixtureBytes("conf/typical.xml"), "closeFunc=\"hide\"", "closeFunc=\"closeapp\"");
        // A file in another form is rewritten whole: the declaration is reduced to its version,
        // comments are dropped, and the output uses tab indents, " />" for empty elements and CRLF
        // line ends.
        QTest::newRow("declaration with encoding, comments") << "encoded_declaration_with_comments.xml"
            << QByteArray("<?xml version=\"1.0\"?>\r\n<root>\r\n"
                          "\t<client version=\"2.1.0\" closeFunc=\"closeapp\" title=\"Velmora – 設定\" />\r\n"
                          "\t<defaultConf closeFunc=\"closeapp\" />\r\n</root>\r\n");
        // The latin-1 file is written back as UTF-8, and its empty defaultConf element is kept.
        QTest::newRow("latin-1 file keeps its characters") << "latin1_declared.xml"
            << QByteArray("<?xml version=\"1.0\"?>\r\n<root>\r\n"
                          "\t<client version=\"1.0.0\" owner=\"Renée\" />\r\n\t<defaultConf />\r\n</root>\r\n");
    }

    void editWritesTheWholeSerialisation()
    {
        QFETCH(QString, fixture);
        QFETCH(QByteArray, expectedBytes);
        ConfFixture conf(fixture);
        QVERIFY(conf.store->editConfText([](pugi::xml_document &document) {
            document.child("root").child("client").attribute("closeFunc").set_value("closeapp");
        }));
        QCOMPARE(conf.bytesOnDisk(), expectedBytes);
        // The store's text follows the write: it is the same serialisation with LF line ends.
        QCOMPARE(conf.store->getConfText(), QString::fromUtf8(expectedBytes).remove(QLatin1Char('\r')));
    }

    void editNeverCreatesAttributes()
    {
        ConfFixture conf("typical.xml");
        // pugixml's attribute() on a missing name returns an empty handle whose set_value does
        // nothing, so no attribute is created and the file is rewritten unchanged.
        QVERIFY(conf.store->editConfText([](pugi::xml_document &document) {
            document.child("root").child("client").attribute("noSuchKey").set_value("x");
        }));
        QCOMPARE(conf.bytesOnDisk(), fixtureBytes("conf/typical.xml"));
    }

    void editOfUnparsableTextChangesNothing_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("text");
        QTest::newRow("malformed file at start") << "malformed.xml" << QString();
        QTest::newRow("text replaced by garbage") << "typical.xml" << "<root><client";
    }

    // editConfText returns false without calling the callback when the text does not parse,
    // whether it came from a malformed file or from setConfText; the text and the file stay as
    // they were.
    void editOfUnparsableTextChangesNothing()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, text);
        ConfFixture conf(fixture);
        if (!text.isEmpty())
            conf.store->setConfText(text);
        const QString textBefore = conf.store->getConfText();
        bool edited = false;
        QVERIFY(!conf.store->editConfText([&](pugi::xml_document &) { edited = true; }));
        QVERIFY(!edited);
        QCOMPARE(conf.store->getConfText(), textBefore);
        QCOMPARE(conf.bytesOnDisk(), fixtureBytes("conf/" + fixture));
    }

    void saveEndsEveryLineWithOneCrLf()
    {
        ConfFixture conf("typical.xml");
        // Mixed CRLF and LF line ends come out as exactly one CRLF per line, without doubling the
        // CR that was already there.
        conf.store->setConfText(QStringLiteral("<root>\r\n\t<client a=\"1\" />\n</root>\n"));
        QVERIFY(conf.store->saveConfText());
        QCOMPARE(conf.bytesOnDisk(), QByteArray("<root>\r\n\t<client a=\"1\" />\r\n</root>\r\n"));
    }

    // Writing indents each level, so a deeply nested file would grow with the square of its depth
    // at the first change: one nested deeper than profiles may be counts as malformed.
    void deepFileIsRefused_data()
    {
        // The rows place the limit between 250 and 300 levels, and a very deep file of 20,000
        // levels is refused as well.
        QTest::addColumn<int>("levels");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("deep but within the limit") << 250 << true;
        QTest::newRow("past the limit") << 300 << false;
        QTest::newRow("20,000 levels") << 20000 << false;
    }

    void deepFileIsRefused()
    {
        QFETCH(int, levels);
        QFETCH(bool, loaded);
        ConfFixture conf("typical.xml");
        QByteArray deep = conf.bytesOnDisk();
        // Nested <x> elements are inserted before </root>, so 300 levels add 300 openings and 300
        // closings.
        deep.replace("</root>", QByteArray("<x>").repeated(levels) + QByteArray("</x>").repeated(levels) + "</root>");
        conf.dir.write(ConfFixture::kConfPath, deep);
        // A second store loads the rewritten file, because the fixture's own store was loaded
        // before the change.
        ConfStore store(conf.dir.filePath(ConfFixture::kConfPath));
        store.load(ConfFixture::identity());
        QCOMPARE(!store.getConfMap().isEmpty(), loaded);
        QCOMPARE(!store.getConfText().isEmpty(), loaded);
        QCOMPARE(bool(store.editConfText([](pugi::xml_document &) {})), loaded);
        // A refused file is left exactly as written, even though editConfText was asked to change
        // it.
        if (!loaded)
            QCOMPARE(conf.bytesOnDisk(), deep);
    }

    void unwritableFileLosesNothing_data()
    {
        QTest::addColumn<bool>("diskFull");
        QTest::newRow("disk full") << true;
        QTest::newRow("folder not writable") << false;
    }

    void unwritableFileLosesNothing()
    {
        QFETCH(bool, diskFull);
        ConfFixture conf("typical.xml");
        const QByteArray before = conf.bytesOnDisk();
        const QString textBefore = conf.store->getConfText();
        ConfStore::EditResult edited;
        {
            // Both pointers live in the inner scope, so the size limit, or the folder permissions
            // and the user, are restored before the results are checked.
            std::unique_ptr<FileSizeLimit> limit;
            std::unique_ptr<ReadOnlyFolder> readOnly;
            // The 64-byte limit is below the size of typical.xml, so the rewrite cannot complete.
            if (diskFull)
                limit = std::make_unique<FileSizeLimit>(64);
            else
                readOnly = std::make_unique<ReadOnlyFolder>(conf.dir.path(),
                                                            conf.dir.filePath("Resources/profiles"));
            edited = conf.store->editConfText([](pugi::xml_document &document) {
                document.child("root").child("client").attribute("closeFunc").set_value("closeapp");
            });
        }
        // Reported, and the text agrees with the file again: the next edit cannot carry a change
        // that was never written.
        QCOMPARE(int(edited.status), int(ConfStore::EditResult::NotSaved));
        QVERIFY(!edited.error.isEmpty());
        QCOMPARE(conf.bytesOnDisk(), before);
        QCOMPARE(conf.store->getConfText(), textBefore);
        // Only conf.xml remains in the folder, hidden files included, so a failed write leaves no
        // extra file behind.
        QCOMPARE(QDir(conf.dir.filePath("Resources/profiles")).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"conf.xml"});
    }
};

// Returns QTest's result for this class, nonzero when any test failed.
int runConfStoreTests(int argc, char **argv)
{
    ConfStoreTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ConfStore.moc"
