#pragma once

#include <QStringList>

#include <pugixml.hpp>

#include <vector>

class ProfileChanges;

// The edits of the profile commands, on nodes of a parsed profile. Each records what it changed.
// An edit that returns false was refused and changed nothing: it would have left a profile that
// no longer reads back (no top-level element, a name that is not a name, nesting deeper than
// XmlDepth::limit) or had nothing to put in place of what it removes.
namespace ProfileEdits {

// Gives each node's existing attribute names[i] the value values[i]; missing names are skipped.
void setAttributes(const std::vector<pugi::xml_node> &nodes, const QStringList &names,
                   const QStringList &values, ProfileChanges *changes);

// Appends to each node a new last child element with the attributes names[i] = values[i].
bool addElements(const std::vector<pugi::xml_node> &nodes, const QString &elementName,
                 const QStringList &names, const QStringList &values, ProfileChanges *changes);

// Empties each node and moves the fragment's top-level nodes into the first one.
bool moveFragmentInto(const std::vector<pugi::xml_node> &nodes, pugi::xml_document *fragment,
                      ProfileChanges *changes);

// Removes each node with its subtree.
bool removeNodes(const std::vector<pugi::xml_node> &nodes, ProfileChanges *changes);

// Puts a copy of source where target is. No target: nothing to do.
bool replaceNode(const pugi::xml_node &target, const pugi::xml_node &source, ProfileChanges *changes);

// Replaces target's children by copies of source's children. No target: nothing to do.
bool replaceChildren(const pugi::xml_node &target, const pugi::xml_node &source,
                     ProfileChanges *changes);

} // namespace ProfileEdits
