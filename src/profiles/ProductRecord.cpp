/*
 * Finds, reads and writes the productInfo record under the root/conf element whose deviceId
 * matches, and maps a record's device attribute to its page folder. write builds one fixed
 * attribute list from an Info. It then chooses among adding a conf element with a record, adding a
 * record, updating a record or doing nothing. The choice depends on whether the device already has
 * a conf element and whether its category is "1".
 */
#include "profiles/ProductRecord.h"

#include "common/AppDirectory.h"

#include <QVector>

namespace {

const char kName[] = "产品信息";

// The conf element of the device. The id is passed as an XPath variable, so no text it holds can
// change the query.
pugi::xml_node confOf(const pugi::xml_document &conf, const QString &deviceId)
{
    pugi::xpath_variable_set variables;
    variables.set("id", deviceId.toUtf8().constData());
    const pugi::xpath_query query("/root/conf[@deviceId = $id]", &variables);
    // select_node gives the first match in document order. With no match it gives a null node, and
    // later child() and attribute() calls on that node also return null.
    return conf.select_node(query).node();
}

struct Attribute {
    const char *name;
    QString value;
};

QVector<Attribute> attributesOf(const ProductRecord::Info &info, const QString &description)
{
    // productNO fills both productCN and device. pageName reads device back, so the page folder is
    // named by the product number.
    return {{"name", QString::fromUtf8(kName)},
            {"productType", info.productType},
            {"productCategory", info.productCategory},
            {"productName", info.productName},
            {"productCN", info.productNO},
            {"description", description},
            {"device", info.productNO},
            {"GHotKey", QString()}};
}

void appendRecord(pugi::xml_node conf, const QVector<Attribute> &attributes)
{
    pugi::xml_node record = conf.append_child("productInfo");
    for (const Attribute &attribute : attributes)
        record.append_attribute(attribute.name).set_value(attribute.value.toUtf8().constData());
}

// Only the attributes the element has: none is created.
void updateRecord(pugi::xml_node record, const QVector<Attribute> &attributes)
{
    for (const Attribute &attribute : attributes)
        record.attribute(attribute.name).set_value(attribute.value.toUtf8().constData());
}

} // namespace

namespace ProductRecord {

QString editionLabel()
{
    return QStringLiteral("Velmora Hub Standard Edition");
}

bool pageName(const pugi::xml_document &conf, const QString &deviceId, QString *device)
{
    const pugi::xml_node record = confOf(conf, deviceId).child("productInfo");
    if (!record)
        return false;
    *device = QString::fromUtf8(record.attribute("device").value());
    return true;
}

QString pageFolder(const QString &device)
{
    return AppDirectory::path() + QStringLiteral("/view/device/") + device;
}

void write(pugi::xml_document &document, const QString &deviceId, const Info &info)
{
    // For example, category "1" gets editionLabel() as its description, while category "2" gets an
    // empty description.
    const bool ownEdition = info.productCategory == QLatin1String("1");
    const QVector<Attribute> attributes = attributesOf(info, ownEdition ? editionLabel() : QString());
    pugi::xml_node conf = confOf(document, deviceId);
    if (!conf) {
        // A document without a root element makes append_child return a null node, and nothing is
        // written.
        conf = document.child("root").append_child("conf");
        conf.append_attribute("deviceId").set_value(deviceId.toUtf8().constData());
        appendRecord(conf, attributes);
        return;
    }
    // With a conf element already present, a category other than "1" changes nothing, even when
    // that element has no record.
    if (!ownEdition)
        return;
    const pugi::xml_node record = conf.child("productInfo");
    if (record)
        updateRecord(record, attributes);
    else
        appendRecord(conf, attributes);
}

} // namespace ProductRecord
