#pragma once

#include <pugixml.hpp>

class ProfileChanges;

// Whether a parsed profile survives being written out and read back unchanged: every name reads
// back as the same name, every text as the same text (no "\r" that reading turns into "\n", no
// whitespace-only text that reading drops, no neighbouring texts that reading joins), every
// string as the same UTF-8. The answers are cautious: false only means "not known to survive".
namespace ProfileRoundTrip {

// A name that pugixml reads back whole: a start character of [A-Za-z_:] or a non-ASCII byte,
// then [A-Za-z0-9_:.-] or non-ASCII bytes, all valid UTF-8.
bool isName(const char *name);

bool survives(const pugi::xml_document &document);

// The parts an edit touched, on a document that survived before the edit.
bool survives(const ProfileChanges &changes);

} // namespace ProfileRoundTrip
