#pragma once

#include <QString>

#include <pugixml.hpp>

// How a profile's text is read from disk, parsed and written back into text: the one place that
// fixes the parse options and the serialisation, so every holder of profiles reads them alike.
namespace ProfileText {

// Reads the whole file as UTF-8 text (line ends become "\n"). False when it cannot be opened.
bool readFile(const QString &path, QString *text);

// Parses with the default options (comments, declarations and whitespace-only text dropped).
// A document nested deeper than XmlDepth::limit counts as not well-formed.
bool parse(const QString &text, pugi::xml_document *document);

// The document saved with one tab per level and pugixml's declaration, read back as UTF-8.
QString serialize(const pugi::xml_document &document);
// The text a copy of a profile gets: its text as it stands (a copy keeps the file's layout),
// unless that holds characters XML 1.0 forbids; then the document written anew without them.
QString copyText(const QString &text, const pugi::xml_document &document);

} // namespace ProfileText
