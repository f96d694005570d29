#pragma once

#include <QString>

#include <pugixml.hpp>

#include <memory>
#include <vector>

// One XPath selection of a profile command: the profile, the expression and, once evaluated,
// the matching nodes in document order (only the first when `firstOnly`).
struct ProfileSelection {
    QString path;
    std::shared_ptr<pugi::xml_document> document;
    QString xpath;
    bool firstOnly = false;
    std::vector<pugi::xml_node> nodes;

    // The first match, or an empty node.
    pugi::xml_node first() const { return nodes.empty() ? pugi::xml_node() : nodes.front(); }
};

using ProfileSelections = std::vector<ProfileSelection>;
