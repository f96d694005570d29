#pragma once

#include <pugixml.hpp>

#include <vector>

// What one edit did to a parsed profile: the attributes it set, the nodes it inserted and the
// nodes whose list of children it changed. The profile cache reads it to tell whether the edited
// document still equals what parsing its own text would give, without writing and parsing that
// text.
class ProfileChanges
{
public:
    void attributeSet(const pugi::xml_attribute &attribute) { m_attributes.push_back(attribute); }
    // Also records the node's parent as changed.
    void subtreeInserted(const pugi::xml_node &node);
    void childrenChanged(const pugi::xml_node &parent) { m_parents.push_back(parent); }

    const std::vector<pugi::xml_attribute> &attributes() const { return m_attributes; }
    const std::vector<pugi::xml_node> &insertedSubtrees() const { return m_subtrees; }
    const std::vector<pugi::xml_node> &changedParents() const { return m_parents; }

private:
    std::vector<pugi::xml_attribute> m_attributes;
    std::vector<pugi::xml_node> m_subtrees;
    std::vector<pugi::xml_node> m_parents;
};
