// libFuzzer target for the settings file: conf.xml as given (any bytes), loaded the way the client
// loads it at start, then setConf, getConf and resetConf commands. Input: the file, a NUL byte,
// then commands separated by 0x1E: "get", "reset", or "set" 0x1F key 0x1F value.
// Rules: whenever the file changes it still parses, holds only characters XML 1.0 allows, and is
// exactly the text the store keeps (with CR LF line ends); getConf answers one JSON array of one
// object; the settings map never gains a key.
#include "FuzzSupport.h"

#include "RecordingCallback.h"
#include "common/AppDirectory.h"
#include "common/XmlChars.h"
#include "common/XmlText.h"
#include "profiles/ClientIdentity.h"
#include "profiles/ConfCommands.h"
#include "profiles/ConfSideEffects.h"
#include "profiles/ConfStore.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <pugixml.hpp>

namespace {

const char kTarget[] = "settings_fuzzer";

class NoSideEffects : public ConfSideEffects
{
public:
    void setAutoStart(bool) override {}
    bool registerFastSwitch(const QString &keySequence) override { return !keySequence.isEmpty(); }
    bool registerTestTool(const QString &) override { return false; }
};

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void checkFile(const ConfStore &store, const QByteArray &before, const QByteArray &input)
{
    const QByteArray now = readFile(store.filePath());
    if (now == before)
        return;
    pugi::xml_document document;
    if (!document.load_buffer(now.constData(), size_t(now.size())))
        FuzzSupport::fail(kTarget, QStringLiteral("conf.xml was written so that it does not parse"), input);
    if (!XmlChars::allowed(now.constData()))
        FuzzSupport::fail(kTarget, QStringLiteral("conf.xml holds characters XML 1.0 forbids"), input);
    if (now != XmlText::withCrLf(store.getConfText().toUtf8()))
        FuzzSupport::fail(kTarget, QStringLiteral("conf.xml differs from the text the store keeps"), input);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = FuzzSupport::bytes(data, size);
    const int end = input.indexOf('\0');
    if (end < 0)
        return 0;
    const QString app = FuzzSupport::scratchAppDirectory();
    FuzzSupport::emptyFolder(app);
    QDir(app).mkpath(QStringLiteral("Resources/profiles"));
    QFile conf(AppDirectory::confFilePath());
    if (!conf.open(QIODevice::WriteOnly) || conf.write(input.left(end)) != end)
        FuzzSupport::fail(kTarget, QStringLiteral("cannot write conf.xml"));
    conf.close();

    NetworkInterfaceInfo ethernet;
    ethernet.hardwareAddress = QStringLiteral("02:00:00:AA:BB:CC");
    ethernet.addresses = {QHostAddress(QStringLiteral("192.0.2.7"))};
    ConfStore store;
    store.load(ClientIdentity::fromInterfaces({ethernet}));
    const QStringList keysAtStart = store.getConfMap().keys();
    NoSideEffects effects;
    ConfCommands commands(store, effects);
    commands.registerShortcutsFromConf();

    for (const QByteArray &record : input.mid(end + 1).split('\x1e')) {
        const QList<QByteArray> fields = record.split('\x1f');
        const QByteArray before = readFile(store.filePath());
        const auto answer = makeRecorder();
        if (fields.first() == "get") {
            commands.getConf({}, answer);
            if (answer->answered() && answer->answers.first().success) {
                const QJsonDocument json = QJsonDocument::fromJson(answer->answers.first().text.toUtf8());
                if (!json.isArray() || json.array().size() != 1 || !json.array().first().isObject())
                    FuzzSupport::fail(kTarget, QStringLiteral("getConf answered no array of one object"), input);
            }
        } else if (fields.first() == "reset") {
            commands.resetConf({}, answer);
        } else if (fields.first() == "set" && fields.size() == 3) {
            commands.setConf({{"confKey", QString::fromUtf8(fields.at(1))}, {"confValue", QString::fromUtf8(fields.at(2))}},
                             answer);
        }
        checkFile(store, before, input);
        if (store.getConfMap().keys() != keysAtStart)
            FuzzSupport::fail(kTarget, QStringLiteral("the settings map gained or lost a key"), input);
    }
    return 0;
}
