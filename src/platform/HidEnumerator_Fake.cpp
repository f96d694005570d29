/*
 * Returns the fixed path list, or fails without touching the output when told the list does not
 * open.
 */
#include "platform/HidEnumerator_Fake.h"

FakeHidEnumerator::FakeHidEnumerator(const QStringList &paths, bool opens) : m_paths(paths), m_opens(opens) {}

bool FakeHidEnumerator::listInterfaces(QStringList *paths)
{
    if (!m_opens)
        return false;
    *paths = m_paths;
    return true;
}
