// The per-user application directory of an installed client: seeded from the shipped page and
// settings, kept across starts, refreshed by a client of another version without losing the user's
// settings or the pages installed since.
#include "app/UserAppDirectory.h"

#include "TestDirs.h"
#include "TestSuites.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Creates the parent folders first; QVERIFY in this void helper records a failed open and returns
// from the helper only, so the calling test goes on.
void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A missing file reads as "<missing>", so a failed comparison shows that the file was absent
// rather than empty.
QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class UserAppDirectoryTest : public QObject
{
    Q_OBJECT

private:
    // The root lives for the whole suite, and init clears it before every test, so each test
    // starts from fresh shipped and user trees.
    QTemporaryDir m_root;
    QString m_shipped;
    QString m_user;

    // Fails the current test and prints the error text when prepare returns false.
    void prepare(const QString &version)
    {
        QString error;
        QVERIFY2(UserAppDirectory::prepare(m_shipped, m_user, version, &error), qPrintable(error));
    }

private slots:
    // removeRecursively deletes the root folder itself too; the write helper recreates the folders
    // it needs through mkpath.
    void init()
    {
        m_shipped = m_root.filePath(QStringLiteral("usr/lib/velmora"));
        m_user = m_root.filePath(QStringLiteral("home/.local/share/velmora"));
        QDir(m_root.path()).removeRecursively();
        write(m_shipped + "/view/index.html", "shipped page 1");
        write(m_shipped + "/view/device/VK870/page.js", "device page 1");
        write(m_shipped + "/Resources/profiles/conf.xml", "shipped settings");
        // The program file lets the first test check that only the view and Resources trees are
        // copied.
        write(m_shipped + "/Velclient", "program");
    }

    void firstStartCopiesPageAndSettingsOnly()
    {
        prepare("1.0.0");
        QCOMPARE(read(m_user + "/view/index.html"), QByteArray("shipped page 1"));
        QCOMPARE(read(m_user + "/view/device/VK870/page.js"), QByteArray("device page 1"));
        QCOMPARE(read(m_user + "/Resources/profiles/conf.xml"), QByteArray("shipped settings"));
        // The program file next to the pages must not be copied into the user directory.
        QVERIFY(!QFile::exists(m_user + "/Velclient"));
    }

    void sameVersionKeepsWhatTheUserChanged()
    {
        prepare("1.0.0");
        write(m_user + "/view/index.html", "updated page");
        write(m_user + "/Resources/profiles/conf.xml", "user settings");
        // A second start with the same version leaves both the edited page and the edited settings
        // as they are.
        prepare("1.0.0");
        QCOMPARE(read(m_user + "/view/index.html"), QByteArray("updated page"));
        QCOMPARE(read(m_user + "/Resources/profiles/conf.xml"), QByteArray("user settings"));
    }

    void anotherVersionBringsItsPageAndKeepsSettingsAndInstalledPages()
    {
        prepare("1.0.0");
        write(m_user + "/Resources/profiles/conf.xml", "user settings");
        write(m_user + "/view/device/DEMOKB/index.html", "installed later");
        // The shipped tree changes between the two starts: a new main page and a new settings
        // file.
        write(m_shipped + "/view/index.html", "shipped page 2");
        write(m_shipped + "/Resources/profiles/new.xml", "new shipped file");
        // After a version change the shipped page replaces the user's copy, a page found only in
        // the user's view tree survives, the user's settings stay, and a shipped settings file the
        // user lacks is added.
        prepare("1.1.0");
        QCOMPARE(read(m_user + "/view/index.html"), QByteArray("shipped page 2"));
        QCOMPARE(read(m_user + "/view/device/DEMOKB/index.html"), QByteArray("installed later"));
        QCOMPARE(read(m_user + "/Resources/profiles/conf.xml"), QByteArray("user settings"));
        QCOMPARE(read(m_user + "/Resources/profiles/new.xml"), QByteArray("new shipped file"));
    }

    void unusableFolderSaysWhy()
    {
        // A plain file occupies home/file, so the user directory below it cannot be created, and
        // the error has to name that path.
        write(m_root.filePath("home/file"), "a file where a folder should be");
        QString error;
        QVERIFY(!UserAppDirectory::prepare(m_shipped, m_root.filePath("home/file/velmora"), "1.0.0", &error));
        QVERIFY2(error.contains("home/file/velmora"), qPrintable(error));
    }

    void aBuildTreeIsItsOwnApplicationDirectory()
    {
        // choose is given the shipped folder and must return that same folder as the application
        // directory, with no log line.
        const UserAppDirectory::Choice choice = UserAppDirectory::choose(m_shipped);
        QCOMPARE(choice.application, m_shipped);
        QVERIFY(choice.logLine.isEmpty());
    }
};

VEL_TEST_MAIN(UserAppDirectoryTest, QCoreApplication)
#include "test_user_app_directory.moc"
