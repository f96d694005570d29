#include "profiles/ProfileChanges.h"

void ProfileChanges::subtreeInserted(const pugi::xml_node &node)
{
    // A null node records nothing, neither itself nor its parent.
    if (!node)
        return;
    m_subtrees.push_back(node);
    m_parents.push_back(node.parent());
}
