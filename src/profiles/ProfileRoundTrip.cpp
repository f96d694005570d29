#include "profiles/ProfileRoundTrip.h"

#include "common/XmlChars.h"
#include "profiles/ProfileChanges.h"

#include <QByteArray>
#include <QString>

#include <cstring>
#include <unordered_set>

namespace {

bool isAscii(const char *text)
{
    for (const char *c = text; *c; ++c) {
        if (static_cast<unsigned char>(*c) >= 0x80)
            return false;
    }
    return true;
}

// The program keeps profile texts as QString: bytes that are not valid UTF-8 come back changed.
// Characters XML 1.0 forbids are not written at all.
bool isCleanUtf8(const char *text)
{
    if (!XmlChars::allowed(text))
        return false;
    if (isAscii(text))
        return true;
    const QByteArray bytes(text);
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

bool isNameStart(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
}

bool isNameChar(unsigned char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool textSurvives(const char *text)
{
    bool hasContent = false;
    for (const char *c = text; *c; ++c) {
        if (*c == '\r')
            return false;
        hasContent = hasContent || !isSpace(*c);
    }
    return hasContent && isCleanUtf8(text);
}

// A CDATA section holding "]]>" is written as two sections.
bool cdataSurvives(const char *text)
{
    return !std::strchr(text, '\r') && !std::strstr(text, "]]>") && isCleanUtf8(text);
}

bool attributeSurvives(const pugi::xml_attribute &attribute)
{
    // Every character of a value is escaped as needed when written, so only the bytes matter.
    return ProfileRoundTrip::isName(attribute.name()) && isCleanUtf8(attribute.value());
}

bool nodeSurvives(const pugi::xml_node &node)
{
    switch (node.type()) {
    case pugi::node_element:
        if (!ProfileRoundTrip::isName(node.name()))
            return false;
        for (const pugi::xml_attribute &attribute : node.attributes()) {
            if (!attributeSurvives(attribute))
                return false;
        }
        return true;
    case pugi::node_pcdata:
        return textSurvives(node.value());
    case pugi::node_cdata:
        return cdataSurvives(node.value());
    default:
        return false;
    }
}

// Two texts side by side are read back as one.
bool childrenSurvive(const pugi::xml_node &parent)
{
    bool previousIsText = false;
    for (const pugi::xml_node &child : parent.children()) {
        const bool isText = child.type() == pugi::node_pcdata;
        if (isText && previousIsText)
            return false;
        previousIsText = isText;
    }
    return true;
}

bool subtreeSurvives(const pugi::xml_node &root)
{
    // Iterative walk: profiles may nest deeper than the stack allows.
    pugi::xml_node node = root;
    while (node) {
        if (!nodeSurvives(node))
            return false;
        if (node.first_child()) {
            if (!childrenSurvive(node))
                return false;
            node = node.first_child();
            continue;
        }
        while (node != root && !node.next_sibling())
            node = node.parent();
        if (node == root)
            break;
        node = node.next_sibling();
    }
    return true;
}

} // namespace

namespace ProfileRoundTrip {

bool isName(const char *name)
{
    const auto *c = reinterpret_cast<const unsigned char *>(name);
    if (!isNameStart(*c))
        return false;
    for (++c; *c; ++c) {
        if (!isNameChar(*c))
            return false;
    }
    return isCleanUtf8(name);
}

bool survives(const pugi::xml_document &document)
{
    // Only elements are known to come back at the top level (text there is dropped on reading).
    for (const pugi::xml_node &child : document.children()) {
        if (child.type() != pugi::node_element || !subtreeSurvives(child))
            return false;
    }
    return true;
}

bool survives(const ProfileChanges &changes)
{
    for (const pugi::xml_attribute &attribute : changes.attributes()) {
        if (!attributeSurvives(attribute))
            return false;
    }
    for (const pugi::xml_node &subtree : changes.insertedSubtrees()) {
        if (!subtreeSurvives(subtree))
            return false;
    }
    std::unordered_set<const void *> checked;
    for (const pugi::xml_node &parent : changes.changedParents()) {
        if (!checked.insert(parent.internal_object()).second)
            continue;
        // The top level is where reading drops or refuses nodes: leave it to a real round trip.
        if (parent.type() != pugi::node_element || !childrenSurvive(parent))
            return false;
    }
    return true;
}

} // namespace ProfileRoundTrip
