/*
 * Builds a key map from configuration XML text. Each child element of the root becomes one
 * binding, and that element's own element children become its tasks, in order. The text is
 * re-encoded as UTF-8 because pugixml parses from a byte buffer.
 */
#include "device/ConfigurationXml.h"

#include <pugixml.hpp>

namespace {

QString attribute(const pugi::xml_node &node, const char *name)
{
    return QString::fromUtf8(node.attribute(name).value());
}

} // namespace

namespace ConfigurationXml {

KeyMap parse(const QString &text)
{
    KeyMap map;
    pugi::xml_document document;
    const QByteArray bytes = text.toUtf8();
    if (!document.load_buffer(bytes.constData(), size_t(bytes.size())))
        return map;
    for (const pugi::xml_node &element : document.document_element().children()) {
        // Comments, text and other non-element nodes under the root are skipped rather than read
        // as bindings.
        if (element.type() != pugi::node_element)
            continue;
        MacroBinding binding;
        binding.playType = attribute(element, "playType").toInt();
        binding.playCount = attribute(element, "playCount").toInt();
        for (const pugi::xml_node &task : element.children()) {
            if (task.type() == pugi::node_element)
                binding.tasks.append({attribute(task, "task"), attribute(task, "value")});
        }
        // Missing or non-numeric flag and scanCode give 0. The code is built with the same
        // KeyCodes::make that the capture filter applies to strokes, so both sides agree; insert
        // replaces any earlier binding with that code.
        const quint32 code = KeyCodes::make(attribute(element, "flag").toUShort(), attribute(element, "scanCode").toUShort());
        map.insert(code, binding);
    }
    return map;
}

} // namespace ConfigurationXml
