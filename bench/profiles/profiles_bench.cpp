// 1,000 "modifyProfile" edits, then 1,000 "queryProfile" reads, on a profile of about 1 MB,
// once through the profile cache and once through a store that parses the text for every
// command, in the same run. Prints the time of each and the ratio, and checks that both ways
// end with the same text.

#include "ReparsingProfileStore.h"

#include "common/AppDirectory.h"
#include "common/QueryCallback.h"
#include "common/UserPickedFiles.h"
#include "profiles/ProfileCache.h"
#include "profiles/ProfileCommands.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// 40 modes of 105 keys give 4,200 key elements, each with three step children, which is what
// brings the profile to about 1 MB.
constexpr int modes = 40;
constexpr int keysPerMode = 105;
constexpr int commandsPerKind = 1000;
const char profileName[] = "profile.xml";

// Counts response bytes and failures across every command of a run; only the failure count is read
// afterwards, and any failure makes main report that the two ways disagree.
class CountingCallback : public QueryCallback
{
public:
    void Success(const QString &response) override { bytes += response.size(); }
    void Failure(int, const QString &) override { ++failures; }
    qint64 bytes = 0;
    int failures = 0;
};

// Modes of keys, each key with its attributes and a short macro: about 1 MB of XML.
QByteArray largeProfile()
{
    QByteArray xml = "<?xml version=\"1.0\"?>\r\n<profile name=\"bench\">\r\n";
    for (int mode = 0; mode < modes; ++mode) {
        xml += "\t<mode id=\"" + QByteArray::number(mode) + "\" name=\"mode " + QByteArray::number(mode) + "\">\r\n";
        for (int key = 0; key < keysPerMode; ++key) {
            const QByteArray id = QByteArray::number(key);
            xml += "\t\t<key id=\"" + id + "\" code=\"0x01,%,0x00,%\" label=\"key " + id
                + "\" type=\"macro\" repeat=\"1\" delay=\"20\">\r\n";
            for (int step = 0; step < 3; ++step)
                xml += "\t\t\t<step action=\"press\" code=\"0x" + QByteArray::number(4 + step, 16)
                    + "\" delay=\"10\" />\r\n";
            xml += "\t\t</key>\r\n";
        }
        xml += "\t</mode>\r\n";
    }
    return xml + "</profile>\r\n";
}

// Spreads commands over the keys; since 7 is coprime to 40 and 13 to 105, a pair repeats only
// every 840 steps, so 1,000 edits touch 840 distinct keys and the first 160 twice. For i = 3 the
// path is mode 21, key 39.
QVariantMap keyArgs(int i)
{
    const QString xpath = QStringLiteral("/profile/mode[@id='%1']/key[@id='%2']")
                              .arg((i * 7) % modes)
                              .arg((i * 13) % keysPerMode);
    // The file is named bare; run later turns the same name into a full path through
    // AppDirectory::filePath to read the store's cached text.
    return {{"filePath", QString::fromLatin1(profileName)}, {"xpath", xpath}};
}

struct Timing {
    double modifyMs = 0;
    double queryMs = 0;
    QString finalText;
    int failures = 0;
};

// Commands whose selection took longer than a moment answer from the event loop.
void finishAll(const ProfileCommands &commands)
{
    // Each pass waits at most 10 ms for events, so the loop rechecks idle() often and ends as soon
    // as the last answer has been delivered.
    while (!commands.idle())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
}

Timing run(ProfileStore &store)
{
    // A fresh ProfileCommands per run, around the store under test, so the two runs share no
    // command state.
    const UserPickedFiles noPickedFiles;
    ProfileCommands commands(store, noPickedFiles);
    const auto callback = std::make_shared<CountingCallback>();
    Timing timing;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < commandsPerKind; ++i) {
        QVariantMap args = keyArgs(i);
        // Two attribute names and two values, each list split by ';' in the same order; for i = 57
        // the value is "edit 57;7".
        args.insert("attribute", "label;delay");
        args.insert("attributeValue", QStringLiteral("edit %1;%2").arg(i).arg(i % 50));
        commands.modifyProfile(args, callback);
    }
    // The timer runs until every answer has arrived, so commands that answer from the event loop
    // are inside the measured time.
    finishAll(commands);
    timing.modifyMs = timer.nsecsElapsed() / 1e6;
    timer.restart();
    // keyArgs(i * 3) visits the keys in another order than the edits; for i = 1 it reads mode 21,
    // key 39.
    for (int i = 0; i < commandsPerKind; ++i)
        commands.queryProfile(keyArgs(i * 3), callback);
    finishAll(commands);
    timing.queryMs = timer.nsecsElapsed() / 1e6;
    // The text the store holds after all edits, compared in main between the reparsing store and
    // the cache.
    timing.finalText = store.cachedText(AppDirectory::filePath(QString::fromLatin1(profileName)));
    timing.failures = callback->failures;
    return timing;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Debug output is switched off so it does not add to the measured times.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    QTemporaryDir dir;
    // Points AppDirectory at the temporary folder, so the bare profile name of keyArgs resolves to
    // the file written below; the folder is removed when dir goes out of scope.
    AppDirectory::set(dir.path());
    const QByteArray profile = largeProfile();
    QFile file(dir.filePath(QString::fromLatin1(profileName)));
    // A short write would leave a truncated profile, so the benchmark stops with exit code 1.
    if (!file.open(QIODevice::WriteOnly) || file.write(profile) != profile.size())
        return 1;
    file.close();

    ReparsingProfileStore reparsing;
    ProfileCache cache;
    const Timing baseline = run(reparsing);
    const Timing cached = run(cache);
    // Timings only mean something if both stores ended with identical text and no command failed.
    if (baseline.finalText != cached.finalText || baseline.failures || cached.failures) {
        std::fprintf(stderr, "the two ways disagree\n");
        return 1;
    }
    // 1048576 bytes per MB, so a 1,100,000-byte profile prints as 1.05 MB.
    std::printf("profile: %.2f MB, %d modifyProfile then %d queryProfile\n", profile.size() / 1048576.0,
                commandsPerKind, commandsPerKind);
    std::printf("%-14s %14s %14s %10s\n", "", "parse each", "profile cache", "ratio");
    std::printf("%-14s %11.1f ms %11.1f ms %9.1fx\n", "modifyProfile", baseline.modifyMs, cached.modifyMs,
                baseline.modifyMs / cached.modifyMs);
    std::printf("%-14s %11.1f ms %11.1f ms %9.1fx\n", "queryProfile", baseline.queryMs, cached.queryMs,
                baseline.queryMs / cached.queryMs);
    const double baselineTotal = baseline.modifyMs + baseline.queryMs;
    const double cachedTotal = cached.modifyMs + cached.queryMs;
    std::printf("%-14s %11.1f ms %11.1f ms %9.1fx\n", "both", baselineTotal, cachedTotal, baselineTotal / cachedTotal);
    return 0;
}
