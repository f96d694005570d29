/*
 * Builds the working directory for the profile tests and runs the page's profile commands by name.
 * The constructor copies every fixture profile into the temporary application directory under
 * "profiles/" and creates an empty "exports" folder. run parses JSON argument text into a
 * CommandArgs map and fills placeholders in its string values. It then calls the command through a
 * fixed table of member-function pointers, waits until the commands report idle and returns the
 * recorder's summary.
 */
#include "ProfileFixture.h"

#include "RecordingCallback.h"

#include "profiles/ProfileCommands.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTest>

namespace {

using Command = void (ProfileCommands::*)(const CommandArgs &, const CallbackPtr &);

const QMap<QString, Command> &commandTable()
{
    // Built once, on the first call, as a function-local static; its keys are the command names
    // that pages and tests use.
    static const QMap<QString, Command> table = {
        {"queryProfile", &ProfileCommands::queryProfile},
        {"nodeCounterProfile", &ProfileCommands::nodeCounterProfile},
        {"modifyProfile", &ProfileCommands::modifyProfile},
        {"modifyProfileEx", &ProfileCommands::modifyProfileEx},
        {"modifyRemoveProfile", &ProfileCommands::modifyRemoveProfile},
        {"modifyAddProfile", &ProfileCommands::modifyAddProfile},
        {"modifyReplaceProfile", &ProfileCommands::modifyReplaceProfile},
        {"modifyReplaceSubNode", &ProfileCommands::modifyReplaceSubNode},
        {"modifyReplaceProfileEx", &ProfileCommands::modifyReplaceProfileEx},
        {"resetProfile", &ProfileCommands::resetProfile},
        {"queryHexByte", &ProfileCommands::queryHexByte},
        {"savexml", &ProfileCommands::savexml},
        {"saveXmlAs", &ProfileCommands::saveXmlAs},
    };
    return table;
}

} // namespace

ProfileFixture::ProfileFixture()
{
    const QDir fixtures(fixturePath(QStringLiteral("profiles")));
    for (const QString &name : fixtures.entryList(QDir::Files))
        app.write(QStringLiteral("profiles/") + name, fixtureBytes(QStringLiteral("profiles/") + name));
    // Export tests write to "exports/", which has to exist before any command writes there.
    QDir(app.path()).mkpath(QStringLiteral("exports"));
}

QString ProfileFixture::run(ProfileCommands &commands, const QString &funcname,
                            const QString &argsJson) const
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(argsJson.toUtf8(), &error);
    // Malformed JSON is answered with the parser's message and runs nothing; a document that is
    // not an object yields an empty argument map.
    if (error.error != QJsonParseError::NoError)
        return QStringLiteral("bad test arguments: ") + error.errorString();
    return run(commands, funcname, document.object().toVariantMap());
}

QString ProfileFixture::run(ProfileCommands &commands, const QString &funcname, CommandArgs args) const
{
    // Only string values have their placeholders filled; e.g. "{M}" becomes
    // "profiles/mouse-crlf-with-comment.xml", relative to the application directory, while
    // "{app}/exports/x.pfd" becomes the directory's full path followed by "/exports/x.pfd".
    for (QVariant &value : args) {
        if (value.type() != QVariant::String)
            continue;
        QString text = value.toString();
        text.replace(QLatin1String("{app}"), app.path());
        text.replace(QLatin1String("{M}"), QLatin1String(mouseProfile));
        text.replace(QLatin1String("{F}"), QLatin1String(factoryProfile));
        text.replace(QLatin1String("{X}"), QLatin1String(brokenProfile));
        value = text;
    }
    // The recorder is the command's callback; its summary is the "ok:…", "fail:…" or "none" answer
    // returned below.
    const auto recorder = makeRecorder();
    (commands.*commandTable().value(funcname))(args, recorder);
    // Quick selections answer in place; a slow one answers from the event loop.
    if (!QTest::qWaitFor([&] { return commands.idle(); }, 10000))
        return QStringLiteral("still running");
    // Reached only once the commands have reported idle within 10 seconds.
    return recorder->summary();
}

QStringList profileCommandNames()
{
    // In the sorted order that QMap keeps its keys in.
    return commandTable().keys();
}
