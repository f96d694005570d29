// Key maps: reading configuration.xml, which map a stroke's device gets, and loading the maps
// of the attached devices and the generic ones through the profile cache.
#include "MacroFixture.h"
#include "MacroTestSuites.h"

#include "device/ConfigurationXml.h"
#include "device/DevicePageFolder.h"
#include "device/KeyMapSet.h"
#include "common/UserPickedFiles.h"
#include "profiles/ProfileCommands.h"
#include "RecordingCallback.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Flattens a binding's tasks into "task=value" strings in their order, so that one comparison
// checks names, values and order. An empty value gives, for example, "up=".
QStringList taskNames(const MacroBinding &binding)
{
    QStringList names;
    for (const MacroTask &task : binding.tasks)
        names.append(task.task + QLatin1Char('=') + task.value);
    return names;
}

} // namespace

class KeyMapsTest : public QObject
{
    Q_OBJECT

private slots:
    void configurationXmlBecomesAKeyMap()
    {
        const KeyMap map = ConfigurationXml::parse(QString::fromUtf8(fixtureBytes(QStringLiteral("macros/configuration.xml"))));
        // Only four bindings survive, because one scan code is bound twice in the fixture and the
        // later binding wins.
        QCOMPARE(map.size(), 4);
        // The later binding of scan code 30 replaced the earlier one.
        QCOMPARE(map.value(KeyCodes::make(0, 30)).playType, 2);
        QCOMPARE(taskNames(map.value(KeyCodes::make(0, 30))), QStringList{"up="});
        const MacroBinding e0 = map.value(KeyCodes::make(1, 29));
        QCOMPARE(e0.playType, 1);
        QCOMPARE(e0.playCount, 1);
        QCOMPARE(taskNames(e0), QStringList{"hotKey=2,4"});
        // Element names do not matter; comments are not tasks; order is kept.
        QCOMPARE(taskNames(map.value(KeyCodes::make(10, 4))), (QStringList{"mouseDown=1", "mouseUp="}));
        // Numbers that do not parse (or do not fit 16 bits) count as 0.
        QVERIFY(map.contains(0));
        // The binding whose numbers failed to parse is kept under key 0 with play type 0 and no
        // tasks, rather than being dropped.
        QCOMPARE(map.value(0).playType, 0);
        QVERIFY(map.value(0).tasks.isEmpty());

        // Truncated XML and an empty string both give an empty map instead of a partial one.
        QVERIFY(ConfigurationXml::parse(QStringLiteral("<conf><key flag=")).isEmpty());
        QVERIFY(ConfigurationXml::parse(QString()).isEmpty());
    }

    void theMapOfAStrokesDevice_data()
    {
        QTest::addColumn<QString>("hardwareId");
        QTest::addColumn<bool>("keyboardStroke");
        QTest::addColumn<bool>("keyboardFlag");
        QTest::addColumn<bool>("mouseFlag");
        QTest::addColumn<QString>("expected");
        // "other" contains VID_1234&PID_ABCD, the key of the first device map. "unknown" matches
        // no device map and no entry in vendorIds.
        const QString other = QStringLiteral("HID\\VID_1234&PID_ABCD&MI_00");
        const QString unknown = QStringLiteral("HID\\VID_9999&PID_0001");
        QTest::newRow("device map") << other << true << true << true << "device";
        QTest::newRow("device map, lower case id") << other.toLower() << true << true << true << "device";
        // A device map is chosen whatever the stroke type and flags are; the flags only gate the
        // generic maps.
        QTest::newRow("device map, mouse stroke") << other << false << false << false << "device";
        QTest::newRow("device map, flags clear") << other << true << false << false << "device";
        // The NDDVD suffix makes the stroke pass with no map, even though its id matches a device
        // map.
        QTest::newRow("NDDVD passes") << other + "&NDDVD" << true << true << true << "none";
        // VID_2F4A with PID_0870 matches vendorIds "2F4A0870", so the maker's own device gets no
        // map even with both flags set.
        QTest::newRow("maker's device passes") << "HID\\VID_2F4A&PID_0870&MI_02" << true << true << true << "none";
        QTest::newRow("generic keyboard") << unknown << true << true << true << "keyboard";
        // A keyboard stroke falls back to the generic keyboard map only while keyboardFlag is set.
        // A mouse stroke falls back to the generic mouse map only while mouseFlag is set.
        QTest::newRow("keyboard flag clear") << unknown << true << false << true << "none";
        QTest::newRow("generic mouse") << unknown << false << true << true << "mouse";
        QTest::newRow("mouse flag clear") << unknown << false << true << false << "none";
        QTest::newRow("second device map") << "HID\\VID_5555&PID_0002" << true << true << true << "second";
    }

    void theMapOfAStrokesDevice()
    {
        QFETCH(QString, hardwareId);
        QFETCH(bool, keyboardStroke);
        QFETCH(bool, keyboardFlag);
        QFETCH(bool, mouseFlag);
        QFETCH(QString, expected);
        KeyMapSet maps;
        maps.deviceMaps = {{QStringLiteral("VID_1234&PID_ABCD"), KeyMap{{1, {}}}},
                           {QStringLiteral("VID_5555&PID_0002"), KeyMap{{2, {}}}}};
        maps.keyboard = KeyMap{{3, {}}};
        maps.mouse = KeyMap{{4, {}}};
        maps.vendorIds = QStringList{QStringLiteral("2F4A0870")};
        // mapFor returns a pointer into maps, or null when the stroke should pass untouched.
        const KeyMap *map = maps.mapFor(hardwareId, keyboardStroke, keyboardFlag, mouseFlag);
        // The generic maps are recognised by address. The two device maps are told apart by their
        // marker keys 1 and 2.
        const QString got = !map                          ? "none"
                            : map == &maps.keyboard       ? "keyboard"
                            : map == &maps.mouse          ? "mouse"
                            : map->contains(1)            ? "device"
                                                          : "second";
        QCOMPARE(got, expected);
    }

    void attachedDevicesGetTheirViewsMaps()
    {
        MacroFixture fixture;
        const std::shared_ptr<const KeyMapSet> maps = fixture.loader.load();
        // 5678EF01 names "../escape" and 9ABC0001 a view without key maps: neither gets one;
        // the maker's own keyboard is not scanned.
        QCOMPARE(maps->deviceMaps.size(), 1);
        QCOMPARE(maps->deviceMaps.first().first, QStringLiteral("VID_1234&PID_ABCD"));
        QCOMPARE(maps->deviceMaps.first().second.size(), 4);
        QCOMPARE(maps->vendorIds, QStringList{"2F4A0870"});
        // Read through the profile cache.
        QVERIFY(!fixture.profiles.cachedText(fixture.dir.filePath("view/device/OTHERKB/xml/configuration.xml")).isEmpty());
        QVERIFY(fixture.profiles.cachedText(fixture.dir.filePath("view/escape/xml/configuration.xml")).isEmpty());
    }

    void pageFoldersStayInsideTheViewFolder()
    {
        // DevicePageFolder resolves names against the application directory that TempAppDir sets
        // up, as the equality checks below show.
        TempAppDir dir;
        QTemporaryDir outside;
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("view/device"))));
        // LINKED is a symlink to a folder outside the app directory. path refuses it even though
        // the name itself is plain.
        QVERIFY(QFile::link(outside.path(), dir.filePath(QStringLiteral("view/device/LINKED"))));
        QCOMPARE(DevicePageFolder::path(QStringLiteral("VK870")), dir.filePath(QStringLiteral("view/device/VK870")));
        QCOMPARE(DevicePageFolder::configurationXml(QStringLiteral("VK870")),
                 dir.filePath(QStringLiteral("view/device/VK870/xml/configuration.xml")));
        // Each of these names is refused: empty, the dot names, a parent step, either path
        // separator, or the symlink.
        for (const char *name : {"", ".", "..", "../x", "a/b", "a\\b", "LINKED"})
            QVERIFY2(DevicePageFolder::path(QLatin1String(name)).isEmpty(), name);
    }

    // The generic maps come from the cache only: empty until the page opened them, then with the
    // page's unsaved edits.
    void genericMapsComeFromTheCacheWithThePagesEdits()
    {
        MacroFixture fixture;
        // The folder name is not ASCII, and genericKeyboardPath still resolves to exactly this
        // file.
        const QString keyboard = QString::fromUtf8("view/device/我的键盘/xml/configuration.xml");
        fixture.dir.write(keyboard, fixtureBytes(QStringLiteral("macros/generic-keyboard.xml")));
        QCOMPARE(KeyMapLoader::genericKeyboardPath(), fixture.dir.filePath(keyboard));
        // The file exists on disk but has not been opened into the cache, so the generic keyboard
        // map is still empty.
        QVERIFY(fixture.loader.load()->keyboard.isEmpty());

        UserPickedFiles picked;
        ProfileCommands commands(fixture.profiles, picked);
        auto answer = makeRecorder();
        // modifyProfile changes the cached copy of the file: the scanCode attribute of /conf/key
        // becomes 3.
        commands.modifyProfile({{"filePath", keyboard}, {"xpath", "/conf/key"}, {"attribute", "scanCode"},
                                {"attributeValue", "3"}},
                               answer);
        // The command finishes asynchronously, so the test waits for idle before reading the
        // answer.
        QTRY_VERIFY(commands.idle());
        QCOMPARE(answer->summary(), QStringLiteral("ok:modifyProfile success!"));
        const std::shared_ptr<const KeyMapSet> maps = fixture.loader.load();
        // The next load picks up the page's edit from the cache and gives a keyboard map holding
        // key 3 only.
        QCOMPARE(maps->keyboard.keys(), QList<quint32>{3});
        QVERIFY(maps->mouse.isEmpty());
    }
};

int runKeyMapTests(int argc, char **argv)
{
    return runSuite<KeyMapsTest>(argc, argv);
}

#include "tst_KeyMaps.moc"
