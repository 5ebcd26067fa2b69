#pragma once
#include <OISKeyboard.h>
#include <OISMouse.h>

#include <memory>
#include <string>

namespace x11
{
class WindowDevices;

// The window's keyboard, fed by WindowDevices.
class WindowKeyboard : public OIS::Keyboard
{
public:
    explicit WindowKeyboard(WindowDevices& devices);

    bool isKeyDown(OIS::KeyCode key) const override;
    const std::string& getAsString(OIS::KeyCode key) override;
    void copyKeyStates(char keys[256]) const override;
    void setBuffered(bool buffered) override { mBuffered = buffered; }
    // Reads the events of both devices (see WindowDevices::Capture).
    void capture() override;
    OIS::Interface* queryInterface(OIS::Interface::IType) override { return nullptr; }
    void _initialize() override {}

    // Before a frame's events: a key pressed and let go within the last
    // frame is let go now.
    void StartFrame();
    void Press(OIS::KeyCode key, unsigned int text);
    void Release(OIS::KeyCode key);

private:
    // Clears the modifier that key held, unless the other key of its pair
    // still holds it.
    void DropModifierOf(OIS::KeyCode key);

    WindowDevices& m_devices;
    unsigned char m_down[256] = {};
    // Keys pressed during this frame's events, and of those the ones let go
    // again: a tap shorter than a frame still reads as held for that frame
    // (on a slow machine a frame may last longer than a quick tap).
    unsigned char m_pressedThisFrame[256] = {};
    unsigned char m_releaseAtNextFrame[256] = {};
    std::string m_name;
};

// The window's pointer, fed by WindowDevices. Its state holds the frame's
// motion so far (relative) and the pointer's place in the window, kept
// within the mouse area (absolute).
class WindowMouse : public OIS::Mouse
{
public:
    explicit WindowMouse(WindowDevices& devices);

    void setBuffered(bool buffered) override { mBuffered = buffered; }
    // Reads the events of both devices (see WindowDevices::Capture).
    void capture() override;
    OIS::Interface* queryInterface(OIS::Interface::IType) override { return nullptr; }
    void _initialize() override {}

    void StartFrame();
    void MoveTo(int x, int y);
    void Wheel(int notches);
    void Button(OIS::MouseButtonID button, bool down);
    // Tells the listener the frame's motion, once, if there was any.
    void EndFrame();
    // Where the pointer was last seen, in window pixels: the next move
    // counts from there.
    void Place(int x, int y);
    int LastX() const { return m_lastX; }
    int LastY() const { return m_lastY; }

private:
    WindowDevices& m_devices;
    int m_lastX = 0;
    int m_lastY = 0;
    bool m_moved = false;
};

// The keyboard and the mouse of one X11 window, read through one connection
// of their own to the X server. The server sends a connection its events in
// the order they happened, so a key typed right after a click reaches the
// listeners after that click, however many of them wait for the frame.
class WindowDevices
{
public:
    // Opens the connection and asks for the window's key and pointer events;
    // hideCursor puts an empty cursor on the window (the game draws its own).
    // Throws std::runtime_error without a display or when another client
    // holds the window's button presses.
    WindowDevices(unsigned long window, bool hideCursor);
    ~WindowDevices();
    WindowDevices(const WindowDevices&) = delete;
    WindowDevices& operator=(const WindowDevices&) = delete;

    WindowKeyboard* GetKeyboard() { return m_keyboard.get(); }
    WindowMouse* GetMouse() { return m_mouse.get(); }

    // Hands every event waiting to its device's listener, in the order the
    // server sent them; then the mouse tells the frame's motion. A key's
    // automatic repeat (a release and a press at the same moment) is no
    // event: the key stays held.
    void Capture();

    // Mouse flight and looking around read only the pointer's motion, which
    // would stop at the window's or the screen's edge. While kept, the
    // pointer goes back to the window's middle at the end of a frame in which
    // it strayed more than a quarter of the window from there, or left the
    // window (its moves out there count up to where it is); the jump is no
    // motion. The pointer is left alone while the game shows its cursor, and
    // while another window holds the keyboard: the player can always leave
    // for it. The pointer is never grabbed or confined.
    void KeepPointerInside(bool keep) { m_keepPointer = keep; }

private:
    void Handle(void* event);
    void Motion(int x, int y, unsigned long serial);
    // At the end of a frame, while the pointer is kept: counts its moves
    // beyond the window's edge and brings it back to the middle.
    void KeepPointer();
    void WarpToMiddle();
    // Whether the window's keys reach this window: the pointer being in it
    // or not (the keys may follow the pointer).
    bool HasFocus(bool pointerInside) const;

    void* m_display = nullptr;
    unsigned long m_window = 0;
    int m_width = 0;
    int m_height = 0;
    unsigned long m_cursor = 0;
    bool m_keepPointer = false;
    // A jump to the middle the server may not have made yet: the pointer's
    // events with a serial before it still count from where it was, the
    // first from it on is the jump itself.
    bool m_warping = false;
    unsigned long m_warpSerial = 0;
    std::unique_ptr<WindowKeyboard> m_keyboard;
    std::unique_ptr<WindowMouse> m_mouse;
};
}
