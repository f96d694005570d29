/*
 * Reads, parses and writes profile text with fixed options; parse rejects documents nested too
 * deep, and copyText keeps a profile's own text unless it holds characters XML 1.0 forbids.
 */
#include "profiles/ProfileText.h"

#include "common/XmlChars.h"
#include "common/XmlDepth.h"
#include "common/XmlText.h"

#include <QFile>
#include <QTextStream>

namespace ProfileText {

bool readFile(const QString &path, QString *text)
{
    QFile file(path);
    // Text mode turns "\r\n" into "\n" as the file is read.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    *text = stream.readAll();
    return true;
}

bool parse(const QString &text, pugi::xml_document *document)
{
    const QByteArray utf8 = text.toUtf8();
    // A document pugixml accepts still fails when it is deeper than XmlDepth::limit, though it
    // stays loaded with what was parsed.
    return document->load_string(utf8.constData(), pugi::parse_default).status == pugi::status_ok
        && XmlDepth::height(*document) <= XmlDepth::limit;
}

QString serialize(const pugi::xml_document &document)
{
    return QString::fromUtf8(XmlText::serialize(document));
}

QString copyText(const QString &text, const pugi::xml_document &document)
{
    return XmlChars::allowed(text.toUtf8().constData()) ? text : serialize(document);
}

} // namespace ProfileText
