/*
 * Opens its own X connection and grabs one key combination on the root window. Whether the grab
 * succeeded is kept for holding(). Disconnecting in the destructor ends the connection, and with
 * it the server releases the grab.
 */
#include "OtherXClient.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>

OtherXClient::OtherXClient(uint32_t keysym, uint16_t modifiers) : m_connection(xcb_connect(nullptr, nullptr))
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(m_connection);
    xcb_keycode_t *codes = xcb_key_symbols_get_keycode(symbols, keysym);
    // A checked request returns an X error, such as another client already holding the
    // combination, as a non-null error.
    const xcb_void_cookie_t cookie = xcb_grab_key_checked(m_connection, 1, root, modifiers, codes ? codes[0] : 0,
                                                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    xcb_generic_error_t *error = xcb_request_check(m_connection, cookie);
    m_holding = error == nullptr;
    std::free(error);
    std::free(codes);
    xcb_key_symbols_free(symbols);
}

OtherXClient::~OtherXClient()
{
    xcb_disconnect(m_connection);
}
