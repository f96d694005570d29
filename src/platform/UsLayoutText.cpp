/*
 * Maps a character to a HID usage by ranges: letters from 0x04, digits from 0x1E with 0 at 0x27,
 * then newline and tab, then the shifted digit symbols, then the punctuation tables. shift is
 * cleared first, and on a false return *usage is left unchanged.
 */
#include "platform/UsLayoutText.h"

namespace {

// Punctuation in the order of the usages 0x2C-0x38; the second row holds the shifted forms.
const char kPlain[] = " -=[]\\\0;'`,./";
// kPlain and kShifted pair by index. The \0 entry at index 6 leaves usage 0x32 unmatched, and
// space appears in both rows, so it needs no Shift.
const char kShifted[] = " _+{}|\0:\"~<>?";
const quint8 kFirstPunctuationUsage = 0x2C;
const char kShiftedDigits[] = "!@#$%^&*()";

} // namespace

namespace UsLayoutText {

bool keyFor(QChar character, quint8 *usage, bool *shift)
{
    const ushort c = character.unicode();
    *shift = false;
    if (c >= 'a' && c <= 'z') {
        *usage = quint8(0x04 + (c - 'a'));
        return true;
    }
    if (c >= 'A' && c <= 'Z') {
        *usage = quint8(0x04 + (c - 'A'));
        *shift = true;
        return true;
    }
    if (c >= '1' && c <= '9') {
        *usage = quint8(0x1E + (c - '1'));
        return true;
    }
    if (c == '0') {
        *usage = 0x27;
        return true;
    }
    if (c == '\n' || c == '\r') {
        *usage = 0x28;
        return true;
    }
    if (c == '\t') {
        *usage = 0x2B;
        return true;
    }
    if (c == 0 || c > 0x7F)
        return false;
    for (int i = 0; i < 10; ++i) {
        // Example: '!' (i 0) gives 0x1E with Shift, and ')' (i 9) gives 0x27, the key of 0.
        if (kShiftedDigits[i] == c) {
            *usage = quint8(i == 9 ? 0x27 : 0x1E + i);
            *shift = true;
            return true;
        }
    }
    for (int i = 0; i < int(sizeof(kPlain)) - 1; ++i) {
        if (kPlain[i] != '\0' && (kPlain[i] == c || kShifted[i] == c)) {
            *usage = quint8(kFirstPunctuationUsage + i);
            *shift = kShifted[i] == c && kPlain[i] != c;
            return true;
        }
    }
    return false;
}

} // namespace UsLayoutText
