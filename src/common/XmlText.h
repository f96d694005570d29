#pragma once

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

// The one way XML becomes text in this program: pugixml's own serialisation (declaration,
// one tab per level unless a caller asks otherwise), and CR LF line ends on disk.
namespace XmlText {

// What pugixml's save prints for the node, as UTF-8 bytes with LF line ends, without the
// characters XML 1.0 forbids (XmlChars): what is written is always XML that other tools read.
QByteArray serialize(const pugi::xml_node &node, const char *indent = "\t",
                     unsigned flags = pugi::format_indent,
                     pugi::xml_encoding encoding = pugi::encoding_auto);

// Every line end becomes CR LF; a CR LF already there is kept as it is (never doubled).
QByteArray withCrLf(const QByteArray &text);

// Writes text as UTF-8 with CR LF line ends through the atomic file writer.
bool writeTextFile(const QString &path, const QString &text, QString *error = nullptr);

} // namespace XmlText
