/*
 * Drives ConfCommands against a temporary conf.xml and a fake window, checking the answer each
 * command gives through a recording callback, the side effects it asks for, the settings map and
 * the exact bytes left on disk. Commands bundles the fixture, the fake and the commands object,
 * and run() turns one call into a summary string such as "ok:...", "fail:0:..." or "none". Write
 * failures come from ReadOnlyFolder, and the outcome of shortcut registration comes from
 * registrationSucceeds.
 */
#include "ConfFixture.h"
#include "ConfTests.h"
#include "RecordingCallback.h"
#include "WriteFailures.h"

#include "profiles/ConfCommands.h"
#include "profiles/ConfSideEffects.h"

#include <QXmlStreamReader>
#include <QtTest>

namespace {

// Records what the commands asked of the window; shortcut registration answers as told.
class FakeSideEffects : public ConfSideEffects
{
public:
    // Records the flag as 1 or 0, so setting autoStart to true shows up as "autoStart:1".
    void setAutoStart(bool enable) override { calls << QStringLiteral("autoStart:%1").arg(enable); }
    // Both registrations log the keys they were given and answer with registrationSucceeds, which
    // each test sets before the command runs.
    bool registerFastSwitch(const QString &keys) override
    {
        calls << "fastSwitch:" + keys;
        return registrationSucceeds;
    }
    bool registerTestTool(const QString &keys) override
    {
        calls << "testTool:" + keys;
        return registrationSucceeds;
    }

    QStringList calls;
    bool registrationSucceeds = true;
};

// Members are built in declaration order, so conf and effects exist before commands, which is
// given the store and the fake.
struct Commands {
    explicit Commands(const QString &fixture) : conf(fixture), commands(*conf.store, effects) {}

    // Takes a pointer to any command with the common signature, hands it a fresh recorder and
    // returns the recorder's summary; the tables below expect "none" where the command gives no
    // answer.
    QString run(void (ConfCommands::*command)(const CommandArgs &, const CallbackPtr &),
                const CommandArgs &args = {})
    {
        const auto recorder = makeRecorder();
        (commands.*command)(args, recorder);
        return recorder->summary();
    }
    QString getConf() { return run(&ConfCommands::getConf); }

    ConfFixture conf;
    FakeSideEffects effects;
    ConfCommands commands;
};

// This is getConf's answer for typical.xml. Keys are sorted, so the capitalised identity keys come
// first, and each shortcut is followed by a comma and its registration result, left as %1 and %2
// for the tests to fill with 0 or 1.
const char kTypicalJson[] = R"([{"IpAddress":"192.0.2.7","MacAddress":"02:00:00:AA:BB:CC",)"
                            R"("autoStart":"false","closeFunc":"hide","fastSwitch":"Ctrl+Alt+F9,%1",)"
                            R"("synchronize":"0","testTool":"Ctrl+Alt+F10,%2","version":"1.0.0"}])";

} // namespace

class ConfCommandsTest : public QObject
{
    Q_OBJECT

private slots:
    // A shortcut that was never registered reports 0, and a missing and a malformed conf.xml give
    // the same failure. In the sorting row, UTF-16 order puts the emoji, stored as surrogates
    // starting at 0xD83D, before "ｱ" at 0xFF71 although its code point is higher; it also puts
    // capitals before lower case.
    void getConf_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("expected");
        QTest::newRow("typical file, shortcuts not registered")
            << "typical.xml" << "ok:" + QString(kTypicalJson).arg(0).arg(0);
        QTest::newRow("client without attributes")
            << "client_without_attributes.xml"
            << R"(ok:[{"IpAddress":"192.0.2.7","MacAddress":"02:00:00:AA:BB:CC"}])";
        QTest::newRow("keys sorted by UTF-16 code unit")
            << "keys_outside_ascii.xml"
            << QString::fromUtf8(R"(ok:[{"Alpha":"A","IpAddress":"192.0.2.7","MacAddress":"02:00:00:AA:BB:CC",)"
                                 R"("zeta":"z","été":"e","😀":"emoji","ｱ":"katakana"}])");
        QTest::newRow("no conf.xml") << "" << "fail:0:cant find conf.xml";
        QTest::newRow("malformed conf.xml") << "malformed.xml" << "fail:0:cant find conf.xml";
    }

    void getConf()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, expected);
        Commands c(fixture);
        QCOMPARE(c.getConf(), expected);
    }

    // registerShortcutsFromConf registers fastSwitch, then testTool, with the keys from conf.xml,
    // and each success turns the matching trailing 0 in getConf into 1; a client without those
    // attributes registers nothing.
    void shortcutsRegisterFromConfAtStart()
    {
        Commands c("typical.xml");
        c.effects.registrationSucceeds = true;
        c.commands.registerShortcutsFromConf();
        QCOMPARE(c.effects.calls, QStringList({"fastSwitch:Ctrl+Alt+F9", "testTool:Ctrl+Alt+F10"}));
        QCOMPARE(c.getConf(), "ok:" + QString(kTypicalJson).arg(1).arg(1));

        Commands bare("client_without_attributes.xml");
        bare.commands.registerShortcutsFromConf();
        QCOMPARE(bare.effects.calls, QStringList());
    }

    // confFileReplaced reads the file again and applies its autoStart and fastSwitch. The
    // replacement has no testTool, so no testTool call is made, and the identity values stay those
    // of the fixture.
    void aReplacedConfFileIsReadAgainWithItsEffects()
    {
        Commands c("typical.xml");
        const QByteArray replacement = "<?xml version=\"1.0\"?>\r\n<root>\r\n\t<client version=\"2.0.0\" "
                                       "autoStart=\"true\" fastSwitch=\"Ctrl+Alt+F7\" closeFunc=\"closeapp\" />\r\n"
                                       "</root>\r\n";
        c.conf.dir.write(QLatin1String(ConfFixture::kConfPath), replacement);
        c.commands.confFileReplaced();
        QCOMPARE(c.effects.calls, QStringList({"autoStart:1", "fastSwitch:Ctrl+Alt+F7"}));
        // fastSwitch now ends in 1 because its registration during the reload succeeded.
        QCOMPARE(c.getConf(), QStringLiteral("ok:[{\"IpAddress\":\"192.0.2.7\",\"MacAddress\":\"02:00:00:AA:BB:CC\","
                                             "\"autoStart\":\"true\",\"closeFunc\":\"closeapp\","
                                             "\"fastSwitch\":\"Ctrl+Alt+F7,1\",\"version\":\"2.0.0\"}]"));
        // The next edit starts from the new text, not the old one.
        QCOMPARE(c.run(&ConfCommands::setConf, {{"confKey", "closeFunc"}, {"confValue", "hide"}}),
                 QStringLiteral("ok:modify conf sucess"));
        // Only the edited value differs, so the CRLF and tab layout of the replacement is kept.
        QCOMPARE(c.conf.bytesOnDisk(), QByteArray(replacement).replace("closeapp", "hide"));

        // A replacement that does not parse leaves the program as a start with it would be.
        c.conf.dir.write(QLatin1String(ConfFixture::kConfPath), "<root>");
        // An unparsable file empties the settings: getConf fails as if there were no file, and the
        // stored text becomes empty.
        c.commands.confFileReplaced();
        QCOMPARE(c.getConf(), QStringLiteral("fail:0:cant find conf.xml"));
        QCOMPARE(c.conf.store->getConfText(), QString());
    }

    // Some rows deserve notice. A number is stored as its text, so 12.0 becomes "12". autoStart
    // acts as true only for exactly "true", so "True" is stored but stops it. A shortcut's answer
    // is its registration result, while the attribute is written either way. MacAddress changes
    // the map but not the file. A missing autoStart attribute still triggers the side effect
    // before the key is refused.
    void setConf_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<CommandArgs>("args");
        QTest::addColumn<bool>("registrationSucceeds");
        QTest::addColumn<QString>("expectedAnswer");
        QTest::addColumn<QStringList>("expectedCalls");
        QTest::addColumn<QString>("expectedAttribute"); // as written in conf.xml; empty: file unchanged

        const QString typical = "typical.xml";
        QTest::newRow("plain setting") << typical
            << CommandArgs{{"confKey", "closeFunc"}, {"confValue", "closeapp"}} << true
            << "ok:modify conf sucess" << QStringList() << R"(closeFunc="closeapp")";
        QTest::newRow("number stored as its text") << typical
            << CommandArgs{{"confKey", "synchronize"}, {"confValue", 12.0}} << true
            << "ok:modify conf sucess" << QStringList() << R"(synchronize="12")";
        QTest::newRow("autoStart true starts") << typical
            << CommandArgs{{"confKey", "autoStart"}, {"confValue", true}} << true
            << "ok:modify conf sucess" << QStringList{"autoStart:1"} << R"(autoStart="true")";
        QTest::newRow("autoStart True (case differs) stops") << typical
            << CommandArgs{{"confKey", "autoStart"}, {"confValue", "True"}} << true
            << "ok:modify conf sucess" << QStringList{"autoStart:0"} << R"(autoStart="True")";
        QTest::newRow("fastSwitch registered") << typical
            << CommandArgs{{"confKey", "fastSwitch"}, {"confValue", "Ctrl+Shift+K"}} << true
            << "ok:1" << QStringList{"fastSwitch:Ctrl+Shift+K"} << R"(fastSwitch="Ctrl+Shift+K")";
        QTest::newRow("fastSwitch taken elsewhere") << typical
            << CommandArgs{{"confKey", "fastSwitch"}, {"confValue", "Ctrl+Shift+K"}} << false
            << "ok:0" << QStringList{"fastSwitch:Ctrl+Shift+K"} << R"(fastSwitch="Ctrl+Shift+K")";
        QTest::newRow("testTool registered") << typical
            << CommandArgs{{"confKey", "testTool"}, {"confValue", "Alt+F12"}} << true
            << "ok:1" << QStringList{"testTool:Alt+F12"} << R"(testTool="Alt+F12")";
        QTest::newRow("unknown key") << typical
            << CommandArgs{{"confKey", "noSuchKey"}, {"confValue", "x"}} << true
            << "fail:0:can't find conf name" << QStringList() << "";
        QTest::newRow("identity value changes the map only") << typical
            << CommandArgs{{"confKey", "MacAddress"}, {"confValue", "x"}} << true
            << "ok:modify conf sucess" << QStringList() << "";
        QTest::newRow("autoStart missing from conf.xml still acts") << "client_without_attributes.xml"
            << CommandArgs{{"confKey", "autoStart"}, {"confValue", "true"}} << true
            << "fail:0:can't find conf name" << QStringList{"autoStart:1"} << "";
        QTest::newRow("no confValue") << typical << CommandArgs{{"confKey", "autoStart"}} << true
            << "none" << QStringList() << "";
        QTest::newRow("no confKey") << typical << CommandArgs{{"confValue", "true"}} << true
            << "none" << QStringList() << "";
    }

    void setConf()
    {
        QFETCH(QString, fixture);
        QFETCH(CommandArgs, args);
        QFETCH(bool, registrationSucceeds);
        QFETCH(QString, expectedAnswer);
        QFETCH(QStringList, expectedCalls);
        QFETCH(QString, expectedAttribute);

        Commands c(fixture);
        c.effects.registrationSucceeds = registrationSucceeds;
        const QByteArray before = c.conf.bytesOnDisk();
        const ConfStore::ConfMap mapBefore = c.conf.store->getConfMap();

        QCOMPARE(c.run(&ConfCommands::setConf, args), expectedAnswer);
        QCOMPARE(c.effects.calls, expectedCalls);

        const QString key = args.value("confKey").toString();
        // A stored change puts the value's text into the map; any other answer leaves the old
        // entry, which is empty when the key was absent.
        const bool stored = expectedAnswer.startsWith("ok:");
        QCOMPARE(c.conf.store->getConfMap().value(key),
                 stored ? Args::text(args, "confValue") : mapBefore.value(key));
        // The file is rewritten whole; only the changed attribute differs from what was there.
        QByteArray expectedBytes = before;
        // The expected file is the old one with the first key="..." attribute replaced by
        // expectedAttribute; an empty expectedAttribute means the file must be byte-for-byte
        // unchanged.
        if (!expectedAttribute.isEmpty()) {
            const QRegularExpression oldAttribute(QRegularExpression::escape(key) + "=\"[^\"]*\"");
            const QString text = QString::fromUtf8(before);
            const QRegularExpressionMatch match = oldAttribute.match(text); // the <client> one comes first
            expectedBytes = QString(text).replace(match.capturedStart(), match.capturedLength(),
                                                  expectedAttribute).toUtf8();
        }
        QCOMPARE(c.conf.bytesOnDisk(), expectedBytes);
    }

    // conf.xml never holds what XML 1.0 forbids: such characters are dropped from the setting, in
    // the file and in what getConf reports alike.
    void forbiddenCharactersAreDropped()
    {
        // The value "hi", U+0001, "de", U+FFFE, U+FFFF keeps only its allowed characters and is
        // stored as "hide", which is also typical.xml's own value.
        Commands c("typical.xml");
        const QString value = "hi" + QString(QChar(0x01)) + "de" + QChar(0xFFFE) + QChar(0xFFFF);
        QCOMPARE(c.run(&ConfCommands::setConf, CommandArgs{{"confKey", "closeFunc"}, {"confValue", value}}),
                 QStringLiteral("ok:modify conf sucess"));
        QCOMPARE(c.conf.store->getConfValue("closeFunc"), QStringLiteral("hide"));
        const QByteArray written = c.conf.bytesOnDisk();
        QVERIFY(written.contains(R"(closeFunc="hide")"));
        // Reading the whole file with a strict parser shows that the written bytes are well-formed
        // XML.
        QXmlStreamReader strict(written);
        while (!strict.atEnd())
            strict.readNext();
        QVERIFY2(!strict.hasError(), qPrintable(strict.errorString()));
        QVERIFY(c.getConf().contains(R"("closeFunc":"hide")"));
    }

    void setConfDropsTheOldDeclarationAndComments()
    {
        // setConf rewrites the file from the parsed document: the encoding declaration is reduced
        // to its version, comments are gone, and lines end in CRLF with tab indents.
        Commands c("encoded_declaration_with_comments.xml");
        QCOMPARE(c.run(&ConfCommands::setConf, {{"confKey", "version"}, {"confValue", "2.2.0"}}),
                 QString("ok:modify conf sucess"));
        QCOMPARE(c.conf.bytesOnDisk(),
                 QByteArray("<?xml version=\"1.0\"?>\r\n<root>\r\n"
                            "\t<client version=\"2.2.0\" closeFunc=\"hide\" title=\"Velmora – 設定\" />\r\n"
                            "\t<defaultConf closeFunc=\"closeapp\" />\r\n</root>\r\n"));
    }

    // Each setConf updates only its own shortcut's result, so fastSwitch keeps its failure, 0, and
    // testTool keeps its success.
    void setConfShortcutFailureShowsInGetConf()
    {
        Commands c("typical.xml");
        c.effects.registrationSucceeds = false;
        c.run(&ConfCommands::setConf, {{"confKey", "fastSwitch"}, {"confValue", "Ctrl+Shift+K"}});
        c.effects.registrationSucceeds = true;
        c.run(&ConfCommands::setConf, {{"confKey", "testTool"}, {"confValue", "Ctrl+Alt+F10"}});
        // After fastSwitch's placeholder is replaced by its keys and 0, only %2 remains, and
        // arg(1) fills the lowest placeholder left, giving testTool its 1.
        QCOMPARE(c.getConf(), "ok:" + QString(kTypicalJson).replace("Ctrl+Alt+F9,%1", "Ctrl+Shift+K,0").arg(1));
    }

    // With unparsable text in the store, setConf answers nothing and the file keeps the fixture's
    // bytes.
    void setConfOnUnparsableTextGivesNoAnswer()
    {
        Commands c("typical.xml");
        c.conf.store->setConfText("not xml");
        QCOMPARE(c.run(&ConfCommands::setConf, {{"confKey", "closeFunc"}, {"confValue", "closeapp"}}),
                 QString("none"));
        QCOMPARE(c.conf.bytesOnDisk(), fixtureBytes("conf/typical.xml"));
    }

    // A change that cannot reach the disk is answered as a failure and leaves nothing behind: the
    // settings map, the shortcut and the file all keep what they had.
    void changesThatCannotBeSavedAreRefused_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<CommandArgs>("args");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QStringList>("expectedCalls");
        QTest::newRow("setConf") << "setConf" << CommandArgs{{"confKey", "closeFunc"}, {"confValue", "closeapp"}}
                                 << "modify conf failed: conf.xml could not be written" << QStringList();
        // The new keys are registered first; when the file cannot be written, the old keys,
        // Ctrl+Alt+F9, are registered again.
        QTest::newRow("setConf of a shortcut") << "setConf"
            << CommandArgs{{"confKey", "fastSwitch"}, {"confValue", "Ctrl+Shift+K"}}
            << "modify conf failed: conf.xml could not be written"
            << QStringList{"fastSwitch:Ctrl+Shift+K", "fastSwitch:Ctrl+Alt+F9"};
        QTest::newRow("resetConf") << "resetConf" << CommandArgs{} << "resetConf failed: conf.xml could not be written"
                                   << QStringList();
    }

    void changesThatCannotBeSavedAreRefused()
    {
        QFETCH(QString, command);
        QFETCH(CommandArgs, args);
        QFETCH(QString, failure);
        QFETCH(QStringList, expectedCalls);
        Commands c("typical.xml");
        const QByteArray before = c.conf.bytesOnDisk();
        const ConfStore::ConfMap mapBefore = c.conf.store->getConfMap();
        QString answer;
        {
            // The inner scope ends the ReadOnlyFolder, giving back write permission and the
            // original user before the state is checked and the next write is tried.
            ReadOnlyFolder readOnly(c.conf.dir.path(), c.conf.dir.filePath("Resources/profiles"));
            answer = c.run(command == "setConf" ? &ConfCommands::setConf : &ConfCommands::resetConf, args);
        }
        // Only the start of the answer is fixed; whatever follows the failure text is not checked.
        QVERIFY2(answer.startsWith("fail:0:" + failure), qPrintable(answer));
        QCOMPARE(c.effects.calls, expectedCalls);
        QCOMPARE(c.conf.store->getConfMap(), mapBefore);
        QCOMPARE(c.conf.bytesOnDisk(), before);
        // The next change that can be written carries only itself.
        QCOMPARE(c.run(&ConfCommands::setConf, {{"confKey", "version"}, {"confValue", "9"}}),
                 QString("ok:modify conf sucess"));
        // The write after the refusal holds only the version change, not the change that was
        // refused.
        QCOMPARE(c.conf.bytesOnDisk(), QByteArray(before).replace("version=\"1.0.0\"", "version=\"9\""));
    }

    void resetConfCopiesDefaultsIntoExistingSettings()
    {
        // resetConf copies defaultConf's values into client attributes that already exist:
        // autoStart goes from false to true, fastSwitch from Ctrl+Alt+F9 to Ctrl+Alt+F8, and
        // closeFunc from hide to closeapp.
        Commands c("typical.xml");
        QCOMPARE(c.run(&ConfCommands::resetConf), QString("ok:resetConf success"));
        // Defaults reach the attributes that exist; "skin" is not created; nothing re-registers.
        QCOMPARE(c.conf.bytesOnDisk(),
                 fixtureBytes("conf/typical.xml")
                     .replace("autoStart=\"false\" fastSwitch=\"Ctrl+Alt+F9\"",
                              "autoStart=\"true\" fastSwitch=\"Ctrl+Alt+F8\"")
                     .replace("closeFunc=\"hide\"", "closeFunc=\"closeapp\""));
        const ConfStore::ConfMap map = c.conf.store->getConfMap();
        QCOMPARE(map.value("autoStart"), QString("true"));
        QCOMPARE(map.value("fastSwitch"), QString("Ctrl+Alt+F8"));
        QCOMPARE(map.value("closeFunc"), QString("closeapp"));
        QVERIFY(!map.contains("skin"));
        QCOMPARE(c.effects.calls, QStringList());
    }

    void resetConfOnUnparsableTextGivesNoAnswer_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("malformed conf.xml") << "malformed.xml";
        QTest::newRow("no conf.xml") << "";
    }

    // A malformed file and a missing one both give no answer and leave the disk as it was, which
    // for a missing file reads as empty bytes.
    void resetConfOnUnparsableTextGivesNoAnswer()
    {
        QFETCH(QString, fixture);
        Commands c(fixture);
        QCOMPARE(c.run(&ConfCommands::resetConf), QString("none"));
        QCOMPARE(c.conf.bytesOnDisk(), fixture.isEmpty() ? QByteArray() : fixtureBytes("conf/" + fixture));
    }
};

// Returns QTest's result for this class, nonzero when any test failed.
int runConfCommandsTests(int argc, char **argv)
{
    ConfCommandsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ConfCommands.moc"
