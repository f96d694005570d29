// libFuzzer target for the XML profile commands: a profile text, then commands, each run on the
// profile cache and on the reference store that parses the text for every command
// (ReparsingProfileStore), then "savexml". Input: the profile, a NUL byte, then commands separated
// by 0x1E, each a name and "key=value" arguments separated by 0x1F. Paths the commands may name:
// p.xml (the profile), q.xml (a second one), e.vel (an export file).
// Rules: both stores give the same answers and write the same files; every profile written still
// reads back (an edit never leaves a profile unreadable) and holds only characters XML 1.0 allows;
// so does every export file ("saveXmlAs" may name a profile as its destination and replace it).
#include "FuzzSupport.h"

#include "ReparsingProfileStore.h"
#include "RecordingCallback.h"
#include "common/AppDirectory.h"
#include "common/Log.h"
#include "common/UserPickedFiles.h"
#include "common/XmlChars.h"
#include "profiles/ProfileCache.h"
#include "profiles/ProfileCommands.h"
#include "profiles/ProfileExportFile.h"
#include "profiles/ProfileText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>

namespace {

const char kTarget[] = "profile_fuzzer";
const QByteArray kSecondProfile = "<?xml version=\"1.0\"?>\n<set a=\"1\">\n\t<k id=\"1\">x</k>\n\t<k id=\"2\"/>\n</set>\n";
const QStringList kFiles{QStringLiteral("p.xml"), QStringLiteral("q.xml"), QStringLiteral("e.vel")};

using Command = void (ProfileCommands::*)(const CommandArgs &, const CallbackPtr &);

const QMap<QString, Command> &commands()
{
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

struct Step {
    Command command;
    CommandArgs args;
};

QList<Step> steps(const QByteArray &text)
{
    QList<Step> result;
    for (const QByteArray &record : text.split('\x1e')) {
        const QList<QByteArray> fields = record.split('\x1f');
        const auto command = commands().find(QString::fromUtf8(fields.first()));
        if (command == commands().end())
            continue;
        Step step{command.value(), {}};
        for (int i = 1; i < fields.size(); ++i) {
            const int equals = fields.at(i).indexOf('=');
            if (equals > 0)
                step.args.insert(QString::fromUtf8(fields.at(i).left(equals)), QString::fromUtf8(fields.at(i).mid(equals + 1)));
        }
        result.append(step);
    }
    return result;
}

// One store's run in its own application directory: every answer, then the files.
struct Run {
    QStringList answers;
    QMap<QString, QByteArray> files;
};

template <typename Store>
Run run(const QString &folder, const QByteArray &profile, const QList<Step> &sequence)
{
    QDir().mkpath(folder);
    FuzzSupport::emptyFolder(folder);
    AppDirectory::set(folder);
    QFile p(folder + QStringLiteral("/p.xml"));
    QFile q(folder + QStringLiteral("/q.xml"));
    if (!p.open(QIODevice::WriteOnly) || p.write(profile) != profile.size() || !q.open(QIODevice::WriteOnly)
        || q.write(kSecondProfile) != kSecondProfile.size())
        FuzzSupport::fail(kTarget, QStringLiteral("cannot write the profiles"));
    p.close();
    q.close();

    Store store;
    const UserPickedFiles picked;
    ProfileCommands profileCommands(store, picked);
    profileCommands.runner().setBound(1000);
    Run result;
    QList<Step> all = sequence;
    all.append({&ProfileCommands::savexml, {}});
    for (const Step &step : all) {
        const auto recorder = makeRecorder();
        (profileCommands.*step.command)(step.args, recorder);
        while (!profileCommands.idle())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        result.answers << recorder->summary();
    }
    for (const QString &name : kFiles) {
        QFile file(folder + QLatin1Char('/') + name);
        if (file.open(QIODevice::ReadOnly))
            result.files.insert(name, file.readAll());
    }
    return result;
}

// Whether a query ran past its bound or was refused in this run: then the stores may differ.
bool boundsReached(const QString &logPath)
{
    QFile log(logPath);
    const bool reached = log.open(QIODevice::ReadOnly) && log.readAll().contains("profile query");
    QFile::remove(logPath);
    return reached;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = FuzzSupport::bytes(data, size);
    const int end = input.indexOf('\0');
    if (end < 0)
        return 0;
    const QByteArray profile = input.left(end);
    const QList<Step> sequence = steps(input.mid(end + 1));
    const QString base = FuzzSupport::scratchAppDirectory();
    const QString logPath = base + QStringLiteral("/app.log");
    Log::setFilePath(logPath);

    const Run cached = run<ProfileCache>(base + QStringLiteral("/cache"), profile, sequence);
    const Run reference = run<ReparsingProfileStore>(base + QStringLiteral("/reference"), profile, sequence);
    if (boundsReached(logPath))
        return 0;
    if (cached.answers != reference.answers)
        FuzzSupport::fail(kTarget, QStringLiteral("answers differ:\n%1\n---\n%2")
                                       .arg(cached.answers.join(QLatin1Char('\n')), reference.answers.join(QLatin1Char('\n'))),
                          input);
    if (cached.files != reference.files)
        FuzzSupport::fail(kTarget, QStringLiteral("files differ"), input);
    const QString cacheFolder = base + QStringLiteral("/cache/");
    for (auto file = cached.files.cbegin(); file != cached.files.cend(); ++file) {
        const QString &name = file.key();
        const QByteArray &written = file.value();
        // Only a profile that read back before may be asked to read back after.
        if (written == (name == QLatin1String("p.xml") ? profile : kSecondProfile))
            continue;
        QByteArray xml = written;
        // Any of the three may be an export by now, or a profile (the page names paths freely).
        ProfileExportFile::read(cacheFolder + name, &xml);
        pugi::xml_document document;
        if (!ProfileText::parse(QString::fromUtf8(xml), &document))
            FuzzSupport::fail(kTarget, QStringLiteral("%1 was written so that it no longer reads back:\n%2")
                                           .arg(name, QString::fromUtf8(xml)),
                              input);
        if (!XmlChars::allowed(xml.constData()))
            FuzzSupport::fail(kTarget, QStringLiteral("%1 holds characters XML 1.0 forbids").arg(name), input);
    }
    return 0;
}
