#pragma once

#include "platform/HidEnumerator.h"

// A fixed list of interface paths for tests; can also pretend the list cannot be opened.
class FakeHidEnumerator : public HidEnumerator
{
public:
    explicit FakeHidEnumerator(const QStringList &paths, bool opens = true);

    bool listInterfaces(QStringList *paths) override;

private:
    QStringList m_paths;
    bool m_opens;
};
