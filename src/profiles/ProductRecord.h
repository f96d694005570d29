#pragma once

#include <QString>

#include <pugixml.hpp>

// The product record of a device in conf.xml: the productInfo element of its conf element
// (conf[@deviceId=ID]), and the page folder view/device/<device> it names.
namespace ProductRecord {

// What the vendor API server tells about a product.
struct Info {
    QString productType;
    QString productCategory;
    QString productName;
    QString productNO; // the product number, also the page folder's name
};

// Written as the description of category "1" records.
QString editionLabel();

// The "device" attribute of the device's record; false when conf.xml has no record for it.
bool pageName(const pugi::xml_document &conf, const QString &deviceId, QString *device);

// application directory + "/view/device/" + device.
QString pageFolder(const QString &device);

// Writes the record of the device with this id. Category "1" (the maker's own editions) updates
// the attributes of an existing record (and gives a conf element without one a full record);
// any other category only adds a record where the device has no conf element yet. A device
// without any conf element gets a new one with a full record in both cases.
void write(pugi::xml_document &conf, const QString &deviceId, const Info &info);

} // namespace ProductRecord
