#pragma once

#include <QString>

#include <pugixml.hpp>

#include <string>

// The characters XML 1.0 allows: tab, line feed, carriage return, U+0020-U+D7FF, U+E000-U+FFFD
// and U+10000-U+10FFFF. Others (U+0001, U+FFFE, U+FFFF, ...) make files that XML tools reject,
// even when written as references like "&#1;", so they are never written: they are dropped.
namespace XmlChars {

// Whether UTF-8 text holds only allowed characters (and is valid UTF-8).
bool allowed(const char *utf8);
// The text without the characters XML 1.0 forbids (and without bytes that are not UTF-8).
std::string stripped(const char *utf8);
QString stripped(const QString &text);
// The same for an element's or attribute's name, which then still starts as a name must.
std::string strippedName(const char *utf8);

// Whether every name and value in the tree below (and including) `root` is allowed.
bool treeAllowed(const pugi::xml_node &root);
// Drops the forbidden characters from every name and value in the tree; an attribute whose name
// becomes that of another on its element is dropped.
void stripTree(pugi::xml_node root);

} // namespace XmlChars
