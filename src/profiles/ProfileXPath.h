#pragma once

#include <QString>

#include <pugixml.hpp>

#include <vector>

// XPath selection for the profile commands. An expression that does not compile, or that gives a
// number, text or boolean instead of nodes, is reported as false: nothing is thrown to callers.
// Matches that are attributes are left out.
namespace ProfileXPath {

// Every matching node, in document order.
bool selectAll(const pugi::xml_node &root, const QString &xpath, std::vector<pugi::xml_node> *nodes);

// The first matching node in document order; an empty node when nothing (or an attribute) matches.
bool selectFirst(const pugi::xml_node &root, const QString &xpath, pugi::xml_node *node);

} // namespace ProfileXPath
