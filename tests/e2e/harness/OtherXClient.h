#pragma once

#include <cstdint>

struct xcb_connection_t;

// Another X client holding one key combination (a keysym and X modifier mask) for as long as it
// lives, as a program that took a shortcut first would.
class OtherXClient
{
public:
    OtherXClient(uint32_t keysym, uint16_t modifiers);
    ~OtherXClient();
    OtherXClient(const OtherXClient &) = delete;
    OtherXClient &operator=(const OtherXClient &) = delete;
    bool holding() const { return m_holding; }

private:
    xcb_connection_t *m_connection;
    bool m_holding = false;
};
