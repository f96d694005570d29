/*
 * Reads and writes the installed package versions kept in the ConfStore. The client version comes
 * through getConfValue. The HTML version is an attribute parsed from the conf text with pugixml
 * and written back through editConfText.
 */
#include "net/InstalledVersions.h"

#include "profiles/ConfStore.h"

#include <pugixml.hpp>

namespace {

const char kRecord[] = "packageVersions";

} // namespace

namespace InstalledVersions {

QString of(const ConfStore &conf, const QString &kind)
{
    if (kind == QLatin1String("client"))
        return conf.getConfValue(QStringLiteral("version"));
    if (kind != QLatin1String("html"))
        return QString();
    pugi::xml_document document;
    const QByteArray text = conf.getConfText().toUtf8();
    // Conf text that does not parse counts as no record, so the HTML version is empty.
    if (!document.load_buffer(text.constData(), size_t(text.size())))
        return QString();
    return QString::fromUtf8(document.child("root").child(kRecord).attribute("html").value());
}

void recordHtml(ConfStore &conf, const QString &version)
{
    conf.editConfText([&](pugi::xml_document &document) {
        pugi::xml_node root = document.child("root");
        // Without a root element nothing is written, so the HTML version stays unknown.
        if (!root)
            return;
        pugi::xml_node record = root.child(kRecord);
        if (!record)
            record = root.append_child(kRecord);
        pugi::xml_attribute html = record.attribute("html");
        if (!html)
            html = record.append_attribute("html");
        html.set_value(version.toUtf8().constData());
    });
}

} // namespace InstalledVersions
