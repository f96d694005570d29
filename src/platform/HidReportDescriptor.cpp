/*
 * Walks a HID report descriptor's items to find its top-level application collections and the
 * usage page and usage each one starts with. It tracks the usage page through push and pop and
 * keeps only the first local usage before each main item. Nested collections change the depth but
 * are not listed.
 */
#include "platform/HidReportDescriptor.h"

namespace {

// Item types and tags of the short items this reads (HID 1.11, 6.2.2).
enum Type { Main = 0, Global = 1, Local = 2 };
constexpr int kCollection = 0xA;
constexpr int kEndCollection = 0xC;
constexpr int kUsagePage = 0x0; // global
constexpr int kPush = 0xA;      // global
constexpr int kPop = 0xB;       // global
constexpr int kUsage = 0x0;     // local
constexpr quint8 kLongItem = 0xFE;

} // namespace

namespace HidReportDescriptor {

QVector<Collection> topLevelCollections(const QByteArray &descriptor)
{
    QVector<Collection> collections;
    const auto *bytes = reinterpret_cast<const quint8 *>(descriptor.constData());
    const int size = descriptor.size();
    QVector<quint32> pageStack;
    quint32 usagePage = 0;
    quint32 firstUsage = 0; // of the current main item; 4-byte usages carry their own page
    bool usageSeen = false;
    int depth = 0;
    for (int at = 0; at < size;) {
        const quint8 prefix = bytes[at];
        // A long item's second byte is its data size; the whole item is skipped: prefix, size
        // byte, tag byte and data.
        if (prefix == kLongItem) {
            if (at + 1 >= size)
                break;
            at += 3 + bytes[at + 1];
            continue;
        }
        // Size code 3 means four bytes. Example: prefix 0x05 has size 1, type 1 (global) and tag
        // 0, a usage page.
        const int dataSize = (prefix & 3) == 3 ? 4 : (prefix & 3);
        // A truncated item ends the walk, and the collections found so far are returned.
        if (at + 1 + dataSize > size)
            break;
        quint32 value = 0;
        for (int i = 0; i < dataSize; ++i)
            value |= quint32(bytes[at + 1 + i]) << (8 * i);
        const int type = (prefix >> 2) & 3;
        const int tag = prefix >> 4;
        at += 1 + dataSize;

        if (type == Global && tag == kUsagePage) {
            usagePage = value;
        } else if (type == Global && tag == kPush) {
            pageStack.append(usagePage);
        } else if (type == Global && tag == kPop && !pageStack.isEmpty()) {
            usagePage = pageStack.takeLast();
        } else if (type == Local && tag == kUsage && !usageSeen) {
            // A four-byte usage holds its own page in the high half; shorter ones take the current
            // page. Example: page 1 with usage 2 gives 0x00010002.
            firstUsage = dataSize == 4 ? value : (usagePage << 16) | (value & 0xFFFF);
            usageSeen = true;
        } else if (type == Main) {
            if (tag == kCollection) {
                // Collection value 1 is an application collection; only those at depth 0 are
                // listed.
                if (depth == 0 && value == 1) // an application collection
                    collections.append({quint16(firstUsage >> 16), quint16(firstUsage & 0xFFFF)});
                ++depth;
            } else if (tag == kEndCollection && depth > 0) {
                --depth;
            }
            // Every main item, not only a collection, clears the first usage.
            usageSeen = false; // local items last until the next main item
            firstUsage = 0;
        }
    }
    return collections;
}

} // namespace HidReportDescriptor
