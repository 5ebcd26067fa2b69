#pragma once
// Input devices for tests on the real input library: a test joystick made
// through the library's own device factory that feeds buttons, axes and the
// hat through the same listener paths a pad does (no pad is attached in CI),
// and key and mouse events sent to the game's window as the X server sends
// them (under Xvfb), which the real keyboard and mouse read.
#include <OISFactoryCreator.h>
#include <OISJoyStick.h>
#include <OISMouse.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

// A mouse whose motion of the frame the test sets, handed straight to a
// controller.
class TestMouse : public OIS::Mouse
{
public:
    TestMouse() : OIS::Mouse("Test mouse", false, 0, nullptr) {}
    void setBuffered(bool) override {}
    void capture() override {}
    OIS::Interface* queryInterface(OIS::Interface::IType) override { return nullptr; }
    void _initialize() override {}

    void Move(int x, int y)
    {
        mState.X.rel = x;
        mState.Y.rel = y;
    }
    // The wheel's turn this frame, 120 a notch.
    void Wheel(int z) { mState.Z.rel = z; }
};

// A pad whose changes are delivered, like a real one's, when it is captured.
class TestJoyStick : public OIS::JoyStick
{
public:
    TestJoyStick(OIS::InputManager* creator, const std::string& vendor, int axes, int sliders, int buttons)
        : OIS::JoyStick(vendor, true, 0, creator)
    {
        mState.mAxes.resize(axes);
        mState.mButtons.resize(buttons, false);
        mSliders = sliders;
        mPOVs = 1;
    }

    void setBuffered(bool) override {}
    OIS::Interface* queryInterface(OIS::Interface::IType) override { return nullptr; }
    void _initialize() override {}

    void Button(int index, bool down) { m_changes.push_back({Change::Button, index, down ? 1 : 0}); }
    void Axis(int index, int value) { m_changes.push_back({Change::Axis, index, value}); }
    void Pov(int direction) { m_changes.push_back({Change::Pov, 0, direction}); }

    void capture() override
    {
        for (const Change& c : m_changes)
        {
            switch (c.kind)
            {
            case Change::Button:
                mState.mButtons[c.index] = c.value != 0;
                if (mListener)
                {
                    if (c.value)
                        mListener->buttonPressed(OIS::JoyStickEvent(this, mState), c.index);
                    else
                        mListener->buttonReleased(OIS::JoyStickEvent(this, mState), c.index);
                }
                break;
            case Change::Axis:
                mState.mAxes[c.index].abs = c.value;
                if (mListener)
                    mListener->axisMoved(OIS::JoyStickEvent(this, mState), c.index);
                break;
            case Change::Pov:
                mState.mPOV[0].direction = c.value;
                if (mListener)
                    mListener->povMoved(OIS::JoyStickEvent(this, mState), 0);
                break;
            }
        }
        m_changes.clear();
    }

private:
    struct Change
    {
        enum Kind
        {
            Button,
            Axis,
            Pov
        } kind;
        int index;
        int value;
    };
    std::vector<Change> m_changes;
};

// Offers one test joystick to the input manager.
class TestJoyStickFactory : public OIS::FactoryCreator
{
public:
    TestJoyStickFactory(std::string vendor, int axes, int sliders, int buttons)
        : m_vendor(std::move(vendor)), m_axes(axes), m_sliders(sliders), m_buttons(buttons)
    {
    }

    OIS::DeviceList freeDeviceList() override
    {
        OIS::DeviceList list;
        if (!m_made)
            list.insert({OIS::OISJoyStick, m_vendor});
        return list;
    }
    int totalDevices(OIS::Type type) override { return type == OIS::OISJoyStick ? 1 : 0; }
    int freeDevices(OIS::Type type) override { return type == OIS::OISJoyStick && !m_made ? 1 : 0; }
    bool vendorExist(OIS::Type type, const std::string& vendor) override
    {
        return type == OIS::OISJoyStick && vendor == m_vendor;
    }
    OIS::Object* createObject(OIS::InputManager* creator, OIS::Type, bool, const std::string&) override
    {
        m_made = new TestJoyStick(creator, m_vendor, m_axes, m_sliders, m_buttons);
        return m_made;
    }
    void destroyObject(OIS::Object* object) override
    {
        delete object;
        m_made = nullptr;
    }

    TestJoyStick* Made() const { return m_made; }

private:
    std::string m_vendor;
    int m_axes;
    int m_sliders;
    int m_buttons;
    TestJoyStick* m_made = nullptr;
};

// X key symbols (XK_w ...) name the keys.
using KeySymbol = unsigned long;

// Presses and releases a key on the game's window (with Shift held when
// shifted: the state the server reports with the key).
void TapKey(KeySymbol symbol, bool shifted = false);
// Presses or releases a key and leaves it so: the keyboard holds it down.
void SendKey(KeySymbol symbol, bool down);
// Moves the pointer across the game's window by (dx, dy) from (x, y).
void SendMouseMove(int x, int y, int dx, int dy);
// Presses and releases the left button at (x, y) of the game's window.
void SendClick(int x, int y);
// Presses or releases the left button at (x, y) and leaves it so.
void SendButton(int x, int y, bool down);
// Moves the mouse by (dx, dy) with one motion event, from where the last
// motion event sent left it (the X server's pointer before the first): the
// game counts the motion from the last event it read.
void SendPointerMotion(int dx, int dy);
// Drags with the left button from where the mouse stands (see
// SendPointerMotion) by (dx, dy): the press, each of the steps of the way
// and the release at its end are read by the game's devices in frames of
// their own (frame runs one), as a hand's are.
void SendDrag(int dx, int dy, int steps, const std::function<void()>& frame);
// Turns the mouse wheel by notches on the game's window (up when positive).
void SendWheel(int notches);

// The X server's own pointer, shared by every window of the display (the
// events above are made up; these move the pointer itself).

// Makes the game's window a square of side pixels in the screen's bottom
// right corner.
void PutGameWindowInCorner(int side);
// Gives the game's window a size of width by height pixels where it stands.
void ResizeGameWindow(int width, int height);
// Gives the keyboard to the game's window, or to no window at all.
void FocusGameWindow(bool focused);
// Jumps the pointer to (x, y) of the game's window.
void PutPointerAt(int x, int y);
// Moves the pointer by (dx, dy) as a mouse does: the server stops it at the
// screen's edge and tells its motion to the window it is in.
void MovePointerBy(int dx, int dy);
// Where the pointer is, in the game's window's pixels.
void PointerInWindow(int& x, int& y);
