#pragma once

#include <pugixml.hpp>

// How deep the XML files the client keeps (profiles, conf.xml) may nest. Writing a file indents
// each line by its depth, so the text of a deeply nested document grows with the square of its size
// (and pugixml frees removed subtrees recursively): a file or an edit that would nest deeper than
// the limit is refused. Real files nest a handful of levels.
namespace XmlDepth {

constexpr int limit = 256;

// Levels from the document down to the node: 0 for the document, 1 for its element.
int depth(const pugi::xml_node &node);

// Levels of the node's subtree below it: 0 for a node without children.
int height(const pugi::xml_node &node);

// Whether `levels` more levels of nodes below the node stay within the limit.
bool fitsBelow(const pugi::xml_node &node, int levels);

} // namespace XmlDepth
