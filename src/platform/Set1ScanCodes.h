#pragma once

#include <QtGlobal>

// Linux evdev key codes as PC scan code set 1 make codes: the code and whether the key sends
// the E0 prefix. Codes 1-88 are the same in both; the rest come from our own table.
namespace Set1ScanCodes {

struct Code {
    quint16 makeCode = 0;
    bool e0 = false;
};

// False when the key has no single set-1 make code (Pause sends an E1 sequence, most
// multimedia keys of newer keyboards have none).
bool fromEvdev(int evdevCode, Code *code);

// The evdev codes the table knows, in ascending order (for tests and tools).
QVector<int> knownEvdevCodes();

} // namespace Set1ScanCodes
