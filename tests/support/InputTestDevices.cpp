/*
 * Feeds the game's window with keyboard and mouse input over Xlib, in two ways. Made-up events are
 * sent straight to the window and leave the server's pointer where it is, while warps, focus and
 * size changes ask the server to change its real state. Both go through SendToWindow, which needs
 * the game's window to exist. The place of the last sent motion is kept in g_sentPointer, from
 * which relative moves and drags start; a warp makes it unknown, and the next relative move asks
 * the server again.
 */
#include "support/InputTestDevices.h"

#include <algorithm>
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
    // Each call opens a connection of its own, apart from the game's, to the display named by the
    // environment.
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        throw std::runtime_error("no X display");
    const Window window = static_cast<Window>(GraphicsSystem::Get()->GetWindowHandle());
    fill(display, window);
    // Waits until the server has handled the requests, so a frame run after the call can find the
    // events. False keeps events queued on this connection.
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
    // Events carry a key code, not a symbol. XK_a and XK_A normally share one key, so Shift has to
    // be told through the state below.
    event.xkey.keycode = XKeysymToKeycode(display, symbol);
    event.xkey.state = shifted ? ShiftMask : 0;
    // The mask picks the clients that asked for such events on the window; True lets the event
    // pass to a parent window if none did.
    XSendEvent(display, window, True, down ? KeyPressMask : KeyReleaseMask, &event);
}
}

void SendKey(KeySymbol symbol, bool down)
{
    SendToWindow([&](Display* display, Window window) { SendKeyEvent(display, window, symbol, down); });
}

void TapKey(KeySymbol symbol, bool shifted)
{
    // Both events are queued before this returns, so one capture can read the whole tap. SendKey
    // is for a key that stays down over several frames.
    SendToWindow([&](Display* display, Window window) {
        SendKeyEvent(display, window, symbol, true, shifted);
        SendKeyEvent(display, window, symbol, false, shifted);
    });
}

namespace
{
void SendLeftButtonEvent(Display* display, Window window, int x, int y, bool down)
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
    // The button's state as the server reports it with the event: held
    // once pressed, up to the release.
    event.xbutton.state = down ? 0 : Button1Mask;
    XSendEvent(display, window, True, down ? ButtonPressMask : ButtonReleaseMask, &event);
}

void SendMotionEvent(Display* display, Window window, int x, int y, bool held)
{
    XEvent event{};
    event.xmotion.type = MotionNotify;
    event.xmotion.display = display;
    event.xmotion.window = window;
    event.xmotion.root = DefaultRootWindow(display);
    event.xmotion.same_screen = True;
    event.xmotion.x = x;
    event.xmotion.y = y;
    event.xmotion.state = held ? Button1Mask : 0;
    // While the button is held, a client that asked only for motion with button 1 gets the event
    // too.
    XSendEvent(display, window, True, held ? (PointerMotionMask | Button1MotionMask) : PointerMotionMask, &event);
}

// Where the last motion event this process sent put the pointer, in the
// window's pixels: the game counts a motion from the last event it read.
// Unknown before the first one.
struct SentPointer
{
    bool known = false;
    int x = 0;
    int y = 0;
};
// Sent motions set this and warps make it unknown; clicks and wheel turns leave it as it is.
SentPointer g_sentPointer;

void NoteSentPointer(int x, int y)
{
    g_sentPointer = {true, x, y};
}

// Where the pointer stands for the game: the last place sent, else the X
// server's own pointer.
void SentPointerOrServers(int& x, int& y)
{
    // The server is asked only while no place is known; its answer is then kept as the start for
    // later motions.
    if (!g_sentPointer.known)
    {
        PointerInWindow(x, y);
        NoteSentPointer(x, y);
    }
    x = g_sentPointer.x;
    y = g_sentPointer.y;
}
}

// Carries its own place and does not touch g_sentPointer, so the next relative motion still starts
// from the last motion sent.
void SendClick(int x, int y)
{
    SendToWindow([&](Display* display, Window window) {
        for (const bool down : {true, false})
            SendLeftButtonEvent(display, window, x, y, down);
    });
}

void SendButton(int x, int y, bool down)
{
    SendToWindow([&](Display* display, Window window) { SendLeftButtonEvent(display, window, x, y, down); });
}

void SendPointerMotion(int dx, int dy)
{
    int x = 0;
    int y = 0;
    SentPointerOrServers(x, y);
    // X motion events hold places, not distances: from (100, 80), a move by (5, -3) is sent as
    // (105, 77).
    SendToWindow([&](Display* display, Window window) { SendMotionEvent(display, window, x + dx, y + dy, false); });
    NoteSentPointer(x + dx, y + dy);
}

void SendDrag(int dx, int dy, int steps, const std::function<void()>& frame)
{
    // At least one step, which also keeps the divisions below from dividing by zero.
    steps = std::max(1, steps);
    int x = 0;
    int y = 0;
    SentPointerOrServers(x, y);
    SendButton(x, y, true);
    frame();
    for (int step = 1; step <= steps; ++step)
    {
        // Multiplying before dividing makes the last step land exactly on the end: 10 pixels in 3
        // steps go to 3, 6 and 10, where dividing first would stop at 9.
        const int toX = x + dx * step / steps;
        const int toY = y + dy * step / steps;
        SendToWindow([&](Display* display, Window window) { SendMotionEvent(display, window, toX, toY, true); });
        NoteSentPointer(toX, toY);
        frame();
    }
    // The release gets a frame of its own, so a drag of 3 steps calls frame 5 times.
    SendButton(x + dx, y + dy, false);
    frame();
}

void SendMouseMove(int x, int y, int dx, int dy)
{
    // The first motion sets the starting place, so that the second counts as exactly (dx, dy)
    // wherever the pointer was before.
    SendToWindow([&](Display* display, Window window) {
        for (const auto& to : {std::make_pair(x, y), std::make_pair(x + dx, y + dy)})
            SendMotionEvent(display, window, to.first, to.second, false);
    });
    NoteSentPointer(x + dx, y + dy);
}

void SendWheel(int notches)
{
    SendToWindow([&](Display* display, Window window) {
        // X reports the wheel as buttons 4 (up) and 5 (down), a press and a
        // release per notch.
        const unsigned button = notches > 0 ? 4 : 5;
        // Two events a notch: -2 sends four events of button 5, and 0 sends none.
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
        // On a screen of 1280 by 1024, a side of 200 puts the window's corner at (1080, 824), so
        // its right and bottom edges meet the screen's.
        XMoveResizeWindow(display, window, DisplayWidth(display, screen) - side, DisplayHeight(display, screen) - side,
                          static_cast<unsigned>(side), static_cast<unsigned>(side));
    });
}

void ResizeGameWindow(int width, int height)
{
    SendToWindow([&](Display* display, Window window) {
        // X rejects a width or height of zero, so both must be at least 1.
        XResizeWindow(display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    });
}

void FocusGameWindow(bool focused)
{
    SendToWindow([&](Display* display, Window window) {
        // X accepts the focus only for a window that is viewable. With None, key presses are
        // dropped until a focus is set again.
        XSetInputFocus(display, focused ? window : None, RevertToPointerRoot, CurrentTime);
    });
}

void PutPointerAt(int x, int y)
{
    // With the game's window as destination, x and y count from that window's top left corner.
    SendToWindow([&](Display* display, Window window) { XWarpPointer(display, None, window, 0, 0, 0, 0, x, y); });
    // The server tells the jump as motion from there on.
    g_sentPointer.known = false;
}

void MovePointerBy(int dx, int dy)
{
    // Without a destination window the server moves the pointer relative to where it stands.
    SendToWindow([&](Display* display, Window) { XWarpPointer(display, None, None, 0, 0, 0, 0, dx, dy); });
    // The place is forgotten rather than added up, because the screen's edge can cut the move
    // short: 10 pixels from the edge, a move of 50 does not arrive in full.
    g_sentPointer.known = false;
}

void PointerInWindow(int& x, int& y)
{
    SendToWindow([&](Display* display, Window window) {
        Window root = 0;
        Window child = 0;
        int rootX = 0;
        int rootY = 0;
        unsigned int mask = 0;
        // Xlib fills every output, so the unused ones need variables too. The place can be
        // negative or beyond the window's size when the pointer is outside it.
        XQueryPointer(display, window, &root, &child, &rootX, &rootY, &x, &y, &mask);
    });
}
