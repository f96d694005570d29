#include "platform/KeyboardLayout_Fake.h"

bool FakeKeyboardLayout::activateUsEnglish(QString *why)
{
    if (fail) {
        if (why)
            *why = QStringLiteral("switching layouts was made to fail");
        return false;
    }
    ++activations;
    return true;
}
