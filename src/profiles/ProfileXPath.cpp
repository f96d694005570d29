/*
 * Wraps pugixml XPath selection so that compile errors and refused memory come back as false; both
 * selectors clear their output first, so a failed expression leaves no nodes.
 */
#include "profiles/ProfileXPath.h"

#include <QByteArray>

#include <new>

namespace {

// The installed pugixml reports compile errors by throwing; keep that inside this file.
template <typename Select>
bool evaluate(const QString &xpath, Select select)
{
    const QByteArray utf8 = xpath.toUtf8();
    try {
        const pugi::xpath_query query(utf8.constData());
        if (!query || query.return_type() != pugi::xpath_type_node_set)
            return false;
        select(query);
        return true;
    } catch (const pugi::xpath_exception &) {
        return false;
    } catch (const std::bad_alloc &) {
        return false;
    }
}

} // namespace

namespace ProfileXPath {

bool selectAll(const pugi::xml_node &root, const QString &xpath, std::vector<pugi::xml_node> *nodes)
{
    nodes->clear();
    return evaluate(xpath, [&](const pugi::xpath_query &query) {
        pugi::xpath_node_set matches = query.evaluate_node_set(root);
        // A union comes back in the order of its operands.
        matches.sort();
        nodes->reserve(matches.size());
        for (const pugi::xpath_node &match : matches) {
            // Attribute matches carry an empty node() and are skipped.
            if (match.node())
                nodes->push_back(match.node());
        }
    });
}

bool selectFirst(const pugi::xml_node &root, const QString &xpath, pugi::xml_node *node)
{
    *node = pugi::xml_node();
    // evaluate_node gives the first match in document order; when that match is an attribute, its
    // node() is empty.
    return evaluate(xpath, [&](const pugi::xpath_query &query) {
        *node = query.evaluate_node(root).node();
    });
}

} // namespace ProfileXPath
