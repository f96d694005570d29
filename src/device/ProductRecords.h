#pragma once

#include <QString>

#include <pugixml.hpp>

// The product records of conf.xml (<conf deviceId="..."><productInfo .../></conf>), read from
// one parse of its text. Device ids are matched as text, never put into an XPath.
class ProductRecords
{
public:
    explicit ProductRecords(const QString &confText);

    // False when the text does not parse.
    bool loaded() const { return m_loaded; }
    // The productInfo element of the device, empty when there is none.
    pugi::xml_node productInfo(const QString &deviceId) const;
    // One attribute of it, empty when either is missing.
    QString attribute(const QString &deviceId, const char *name) const;

private:
    pugi::xml_document m_document;
    bool m_loaded = false;
};
