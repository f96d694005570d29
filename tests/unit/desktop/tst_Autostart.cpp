/*
 * Checks the Linux autostart entry that Autostart::createSystem() writes or removes. Each test
 * first builds a TempEnvironment, so the entry lands under a temporary HOME, or under
 * XDG_CONFIG_HOME when that is set. It then calls setAutoStart and reads the .desktop file back
 * from disk. The expected Exec path is built from the TempAppDir folder, or from a subfolder
 * passed to AppDirectory::set, always followed by "/Velclient".
 */
#include "DesktopTests.h"
#include "TestDirs.h"

#include "common/AppDirectory.h"
#include "platform/Autostart.h"

#include <QDir>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A home folder and an XDG_CONFIG_HOME of the test's own while it lives.
class TempEnvironment
{
public:
    // m_home is declared first, so the temporary folder exists before the old values are saved and
    // replaced.
    explicit TempEnvironment(bool withXdgConfigHome)
        : m_savedHome(qgetenv("HOME")), m_savedXdg(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("HOME", QFile::encodeName(m_home.path()));
        // With XDG_CONFIG_HOME unset, the entry must fall back to HOME/.config, as the second data
        // row of entryStartsTheExecutableHidden expects.
        if (withXdgConfigHome)
            qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath("xdg-config")));
        else
            qunsetenv("XDG_CONFIG_HOME");
    }
    // qgetenv gives a null array for an unset variable, which is how an unset XDG_CONFIG_HOME is
    // told apart from an empty one and left unset again.
    ~TempEnvironment()
    {
        qputenv("HOME", m_savedHome);
        if (m_savedXdg.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", m_savedXdg);
    }
    // Resolves a path inside the temporary home. This is where the test looks for the written
    // entry.
    QString filePath(const QString &relative) const { return m_home.filePath(relative); }

private:
    QTemporaryDir m_home;
    QByteArray m_savedHome;
    QByteArray m_savedXdg;
};

// An unreadable or missing file yields an empty array, so the checks that follow fail instead of
// the read throwing.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns the first line that starts with "Exec=", prefix included, or an empty array when the
// entry has none.
QByteArray execLine(const QByteArray &entry)
{
    for (const QByteArray &line : entry.split('\n')) {
        if (line.startsWith("Exec="))
            return line;
    }
    return QByteArray();
}

} // namespace

class AutostartTest : public QObject
{
    Q_OBJECT

private slots:
    // The entry's path is traced for support; the trace is off unless its category is enabled.
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("velmora.platform.debug=true")); }

    // The two rows cover both lookup rules: the path is relative to the temporary home, under
    // xdg-config when XDG_CONFIG_HOME points there, else under .config.
    void entryStartsTheExecutableHidden_data()
    {
        QTest::addColumn<bool>("withXdgConfigHome");
        QTest::addColumn<QString>("entryPath");
        QTest::newRow("XDG_CONFIG_HOME set") << true << "xdg-config/autostart/velmora.desktop";
        QTest::newRow("XDG_CONFIG_HOME unset") << false << ".config/autostart/velmora.desktop";
    }

    void entryStartsTheExecutableHidden()
    {
        QFETCH(bool, withXdgConfigHome);
        QFETCH(QString, entryPath);
        TempEnvironment environment(withXdgConfigHome);
        TempAppDir app;
        const QString executable = app.path() + "/Velclient";
        // The autostart code must log this trace; QTest fails the test if an ignored message never
        // arrives, so this also checks the trace.
        QTest::ignoreMessage(QtDebugMsg, qPrintable("toNativeSeparators==" + executable));

        Autostart::createSystem()->setAutoStart(true);

        const QByteArray entry = readFile(environment.filePath(entryPath));
        QVERIFY(entry.startsWith("[Desktop Entry]\n"));
        QVERIFY(entry.contains("\nType=Application\n"));
        QCOMPARE(execLine(entry), "Exec=\"" + executable.toUtf8() + "\" -autostart");
    }

    // The path is escaped twice, once for Exec quoting and once as a desktop-file string. For
    // "a$b" the C++ literal a\\\\$b means the file holds two backslashes before the $. One
    // backslash becomes four, and % becomes %%.
    void execQuotesTheWholePath_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("quotedFolder"); // as the Exec line must hold it
        QTest::newRow("blank") << "My Apps" << "My Apps";
        QTest::newRow("shell characters") << "a$b`c\"d" << "a\\\\$b\\\\`c\\\\\"d";
        QTest::newRow("backslash") << "a\\b" << "a\\\\\\\\b";
        QTest::newRow("percent") << "100%" << "100%%";
    }

    void execQuotesTheWholePath()
    {
        QFETCH(QString, folder);
        QFETCH(QString, quotedFolder);
        TempEnvironment environment(true);
        TempAppDir app;
        QVERIFY(QDir(app.path()).mkpath(folder));
        // The app directory is moved into the awkward folder, so the executable path passes
        // through the quoting.
        AppDirectory::set(app.filePath(folder));
        QTest::ignoreMessage(QtDebugMsg, qPrintable("toNativeSeparators==" + app.filePath(folder) + "/Velclient"));

        Autostart::createSystem()->setAutoStart(true);

        const QByteArray entry = readFile(environment.filePath("xdg-config/autostart/velmora.desktop"));
        QCOMPARE(QString::fromUtf8(execLine(entry)),
                 "Exec=\"" + app.path() + "/" + quotedFolder + "/Velclient\" -autostart");
    }

    // Enabling twice must leave exactly one file with unchanged contents, and disabling twice must
    // not fail. QDir::Hidden makes hidden leftovers count too.
    void enableTwiceDisableTwice()
    {
        TempEnvironment environment(true);
        TempAppDir app;
        const QDir autostartDir(environment.filePath("xdg-config/autostart"));
        const auto autostart = Autostart::createSystem();

        autostart->setAutoStart(true);
        const QByteArray first = readFile(autostartDir.filePath("velmora.desktop"));
        autostart->setAutoStart(true);
        QCOMPARE(autostartDir.entryList(QDir::Files | QDir::Hidden), QStringList{"velmora.desktop"});
        QCOMPARE(readFile(autostartDir.filePath("velmora.desktop")), first);

        autostart->setAutoStart(false);
        QVERIFY(autostartDir.entryList(QDir::Files | QDir::Hidden).isEmpty());
        autostart->setAutoStart(false);
        QVERIFY(autostartDir.entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    // Disabling with no entry present must not even create the autostart folder.
    void disableWithoutEntryCreatesNothing()
    {
        TempEnvironment environment(true);
        TempAppDir app;
        Autostart::createSystem()->setAutoStart(false);
        QVERIFY(!QFileInfo::exists(environment.filePath("xdg-config/autostart")));
    }
};

int runAutostartTests(int argc, char **argv)
{
    AutostartTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_Autostart.moc"
