#pragma once

namespace os
{
// The player's close button on an X11 window: the window manager sends the
// window a WM_DELETE_WINDOW message when the window lists that protocol.
class WindowCloseRequests
{
public:
    // Lists the protocol on the window (display and window as the render
    // engine reports them); false when either is missing.
    bool Watch(void* display, unsigned long window);
    // True once for every close request received since the last call.
    bool TakeRequest();

private:
    void* m_display = nullptr;
    unsigned long m_window = 0;
    unsigned long m_deleteAtom = 0;
};
}
