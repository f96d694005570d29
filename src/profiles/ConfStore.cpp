/*
 * Keeps conf.xml in two forms, a map of the <client> attributes plus the identity values and the
 * whole text, and sends every change to the file through parsing, editing and serialising that
 * text. load and reload both end in readFile, which replaces map and text only when pugixml parses
 * the file within the depth limit. reload takes the identity values from the map, so it needs an
 * earlier load to have filled it. editConfText parses the held text rather than the file, and puts
 * the text back when the save fails.
 */
#include "profiles/ConfStore.h"

#include "common/AppDirectory.h"
#include "common/Log.h"
#include "common/LogCategories.h"
#include "common/XmlDepth.h"
#include "common/XmlText.h"
#include "profiles/ClientIdentity.h"

#include <QFile>
#include <QTextCodec>

namespace {

// The file as text with LF line ends. A file that is not UTF-8 (pugixml honoured its declared
// encoding or byte-order mark) takes its text from the parsed document instead, so that the
// next edit does not turn every character outside ASCII into a replacement character.
QString readConfText(const QString &path, const pugi::xml_document &parsed)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = file.readAll();
    QTextCodec *utf8 = QTextCodec::codecForName("UTF-8");
    QTextCodec::ConverterState state;
    // The converter state counts invalid UTF-8 sequences. codecForUtfText returns the fallback
    // utf8 unless a byte-order mark names another UTF encoding, so a UTF-16 file with a mark takes
    // the parsed-document path.
    QString text = utf8->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars != 0 || bytes.contains('\0')
        || QTextCodec::codecForUtfText(bytes, utf8) != utf8)
        text = QString::fromUtf8(XmlText::serialize(parsed));
    // Removing CR leaves LF-only text, whatever line ends the file or the serialiser used.
    return text.remove(QLatin1Char('\r'));
}

} // namespace

QString ConfStore::defaultPath()
{
    return AppDirectory::confFilePath();
}

ConfStore::ConfStore(const QString &filePath) : m_filePath(filePath) {}

void ConfStore::load(const ClientIdentity &identity)
{
    // The default is resolved here rather than in the constructor, so it reflects the application
    // directory at the time load runs.
    if (m_filePath.isEmpty())
        m_filePath = defaultPath();
    readFile(identity.macAddress(), identity.ipAddress());
}

void ConfStore::reload()
{
    // Read before the clear below. If the previous read left the map empty, both values come back
    // empty.
    const QString macAddress = confMap.value(QStringLiteral("MacAddress"));
    const QString ipAddress = confMap.value(QStringLiteral("IpAddress"));
    confMap.clear();
    confText.clear();
    readFile(macAddress, ipAddress);
}

void ConfStore::readFile(const QString &macAddress, const QString &ipAddress)
{
    pugi::xml_document document;
    // A rejected file returns before any state changes: after load the map and text are still
    // empty, and after reload they were just cleared.
    if (!document.load_file(QFile::encodeName(m_filePath).constData(), pugi::parse_default, pugi::encoding_auto)
        || XmlDepth::height(document) > XmlDepth::limit)
        return;

    confMap.clear();
    // A missing root or client element yields no attributes and an otherwise empty map. When a
    // name repeats, the later value replaces the earlier one.
    for (const pugi::xml_attribute &attribute : document.child("root").child("client").attributes())
        confMap.insert(QString::fromUtf8(attribute.name()), QString::fromUtf8(attribute.value()));
    // Inserted after the attributes, so these identity values win over <client> attributes of the
    // same name.
    confMap.insert(QStringLiteral("MacAddress"), macAddress);
    confMap.insert(QStringLiteral("IpAddress"), ipAddress);
    qCDebug(lcProfiles).noquote() << "g_conf=========" << confMap;

    // The parsed document is passed only for the non-UTF-8 fallback inside readConfText.
    confText = readConfText(m_filePath, document);
    qCDebug(lcProfiles).noquote() << "conf_str=========" << confText;
}

bool ConfStore::setConfValue(const QString &key, const QString &value)
{
    // find rather than operator[], so an unknown key adds no entry.
    const auto it = confMap.find(key);
    if (it == confMap.end())
        return false;
    it.value() = value;
    return true;
}

bool ConfStore::saveConfText(QString *error) const
{
    QString why;
    if (XmlText::writeTextFile(m_filePath, confText, &why))
        return true;
    Log::write(Log::Severity::Warning, "profiles", __LINE__, QStringLiteral("conf.xml not written: %1").arg(why));
    if (error)
        *error = why;
    return false;
}

ConfStore::EditResult ConfStore::editConfText(const XmlEdit &edit)
{
    EditResult result;
    pugi::xml_document document;
    // The held text is parsed, not the file, so each edit starts from the previous edit's
    // serialisation.
    const QByteArray bytes = confText.toUtf8();
    if (!document.load_string(bytes.constData(), pugi::parse_default)
        || XmlDepth::height(document) > XmlDepth::limit) {
        result.status = EditResult::NotParsed;
        return result;
    }
    edit(document);
    // Kept so that a failed save can restore the text to match the file that is still on disk.
    const QString before = confText;
    setConfText(QString::fromUtf8(XmlText::serialize(document, "\t", pugi::format_indent,
                                                     pugi::encoding_auto)));
    // saveConfText fills result.error with the write error.
    if (!saveConfText(&result.error)) {
        setConfText(before);
        result.status = EditResult::NotSaved;
    }
    return result;
}
