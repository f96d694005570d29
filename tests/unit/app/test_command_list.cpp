// The shipped pages call only commands the program knows.
#include "TestSuites.h"
#include "app/CommandList.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {

// "funcname" as a JSON member or a JavaScript property, with its name in quotes after it.
// (No raw strings in this file: moc's parser stumbles over the quotes inside them.)
const QRegularExpression kFuncname(QStringLiteral("funcname\\\\?[\"']?\\s*:\\s*\\\\?[\"'](\\w+)"));

// Every command name written in the pages below a folder, with the first file that names it.
QHash<QString, QString> commandsCalledIn(const QString &folder)
{
    QHash<QString, QString> called;
    QDirIterator it(folder, {QStringLiteral("*.html"), QStringLiteral("*.js")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        auto matches = kFuncname.globalMatch(text);
        while (matches.hasNext()) {
            const QString name = matches.next().captured(1);
            if (!called.contains(name))
                called.insert(name, file.fileName().mid(folder.size() + 1));
        }
    }
    return called;
}

} // namespace

class CommandListTest : public QObject
{
    Q_OBJECT

private slots:
    void patternFindsEveryWayOfWritingARequest()
    {
        for (const char *text : {"{funcname: 'getConf'}", "{\"funcname\":\"getConf\"}",
                                 "'{\"funcname\":\"getConf\"}'", "{ funcname : \"getConf\" }",
                                 "\"{\\\"funcname\\\":\\\"getConf\\\"}\""})
            QCOMPARE(kFuncname.match(QLatin1String(text)).captured(1), QStringLiteral("getConf"));
    }

    void shippedPagesCallOnlyKnownCommands()
    {
        const QSet<QString> windowRequests{QStringLiteral("minisizeWindow"), QStringLiteral("maxsizeWindow"),
                                           QStringLiteral("restoreWindow")};
        const QStringList built = CommandList::names();
        const QHash<QString, QString> called = commandsCalledIn(QStringLiteral(VELMORA_VIEW_DIR));
        QVERIFY2(!called.isEmpty(), "no page in view/ names a command");

        QStringList unknown;
        for (auto it = called.constBegin(); it != called.constEnd(); ++it) {
            if (!built.contains(it.key()) && !windowRequests.contains(it.key()))
                unknown << it.key() + QStringLiteral(" (") + it.value() + ')';
        }
        QVERIFY2(unknown.isEmpty(), qPrintable(QStringLiteral("pages call commands the program lacks: ")
                                               + unknown.join(QStringLiteral(", "))));
    }

    void listHoldsEachNameOnce()
    {
        const QStringList all = CommandList::names();
        QCOMPARE(QSet<QString>(all.begin(), all.end()).size(), all.size());
    }
};

VEL_TEST_MAIN(CommandListTest, QCoreApplication)
#include "test_command_list.moc"
