/*
 * Measures how far a node lies below the document and how deep its subtree reaches, both with
 * loops rather than recursion, and checks a planned addition against the limit.
 */
#include "common/XmlDepth.h"

#include <algorithm>

namespace XmlDepth {

int depth(const pugi::xml_node &node)
{
    int levels = 0;
    for (pugi::xml_node up = node.parent(); up; up = up.parent())
        ++levels;
    return levels;
}

int height(const pugi::xml_node &node)
{
    // Iterative walk: the node may come from an unchecked parse of any depth.
    int deepest = 0;
    int levels = 0;
    pugi::xml_node current = node;
    while (current) {
        if (current.first_child()) {
            current = current.first_child();
            deepest = std::max(deepest, ++levels);
            continue;
        }
        // Climbs back up while a branch is finished. Stopping at `node` keeps the walk inside its
        // subtree and off its siblings.
        while (current != node && !current.next_sibling()) {
            current = current.parent();
            --levels;
        }
        if (current == node)
            break;
        current = current.next_sibling();
    }
    return deepest;
}

bool fitsBelow(const pugi::xml_node &node, int levels)
{
    // For example, a node at depth 250 may take 6 more levels (256), but not 7.
    return depth(node) + levels <= limit;
}

} // namespace XmlDepth
