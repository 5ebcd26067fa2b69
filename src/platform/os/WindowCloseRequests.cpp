/*
 * Turns the window manager's close messages into a flag to poll. Watch must succeed first, as it
 * stores the connection, window and atom that TakeRequest needs.
 */
#include "platform/os/WindowCloseRequests.h"

#include <X11/Xlib.h>

namespace os
{
bool WindowCloseRequests::Watch(void* display, unsigned long window)
{
    if (!display || !window)
        return false;
    m_display = display;
    m_window = window;
    Display* x = static_cast<Display*>(display);
    Atom deleteAtom = XInternAtom(x, "WM_DELETE_WINDOW", False);
    m_deleteAtom = deleteAtom;
    XSetWMProtocols(x, window, &deleteAtom, 1);
    XFlush(x);
    return true;
}

bool WindowCloseRequests::TakeRequest()
{
    if (!m_display)
        return false;
    Display* x = static_cast<Display*>(m_display);
    bool requested = false;
    XEvent event;
    // Takes the waiting client messages without blocking, so several requests give a single true.
    while (XCheckTypedWindowEvent(x, m_window, ClientMessage, &event))
    {
        if (event.xclient.format == 32 && static_cast<unsigned long>(event.xclient.data.l[0]) == m_deleteAtom)
            requested = true;
    }
    return requested;
}
}
