#include "support/InputTestDevices.h"

#include <cstdlib>
#include <stdexcept>

#include "render/GraphicsSystem.h"

// Last: Xlib defines names the game uses.
#include <X11/Xlib.h>

namespace
{
// Sends one event to the game's window; once the server has handled the
// request the event waits for the game's devices.
template <class Fill>
void SendToWindow(Fill fill)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        throw std::runtime_error("no X display");
    const Window window = static_cast<Window>(GraphicsSystem::Get()->GetWindowHandle());
    fill(display, window);
    XSync(display, False);
    XCloseDisplay(display);
}

void SendKeyEvent(Display* display, Window window, KeySymbol symbol, bool down, bool shifted = false)
{
    XEvent event{};
    event.xkey.type = down ? KeyPress : KeyRelease;
    event.xkey.display = display;
    event.xkey.window = window;
    event.xkey.root = DefaultRootWindow(display);
    event.xkey.same_screen = True;
    event.xkey.keycode = XKeysymToKeycode(display, symbol);
    event.xkey.state = shifted ? ShiftMask : 0;
    XSendEvent(display, window, True, down ? KeyPressMask : KeyReleaseMask, &event);
}
}

void SendKey(KeySymbol symbol, bool down)
{
    SendToWindow([&](Display* display, Window window) { SendKeyEvent(display, window, symbol, down); });
}

void TapKey(KeySymbol symbol, bool shifted)
{
    SendToWindow([&](Display* display, Window window) {
        SendKeyEvent(display, window, symbol, true, shifted);
        SendKeyEvent(display, window, symbol, false, shifted);
    });
}

void SendClick(int x, int y)
{
    SendToWindow([&](Display* display, Window window) {
        for (const bool down : {true, false})
        {
            XEvent event{};
            event.xbutton.type = down ? ButtonPress : ButtonRelease;
            event.xbutton.display = display;
            event.xbutton.window = window;
            event.xbutton.root = DefaultRootWindow(display);
            event.xbutton.same_screen = True;
            event.xbutton.button = 1;
            event.xbutton.x = x;
            event.xbutton.y = y;
            XSendEvent(display, window, True, down ? ButtonPressMask : ButtonReleaseMask, &event);
        }
    });
}

void SendMouseMove(int x, int y, int dx, int dy)
{
    SendToWindow([&](Display* display, Window window) {
        for (const auto& to : {std::make_pair(x, y), std::make_pair(x + dx, y + dy)})
        {
            XEvent event{};
            event.xmotion.type = MotionNotify;
            event.xmotion.display = display;
            event.xmotion.window = window;
            event.xmotion.root = DefaultRootWindow(display);
            event.xmotion.same_screen = True;
            event.xmotion.x = to.first;
            event.xmotion.y = to.second;
            XSendEvent(display, window, True, PointerMotionMask, &event);
        }
    });
}

void SendWheel(int notches)
{
    SendToWindow([&](Display* display, Window window) {
        // X reports the wheel as buttons 4 (up) and 5 (down), a press and a
        // release per notch.
        const unsigned button = notches > 0 ? 4 : 5;
        for (int i = 0; i < std::abs(notches); ++i)
            for (const bool down : {true, false})
            {
                XEvent event{};
                event.xbutton.type = down ? ButtonPress : ButtonRelease;
                event.xbutton.display = display;
                event.xbutton.window = window;
                event.xbutton.root = DefaultRootWindow(display);
                event.xbutton.same_screen = True;
                event.xbutton.button = button;
                event.xbutton.x = 100;
                event.xbutton.y = 100;
                XSendEvent(display, window, True, down ? ButtonPressMask : ButtonReleaseMask, &event);
            }
    });
}

void PutGameWindowInCorner(int side)
{
    SendToWindow([&](Display* display, Window window) {
        const int screen = DefaultScreen(display);
        XMoveResizeWindow(display, window, DisplayWidth(display, screen) - side, DisplayHeight(display, screen) - side,
                          static_cast<unsigned>(side), static_cast<unsigned>(side));
    });
}

void FocusGameWindow(bool focused)
{
    SendToWindow([&](Display* display, Window window) {
        XSetInputFocus(display, focused ? window : None, RevertToPointerRoot, CurrentTime);
    });
}

void PutPointerAt(int x, int y)
{
    SendToWindow([&](Display* display, Window window) { XWarpPointer(display, None, window, 0, 0, 0, 0, x, y); });
}

void MovePointerBy(int dx, int dy)
{
    SendToWindow([&](Display* display, Window) { XWarpPointer(display, None, None, 0, 0, 0, 0, dx, dy); });
}

void PointerInWindow(int& x, int& y)
{
    SendToWindow([&](Display* display, Window window) {
        Window root = 0;
        Window child = 0;
        int rootX = 0;
        int rootY = 0;
        unsigned int mask = 0;
        XQueryPointer(display, window, &root, &child, &rootX, &rootY, &x, &y, &mask);
    });
}
