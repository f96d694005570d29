/*
 * Parses the conf text once with pugixml. A lookup takes the first conf child of root whose
 * deviceId attribute equals the id, and a missing node at any step gives an empty node or empty
 * text.
 */
#include "device/ProductRecords.h"

#include <QByteArray>

ProductRecords::ProductRecords(const QString &confText)
{
    const QByteArray bytes = confText.toUtf8();
    m_loaded = bool(m_document.load_buffer(bytes.constData(), size_t(bytes.size())));
}

pugi::xml_node ProductRecords::productInfo(const QString &deviceId) const
{
    const QByteArray id = deviceId.toUtf8();
    return m_document.child("root").find_child_by_attribute("conf", "deviceId", id.constData()).child("productInfo");
}

QString ProductRecords::attribute(const QString &deviceId, const char *name) const
{
    return QString::fromUtf8(productInfo(deviceId).attribute(name).value());
}
