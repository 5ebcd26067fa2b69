#include "platform/input/WindowDevices.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

// Last: Xlib defines names (None, Bool, KeyPress ...) that other headers use.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace x11
{
namespace
{
struct KeyOfSymbol
{
    KeySym symbol;
    OIS::KeyCode key;
};

// The keyboard's keys by the symbol of their first level (the key without
// Shift; the keypad's without Num Lock as well as with it), as the library's
// key codes number them.
const KeyOfSymbol kKeysOfSymbols[] = {
    {XK_Escape, OIS::KC_ESCAPE},
    {XK_1, OIS::KC_1},
    {XK_2, OIS::KC_2},
    {XK_3, OIS::KC_3},
    {XK_4, OIS::KC_4},
    {XK_5, OIS::KC_5},
    {XK_6, OIS::KC_6},
    {XK_7, OIS::KC_7},
    {XK_8, OIS::KC_8},
    {XK_9, OIS::KC_9},
    {XK_0, OIS::KC_0},
    {XK_minus, OIS::KC_MINUS},
    {XK_equal, OIS::KC_EQUALS},
    {XK_BackSpace, OIS::KC_BACK},
    {XK_Tab, OIS::KC_TAB},
    {XK_ISO_Left_Tab, OIS::KC_TAB},
    {XK_q, OIS::KC_Q},
    {XK_w, OIS::KC_W},
    {XK_e, OIS::KC_E},
    {XK_r, OIS::KC_R},
    {XK_t, OIS::KC_T},
    {XK_y, OIS::KC_Y},
    {XK_u, OIS::KC_U},
    {XK_i, OIS::KC_I},
    {XK_o, OIS::KC_O},
    {XK_p, OIS::KC_P},
    {XK_bracketleft, OIS::KC_LBRACKET},
    {XK_bracketright, OIS::KC_RBRACKET},
    {XK_Return, OIS::KC_RETURN},
    {XK_Control_L, OIS::KC_LCONTROL},
    {XK_a, OIS::KC_A},
    {XK_s, OIS::KC_S},
    {XK_d, OIS::KC_D},
    {XK_f, OIS::KC_F},
    {XK_g, OIS::KC_G},
    {XK_h, OIS::KC_H},
    {XK_j, OIS::KC_J},
    {XK_k, OIS::KC_K},
    {XK_l, OIS::KC_L},
    {XK_semicolon, OIS::KC_SEMICOLON},
    {XK_apostrophe, OIS::KC_APOSTROPHE},
    {XK_grave, OIS::KC_GRAVE},
    {XK_Shift_L, OIS::KC_LSHIFT},
    {XK_backslash, OIS::KC_BACKSLASH},
    {XK_z, OIS::KC_Z},
    {XK_x, OIS::KC_X},
    {XK_c, OIS::KC_C},
    {XK_v, OIS::KC_V},
    {XK_b, OIS::KC_B},
    {XK_n, OIS::KC_N},
    {XK_m, OIS::KC_M},
    {XK_comma, OIS::KC_COMMA},
    {XK_period, OIS::KC_PERIOD},
    {XK_slash, OIS::KC_SLASH},
    {XK_Shift_R, OIS::KC_RSHIFT},
    {XK_KP_Multiply, OIS::KC_MULTIPLY},
    {XK_Alt_L, OIS::KC_LMENU},
    {XK_Meta_L, OIS::KC_LMENU},
    {XK_space, OIS::KC_SPACE},
    {XK_Caps_Lock, OIS::KC_CAPITAL},
    {XK_F1, OIS::KC_F1},
    {XK_F2, OIS::KC_F2},
    {XK_F3, OIS::KC_F3},
    {XK_F4, OIS::KC_F4},
    {XK_F5, OIS::KC_F5},
    {XK_F6, OIS::KC_F6},
    {XK_F7, OIS::KC_F7},
    {XK_F8, OIS::KC_F8},
    {XK_F9, OIS::KC_F9},
    {XK_F10, OIS::KC_F10},
    {XK_Num_Lock, OIS::KC_NUMLOCK},
    {XK_Scroll_Lock, OIS::KC_SCROLL},
    {XK_KP_7, OIS::KC_NUMPAD7},
    {XK_KP_Home, OIS::KC_NUMPAD7},
    {XK_KP_8, OIS::KC_NUMPAD8},
    {XK_KP_Up, OIS::KC_NUMPAD8},
    {XK_KP_9, OIS::KC_NUMPAD9},
    {XK_KP_Page_Up, OIS::KC_NUMPAD9},
    {XK_KP_Subtract, OIS::KC_SUBTRACT},
    {XK_KP_4, OIS::KC_NUMPAD4},
    {XK_KP_Left, OIS::KC_NUMPAD4},
    {XK_KP_5, OIS::KC_NUMPAD5},
    {XK_KP_Begin, OIS::KC_NUMPAD5},
    {XK_KP_6, OIS::KC_NUMPAD6},
    {XK_KP_Right, OIS::KC_NUMPAD6},
    {XK_KP_Add, OIS::KC_ADD},
    {XK_KP_1, OIS::KC_NUMPAD1},
    {XK_KP_End, OIS::KC_NUMPAD1},
    {XK_KP_2, OIS::KC_NUMPAD2},
    {XK_KP_Down, OIS::KC_NUMPAD2},
    {XK_KP_3, OIS::KC_NUMPAD3},
    {XK_KP_Page_Down, OIS::KC_NUMPAD3},
    {XK_KP_0, OIS::KC_NUMPAD0},
    {XK_KP_Insert, OIS::KC_NUMPAD0},
    {XK_KP_Decimal, OIS::KC_DECIMAL},
    {XK_KP_Delete, OIS::KC_DECIMAL},
    {XK_less, OIS::KC_OEM_102},
    {XK_F11, OIS::KC_F11},
    {XK_F12, OIS::KC_F12},
    {XK_F13, OIS::KC_F13},
    {XK_F14, OIS::KC_F14},
    {XK_F15, OIS::KC_F15},
    {XK_KP_Equal, OIS::KC_NUMPADEQUALS},
    {XK_KP_Enter, OIS::KC_NUMPADENTER},
    {XK_Control_R, OIS::KC_RCONTROL},
    {XK_KP_Separator, OIS::KC_NUMPADCOMMA},
    {XK_KP_Divide, OIS::KC_DIVIDE},
    {XK_Print, OIS::KC_SYSRQ},
    {XK_Sys_Req, OIS::KC_SYSRQ},
    {XK_Alt_R, OIS::KC_RMENU},
    {XK_Meta_R, OIS::KC_RMENU},
    {XK_ISO_Level3_Shift, OIS::KC_RMENU},
    {XK_Mode_switch, OIS::KC_RMENU},
    {XK_Pause, OIS::KC_PAUSE},
    {XK_Break, OIS::KC_PAUSE},
    {XK_Home, OIS::KC_HOME},
    {XK_Up, OIS::KC_UP},
    {XK_Prior, OIS::KC_PGUP},
    {XK_Left, OIS::KC_LEFT},
    {XK_Right, OIS::KC_RIGHT},
    {XK_End, OIS::KC_END},
    {XK_Down, OIS::KC_DOWN},
    {XK_Next, OIS::KC_PGDOWN},
    {XK_Insert, OIS::KC_INSERT},
    {XK_Delete, OIS::KC_DELETE},
    {XK_Super_L, OIS::KC_LWIN},
    {XK_Super_R, OIS::KC_RWIN},
    {XK_Menu, OIS::KC_APPS},
};

OIS::KeyCode KeyOf(KeySym symbol)
{
    for (const KeyOfSymbol& entry : kKeysOfSymbols)
        if (entry.symbol == symbol)
            return entry.key;
    return OIS::KC_UNASSIGNED;
}

// The character a key press types (0 for none): the symbol's own code point
// where it has one, otherwise the single byte the server's mapping gives
// (control characters such as Return and Backspace, the keypad's digits).
unsigned int TextOf(XKeyEvent& event)
{
    char bytes[8] = {};
    KeySym symbol = NoSymbol;
    const int count = XLookupString(&event, bytes, sizeof(bytes), &symbol, nullptr);
    if ((symbol >= 0x20 && symbol <= 0x7e) || (symbol >= 0xa0 && symbol <= 0xff))
        return static_cast<unsigned int>(symbol);
    if (symbol >= 0x01000100 && symbol <= 0x0110ffff)
        return static_cast<unsigned int>(symbol - 0x01000000);
    if (count == 1)
        return static_cast<unsigned char>(bytes[0]);
    return 0;
}

// X names the mouse's buttons 1 (left), 2 (middle), 3 (right), then the
// wheel (4 up, 5 down, 6 and 7 sideways), then the side buttons from 8.
bool ButtonOf(unsigned int x, OIS::MouseButtonID& button)
{
    switch (x)
    {
    case 1:
        button = OIS::MB_Left;
        return true;
    case 2:
        button = OIS::MB_Middle;
        return true;
    case 3:
        button = OIS::MB_Right;
        return true;
    default:
        if (x >= 8 && x <= 12)
        {
            button = static_cast<OIS::MouseButtonID>(OIS::MB_Button3 + static_cast<int>(x - 8));
            return true;
        }
        return false;
    }
}

// The error a request of this connection got, while NoteError listens.
int g_requestError = 0;

int NoteError(Display*, XErrorEvent* error)
{
    g_requestError = error->error_code;
    return 0;
}

// A key's automatic repeat comes as its release and, at the same moment, its
// press: the release is followed at once by that press.
bool IsRepeat(Display* display, const XKeyEvent& release)
{
    if (XPending(display) == 0)
        return false;
    XEvent next;
    XPeekEvent(display, &next);
    return next.type == KeyPress && next.xkey.keycode == release.keycode && next.xkey.time - release.time < 2;
}
}

// --- Keyboard -------------------------------------------------------------------

WindowKeyboard::WindowKeyboard(WindowDevices& devices)
    : OIS::Keyboard("X11 keyboard", true, 0, nullptr), m_devices(devices)
{
}

bool WindowKeyboard::isKeyDown(OIS::KeyCode key) const
{
    return static_cast<unsigned int>(key) < 256 && m_down[key] != 0;
}

const std::string& WindowKeyboard::getAsString(OIS::KeyCode key)
{
    m_name.clear();
    for (const KeyOfSymbol& entry : kKeysOfSymbols)
        if (entry.key == key)
        {
            if (const char* name = XKeysymToString(entry.symbol))
                m_name = name;
            break;
        }
    return m_name;
}

void WindowKeyboard::copyKeyStates(char keys[256]) const
{
    std::memcpy(keys, m_down, 256);
}

void WindowKeyboard::capture()
{
    m_devices.Capture();
}

namespace
{
unsigned int ModifierOf(OIS::KeyCode key)
{
    switch (key)
    {
    case OIS::KC_LSHIFT:
    case OIS::KC_RSHIFT:
        return OIS::Keyboard::Shift;
    case OIS::KC_LCONTROL:
    case OIS::KC_RCONTROL:
        return OIS::Keyboard::Ctrl;
    case OIS::KC_LMENU:
    case OIS::KC_RMENU:
        return OIS::Keyboard::Alt;
    default:
        return 0;
    }
}
}

void WindowKeyboard::StartFrame()
{
    for (int key = 0; key < 256; ++key)
        if (m_releaseAtNextFrame[key])
        {
            m_down[key] = 0;
            DropModifierOf(static_cast<OIS::KeyCode>(key));
        }
    std::memset(m_pressedThisFrame, 0, sizeof m_pressedThisFrame);
    std::memset(m_releaseAtNextFrame, 0, sizeof m_releaseAtNextFrame);
}

void WindowKeyboard::Press(OIS::KeyCode key, unsigned int text)
{
    if (key != OIS::KC_UNASSIGNED)
    {
        m_down[key & 0xff] = 1;
        m_pressedThisFrame[key & 0xff] = 1;
        m_releaseAtNextFrame[key & 0xff] = 0;
    }
    mModifiers |= ModifierOf(key);
    if (mTextMode == Off || (mTextMode == Ascii && text > 127))
        text = 0;
    if (mBuffered && mListener)
        mListener->keyPressed(OIS::KeyEvent(this, key, text));
}

void WindowKeyboard::Release(OIS::KeyCode key)
{
    if (m_pressedThisFrame[key & 0xff])
        m_releaseAtNextFrame[key & 0xff] = 1;
    else
    {
        m_down[key & 0xff] = 0;
        DropModifierOf(key);
    }
    if (mBuffered && mListener)
        mListener->keyReleased(OIS::KeyEvent(this, key, 0));
}

void WindowKeyboard::DropModifierOf(OIS::KeyCode key)
{
    const unsigned int modifier = ModifierOf(key);
    if (modifier == OIS::Keyboard::Shift && !m_down[OIS::KC_LSHIFT] && !m_down[OIS::KC_RSHIFT])
        mModifiers &= ~modifier;
    else if (modifier == OIS::Keyboard::Ctrl && !m_down[OIS::KC_LCONTROL] && !m_down[OIS::KC_RCONTROL])
        mModifiers &= ~modifier;
    else if (modifier == OIS::Keyboard::Alt && !m_down[OIS::KC_LMENU] && !m_down[OIS::KC_RMENU])
        mModifiers &= ~modifier;
}

// --- Mouse ----------------------------------------------------------------------

WindowMouse::WindowMouse(WindowDevices& devices) : OIS::Mouse("X11 mouse", true, 0, nullptr), m_devices(devices) {}

void WindowMouse::capture()
{
    m_devices.Capture();
}

void WindowMouse::Place(int x, int y)
{
    m_lastX = x;
    m_lastY = y;
}

void WindowMouse::StartFrame()
{
    mState.X.rel = 0;
    mState.Y.rel = 0;
    mState.Z.rel = 0;
}

void WindowMouse::MoveTo(int x, int y)
{
    const int dx = x - m_lastX;
    const int dy = y - m_lastY;
    m_lastX = x;
    m_lastY = y;
    if (dx == 0 && dy == 0)
        return;
    mState.X.rel += dx;
    mState.Y.rel += dy;
    mState.X.abs = std::max(0, std::min(mState.width, mState.X.abs + dx));
    mState.Y.abs = std::max(0, std::min(mState.height, mState.Y.abs + dy));
    m_moved = true;
}

void WindowMouse::Wheel(int notches)
{
    mState.Z.rel += 120 * notches;
    mState.Z.abs += 120 * notches;
    m_moved = true;
}

void WindowMouse::Button(OIS::MouseButtonID button, bool down)
{
    if (down)
        mState.buttons |= 1 << button;
    else
        mState.buttons &= ~(1 << button);
    if (!mBuffered || !mListener)
        return;
    if (down)
        mListener->mousePressed(OIS::MouseEvent(this, mState), button);
    else
        mListener->mouseReleased(OIS::MouseEvent(this, mState), button);
}

void WindowMouse::EndFrame()
{
    if (!m_moved)
        return;
    m_moved = false;
    if (mBuffered && mListener)
        mListener->mouseMoved(OIS::MouseEvent(this, mState));
}

// --- Both -----------------------------------------------------------------------

WindowDevices::WindowDevices(unsigned long window, bool hideCursor)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        throw std::runtime_error("cannot open the X display for the keyboard and the mouse");
    // Only one client may take a window's button presses: a refusal comes
    // back as an error, which must not end the process.
    XSync(display, False);
    g_requestError = 0;
    XErrorHandler previous = XSetErrorHandler(NoteError);
    XSelectInput(display, window,
                 KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                     StructureNotifyMask);
    XSync(display, False);
    XSetErrorHandler(previous);
    if (g_requestError != 0)
    {
        XCloseDisplay(display);
        throw std::runtime_error("cannot take the window's key and pointer events (X error " +
                                 std::to_string(g_requestError) + ")");
    }
    m_display = display;
    m_window = window;
    m_keyboard = std::make_unique<WindowKeyboard>(*this);
    m_mouse = std::make_unique<WindowMouse>(*this);

    // The window's size, for the pointer's keeping; it follows the window.
    Window root = 0;
    int x = 0;
    int y = 0;
    unsigned int width = 0;
    unsigned int height = 0;
    unsigned int border = 0;
    unsigned int depth = 0;
    if (XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth))
    {
        m_width = static_cast<int>(width);
        m_height = static_cast<int>(height);
    }
    // The frame's motion counts from where the pointer is now. Only a
    // pointer in the window tells the game its motion: a window that has
    // the keys at the start gets the pointer too, in its middle.
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    unsigned int mask = 0;
    const bool onScreen = XQueryPointer(display, window, &root, &child, &rootX, &rootY, &x, &y, &mask);
    const bool inside = onScreen && x >= 0 && y >= 0 && x < m_width && y < m_height;
    if (!inside && HasFocus(false))
        WarpToMiddle();
    else if (onScreen)
        m_mouse->Place(x, y);

    if (hideCursor)
    {
        char empty[1] = {0};
        Pixmap blank = XCreateBitmapFromData(display, window, empty, 1, 1);
        XColor black{};
        m_cursor = XCreatePixmapCursor(display, blank, blank, &black, &black, 0, 0);
        XFreePixmap(display, blank);
        XDefineCursor(display, window, m_cursor);
    }
    XFlush(display);
}

WindowDevices::~WindowDevices()
{
    Display* display = static_cast<Display*>(m_display);
    // The window may be gone already: nothing is asked of it. Closing the
    // connection frees the cursor and gives the window's events back.
    if (m_cursor)
        XFreeCursor(display, m_cursor);
    XCloseDisplay(display);
}

void WindowDevices::Capture()
{
    Display* display = static_cast<Display*>(m_display);
    m_keyboard->StartFrame();
    m_mouse->StartFrame();
    while (XPending(display) > 0)
    {
        XEvent event;
        XNextEvent(display, &event);
        Handle(&event);
    }
    if (m_keepPointer && !m_warping)
        KeepPointer();
    m_mouse->EndFrame();
}

void WindowDevices::Handle(void* raw)
{
    Display* display = static_cast<Display*>(m_display);
    XEvent& event = *static_cast<XEvent*>(raw);
    switch (event.type)
    {
    case KeyPress:
    {
        const unsigned int text = TextOf(event.xkey);
        m_keyboard->Press(KeyOf(XLookupKeysym(&event.xkey, 0)), text);
        break;
    }
    case KeyRelease:
        if (IsRepeat(display, event.xkey))
        {
            XEvent press;
            XNextEvent(display, &press);
            break;
        }
        m_keyboard->Release(KeyOf(XLookupKeysym(&event.xkey, 0)));
        break;
    case MotionNotify:
        Motion(event.xmotion.x, event.xmotion.y, event.xmotion.serial);
        break;
    case ConfigureNotify:
        if (event.xconfigure.window == static_cast<Window>(m_window))
        {
            m_width = event.xconfigure.width;
            m_height = event.xconfigure.height;
        }
        break;
    case ButtonPress:
    case ButtonRelease:
    {
        const bool down = event.type == ButtonPress;
        OIS::MouseButtonID button = OIS::MB_Left;
        if (ButtonOf(event.xbutton.button, button))
            m_mouse->Button(button, down);
        else if (down && event.xbutton.button == 4)
            m_mouse->Wheel(1);
        else if (down && event.xbutton.button == 5)
            m_mouse->Wheel(-1);
        break;
    }
    default:
        break;
    }
}

void WindowDevices::Motion(int x, int y, unsigned long serial)
{
    if (m_warping)
    {
        // An event's serial is the last request of this connection the
        // server had taken when it made the event: the player's moves made
        // before the jump count from where the pointer was, and the first
        // event from the jump on is the jump's own, the place the next move
        // counts from.
        if (serial < m_warpSerial)
            m_mouse->MoveTo(x, y);
        else
        {
            m_warping = false;
            m_mouse->Place(x, y);
        }
        return;
    }
    m_mouse->MoveTo(x, y);
}

void WindowDevices::KeepPointer()
{
    if (m_width <= 0 || m_height <= 0)
        return;
    // Where the pointer is now. A slow frame may have let the mouse carry it
    // out of the window, where the window is told nothing of its moves: the
    // place it has there is the rest of the frame's motion.
    Display* display = static_cast<Display*>(m_display);
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int x = 0;
    int y = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(display, static_cast<Window>(m_window), &root, &child, &rootX, &rootY, &x, &y, &mask))
        return;
    const bool inside = x >= 0 && y >= 0 && x < m_width && y < m_height;
    if (inside && std::abs(x - m_width / 2) <= m_width / 4 && std::abs(y - m_height / 2) <= m_height / 4)
        return;
    if (!HasFocus(inside))
        return;
    m_mouse->MoveTo(x, y);
    WarpToMiddle();
}

void WindowDevices::WarpToMiddle()
{
    Display* display = static_cast<Display*>(m_display);
    const int x = m_width / 2;
    const int y = m_height / 2;
    m_warpSerial = NextRequest(display);
    XWarpPointer(display, None, static_cast<Window>(m_window), 0, 0, 0, 0, x, y);
    XFlush(display);
    m_warping = true;
}

bool WindowDevices::HasFocus(bool pointerInside) const
{
    Display* display = static_cast<Display*>(m_display);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    const Window window = static_cast<Window>(m_window);
    if (focus == window)
        return true;
    if (focus == None || !pointerInside)
        return false;
    // Keys focused on the pointer's place, or on a window that holds this
    // one (a frame, the root), reach the window the pointer is in.
    if (focus == PointerRoot)
        return true;
    for (Window ancestor = window; ancestor != 0;)
    {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, ancestor, &root, &parent, &children, &count))
            return false;
        if (children)
            XFree(children);
        if (parent == focus)
            return true;
        ancestor = parent;
    }
    return false;
}
}
