#pragma once

#include "device/MacroBinding.h"

// A device view's xml/configuration.xml: under the root element, each element is one binding
// with the attributes flag, scanCode, playType and playCount (decimal), and each of its
// elements one task with the attributes task and value, in document order. A later binding of
// the same key code replaces the earlier; numbers that do not parse count as 0.
namespace ConfigurationXml {

// An empty map for text that does not parse.
KeyMap parse(const QString &text);

} // namespace ConfigurationXml
