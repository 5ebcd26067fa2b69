/*
 * Asks the X server for the default screen's size in pixels over a short-lived connection; on
 * failure both outputs stay untouched.
 */
#include "platform/os/DesktopSize.h"

#include <X11/Xlib.h>

namespace os
{
bool GetDesktopSize(int& width, int& height)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const int screen = DefaultScreen(display);
    width = DisplayWidth(display, screen);
    height = DisplayHeight(display, screen);
    XCloseDisplay(display);
    return true;
}
}
