/*
 * Serves the page's conf commands against ConfStore and mirrors settings that have outside effects
 * through ConfSideEffects. setConf and resetConf change the store first and then rewrite conf.xml
 * through editConfText, putting the old values back when the file cannot be saved. The
 * registration results of the two shortcuts are kept here and appended to their values by getConf.
 */
#include "profiles/ConfCommands.h"

#include "common/LogCategories.h"
#include "common/XmlChars.h"
#include "profiles/ConfSideEffects.h"
#include "profiles/ConfStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kFastSwitch = QStringLiteral("fastSwitch");
const QString kTestTool = QStringLiteral("testTool");
const QString kAutoStart = QStringLiteral("autoStart");

// The flag text used in replies: "1" for registered, "0" for not.
QString registrationFlag(bool registered)
{
    return registered ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

ConfCommands::ConfCommands(ConfStore &store, ConfSideEffects &effects)
    : m_store(store), m_effects(effects)
{
}

void ConfCommands::registerShortcutsFromConf()
{
    const ConfStore::ConfMap conf = m_store.getConfMap();
    // A key missing from conf.xml leaves the remembered registration as it was.
    if (conf.contains(kFastSwitch))
        m_fastSwitchRegistered = m_effects.registerFastSwitch(conf.value(kFastSwitch));
    if (conf.contains(kTestTool))
        m_testToolRegistered = m_effects.registerTestTool(conf.value(kTestTool));
}

void ConfCommands::confFileReplaced()
{
    // The store is reloaded before the map is read; otherwise the new file's values would not be
    // seen.
    m_store.reload();
    const ConfStore::ConfMap conf = m_store.getConfMap();
    if (conf.contains(kAutoStart))
        applySideEffect(kAutoStart, conf.value(kAutoStart));
    registerShortcutsFromConf();
}

void ConfCommands::getConf(const CommandArgs &, const CallbackPtr &callback)
{
    const ConfStore::ConfMap conf = m_store.getConfMap();
    if (conf.isEmpty()) {
        replyFailure(callback, 0, QStringLiteral("cant find conf.xml"));
        return;
    }
    // QJsonObject keeps its members sorted by UTF-16 code unit, the order the page expects.
    QJsonObject object;
    // Example: fastSwitch "Ctrl+F" registered and autoStart "true" give the reply
    // [{"autoStart":"true","fastSwitch":"Ctrl+F,1"}].
    for (auto it = conf.constBegin(); it != conf.constEnd(); ++it) {
        QString value = it.value();
        if (it.key() == kFastSwitch)
            value += QLatin1Char(',') + registrationFlag(m_fastSwitchRegistered);
        else if (it.key() == kTestTool)
            value += QLatin1Char(',') + registrationFlag(m_testToolRegistered);
        object.insert(it.key(), value);
    }
    const QJsonDocument document(QJsonArray{object});
    replySuccess(callback, QString::fromUtf8(document.toJson(QJsonDocument::Compact)));
}

void ConfCommands::applySideEffect(const QString &key, const QString &value)
{
    // Other keys have no effect outside conf.xml; autostart is turned on only for the exact text
    // "true".
    if (key == kAutoStart)
        m_effects.setAutoStart(value == QLatin1String("true"));
    else if (key == kFastSwitch)
        m_fastSwitchRegistered = m_effects.registerFastSwitch(value);
    else if (key == kTestTool)
        m_testToolRegistered = m_effects.registerTestTool(value);
}

void ConfCommands::setConf(const CommandArgs &args, const CallbackPtr &callback)
{
    // Without both arguments no reply is sent.
    if (!Args::has(args, "confKey") || !Args::has(args, "confValue"))
        return;
    const QString key = Args::text(args, "confKey");
    // conf.xml never holds what XML 1.0 forbids; the setting holds what the file will.
    const QString value = XmlChars::stripped(Args::text(args, "confValue"));
    // Kept so that a failed save can restore both the setting and its side effect.
    const QString before = m_store.getConfValue(key);

    // The side effects come first and happen even for a key that conf.xml lacks.
    applySideEffect(key, value);

    if (!m_store.setConfValue(key, value)) {
        replyFailure(callback, 0, QStringLiteral("can't find conf name"));
        return;
    }
    qCDebug(lcProfiles).noquote() << "args.key===" << key;
    qCDebug(lcProfiles).noquote() << "args.===" << value;

    const QByteArray name = key.toUtf8();
    const QByteArray text = value.toUtf8();
    // pugixml's child() and attribute() give empty handles for a missing node, and setting an
    // empty attribute does nothing, so the file changes only where root/client already has the
    // attribute.
    const ConfStore::EditResult edited = m_store.editConfText([&](pugi::xml_document &document) {
        document.child("root").child("client").attribute(name.constData()).set_value(text.constData());
    });
    if (edited.status == ConfStore::EditResult::NotParsed)
        return;
    if (edited.status == ConfStore::EditResult::NotSaved) {
        // Nothing changed, as far as the next start can tell: the setting, its effect and the file
        // stay as they were.
        m_store.setConfValue(key, before);
        applySideEffect(key, before);
        replyFailure(callback, 0, QStringLiteral("modify conf failed: conf.xml could not be written (%1)")
                                      .arg(edited.error));
        return;
    }

    // The shortcuts reply with the flag for whether registration succeeded; the other keys reply
    // with a fixed text.
    if (key == kFastSwitch)
        replySuccess(callback, registrationFlag(m_fastSwitchRegistered));
    else if (key == kTestTool)
        replySuccess(callback, registrationFlag(m_testToolRegistered));
    else
        replySuccess(callback, QStringLiteral("modify conf sucess"));
}

void ConfCommands::resetConf(const CommandArgs &, const CallbackPtr &callback)
{
    const ConfStore::ConfMap before = m_store.getConfMap();
    // Each defaultConf attribute goes into both the store and the client attribute of the same
    // name; autostart and the shortcuts are left untouched.
    const ConfStore::EditResult edited = m_store.editConfText([this](pugi::xml_document &document) {
        const pugi::xml_node root = document.child("root");
        const pugi::xml_node client = root.child("client");
        for (const pugi::xml_attribute &fallback : root.child("defaultConf").attributes()) {
            m_store.setConfValue(QString::fromUtf8(fallback.name()), QString::fromUtf8(fallback.value()));
            client.attribute(fallback.name()).set_value(fallback.value());
        }
    });
    if (edited.status == ConfStore::EditResult::NotSaved) {
        // Only keys that existed before are put back.
        for (auto it = before.constBegin(); it != before.constEnd(); ++it)
            m_store.setConfValue(it.key(), it.value());
        replyFailure(callback, 0, QStringLiteral("resetConf failed: conf.xml could not be written (%1)")
                                      .arg(edited.error));
        return;
    }
    // A success is sent only when the edit result converts to true.
    if (edited)
        replySuccess(callback, QStringLiteral("resetConf success"));
}
