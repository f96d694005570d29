#include "common/XmlChars.h"

#include <cstring>
#include <vector>

namespace {

bool isAllowed(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

// Reads one UTF-8 sequence at `text`; its length in *length (1 for a byte that starts none, so
// that it is skipped alone). Returns the code point, or 0xFFFFFFFF for a bad sequence.
char32_t decode(const unsigned char *text, int *length)
{
    const unsigned char lead = text[0];
    int extra = 0;
    char32_t c = 0;
    if (lead < 0x80) {
        *length = 1;
        return lead;
    }
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        c = lead & 0x07;
    } else {
        *length = 1;
        return 0xFFFFFFFF;
    }
    for (int i = 1; i <= extra; ++i) {
        if ((text[i] & 0xC0) != 0x80) { // also stops at the terminating NUL
            *length = i;
            return 0xFFFFFFFF;
        }
        c = (c << 6) | (text[i] & 0x3F);
    }
    *length = extra + 1;
    // Overlong forms and surrogates are not UTF-8.
    static const char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
    if (c < smallest[extra] || (c >= 0xD800 && c <= 0xDFFF))
        return 0xFFFFFFFF;
    return c;
}

// Calls keep(begin, length) for every allowed character; returns whether all were.
template <typename Keep>
bool walk(const char *utf8, Keep keep)
{
    bool all = true;
    const auto *text = reinterpret_cast<const unsigned char *>(utf8);
    while (*text) {
        if (*text >= 0x20 && *text < 0x80) { // the common case
            keep(text, 1);
            ++text;
            continue;
        }
        int length = 1;
        const char32_t c = decode(text, &length);
        if (isAllowed(c))
            keep(text, length);
        else
            all = false;
        text += length;
    }
    return all;
}

// pugixml's own walk is iterative: documents may nest deeper than the stack allows.
template <typename Visit>
void forEachNode(pugi::xml_node root, Visit visit)
{
    struct Walker : pugi::xml_tree_walker {
        explicit Walker(Visit &visit) : m_visit(visit) {}
        bool for_each(pugi::xml_node &node) override
        {
            m_visit(node);
            return true;
        }
        Visit &m_visit;
    } walker(visit);
    visit(root);
    root.traverse(walker);
}

} // namespace

namespace XmlChars {

bool allowed(const char *utf8)
{
    return walk(utf8, [](const unsigned char *, int) {});
}

std::string stripped(const char *utf8)
{
    std::string out;
    out.reserve(std::strlen(utf8));
    walk(utf8, [&](const unsigned char *begin, int length) { out.append(reinterpret_cast<const char *>(begin), length); });
    return out;
}

std::string strippedName(const char *utf8)
{
    // What is left must still start a name (the parser took the rest of it as a name already):
    // "\uFFFE1d" becomes "_1d", not "1d", and an empty name becomes "_".
    std::string name = stripped(utf8);
    const unsigned char first = name.empty() ? 0 : static_cast<unsigned char>(name.front());
    const bool startsName = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z') || first == '_'
        || first == ':' || first >= 0x80;
    if (!startsName)
        name.insert(0, "_");
    return name;
}

QString stripped(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return allowed(utf8.constData()) ? text : QString::fromStdString(stripped(utf8.constData()));
}

bool treeAllowed(const pugi::xml_node &root)
{
    bool all = true;
    forEachNode(root, [&](const pugi::xml_node &node) {
        all = all && allowed(node.name()) && allowed(node.value());
        for (const pugi::xml_attribute &attribute : node.attributes())
            all = all && allowed(attribute.name()) && allowed(attribute.value());
    });
    return all;
}

void stripTree(pugi::xml_node root)
{
    forEachNode(root, [](pugi::xml_node node) {
        if (!allowed(node.name()))
            node.set_name(strippedName(node.name()).c_str());
        if (!allowed(node.value()))
            node.set_value(stripped(node.value()).c_str());
        std::vector<pugi::xml_attribute> duplicates;
        for (pugi::xml_attribute attribute : node.attributes()) {
            if (!allowed(attribute.name())) {
                const std::string name = strippedName(attribute.name());
                // Its name now taken by another attribute: XML allows one of each.
                if (node.attribute(name.c_str())) {
                    duplicates.push_back(attribute);
                    continue;
                }
                attribute.set_name(name.c_str());
            }
            if (!allowed(attribute.value()))
                attribute.set_value(stripped(attribute.value()).c_str());
        }
        for (const pugi::xml_attribute &duplicate : duplicates)
            node.remove_attribute(duplicate);
    });
}

} // namespace XmlChars
