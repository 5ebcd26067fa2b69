// The fatal message box: a small X11 dialog with an error sign, the text and
// an OK button. It stays above other windows and blocks until the player
// dismisses it (OK, Enter, Escape, Space or the window's close button).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/os/Os.h"

namespace os
{
namespace
{
// Layout in pixels. RunBox sizes the window from these and Draw places its shapes with the same
// values, so both follow a change here.
constexpr int kMargin = 16;
constexpr int kIconSize = 32;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 26;
constexpr int kMinTextWidth = 200;

// Splits at "\n" and keeps empty lines in between: "a\n\nb" gives three lines. A final newline
// adds none, and an empty text still gives one empty line.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line))
        lines.push_back(line);
    if (lines.empty())
        lines.emplace_back();
    return lines;
}

// What Draw and the event loop need, filled in by RunBox before the window is shown. The X
// resources in it are plain handles: RunBox frees them, and a copy would share them.
struct Box
{
    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    XFontStruct* font = nullptr;
    std::vector<std::string> lines;
    int width = 0;
    int height = 0;
    int lineHeight = 0;
    int buttonX = 0;
    int buttonY = 0;
    unsigned long black = 0;
    unsigned long white = 0;
    unsigned long red = 0;
    unsigned long grey = 0;
};

// The pixel value of the nearest colour the screen offers, or the fallback when the server does
// not know the name or cannot allocate it.
unsigned long NamedColour(Display* display, const char* name, unsigned long fallback)
{
    XColor exact;
    XColor screen;
    const Colormap map = DefaultColormap(display, DefaultScreen(display));
    if (XAllocNamedColor(display, map, name, &screen, &exact))
        return screen.pixel;
    return fallback;
}

// Without a font each byte counts as 7 pixels, so "OK" is 14 wide.
int TextWidth(const Box& box, const std::string& text)
{
    return box.font ? XTextWidth(box.font, text.c_str(), static_cast<int>(text.size()))
                    : static_cast<int>(text.size()) * 7;
}

// Repaints the whole box from back to front and keeps nothing between calls, so it can answer an
// expose event at any time.
void Draw(const Box& box)
{
    XSetForeground(box.display, box.gc, box.white);
    XFillRectangle(box.display, box.window, box.gc, 0, 0, box.width, box.height);

    // The error sign: a red disc with a white cross.
    XSetForeground(box.display, box.gc, box.red);
    // X measures arcs in 64ths of a degree, so 360 * 64 is the full disc.
    XFillArc(box.display, box.window, box.gc, kMargin, kMargin, kIconSize, kIconSize, 0, 360 * 64);
    XSetForeground(box.display, box.gc, box.white);
    XSetLineAttributes(box.display, box.gc, 3, LineSolid, CapRound, JoinRound);
    // The cross is inset 10 pixels: the disc spans 16 to 48, the strokes run from 26 to 38.
    const int a = kMargin + 10;
    const int b = kMargin + kIconSize - 10;
    XDrawLine(box.display, box.window, box.gc, a, a, b, b);
    XDrawLine(box.display, box.window, box.gc, a, b, b, a);
    // Back to a thin line, or the button's outline below would be three pixels wide too.
    XSetLineAttributes(box.display, box.gc, 1, LineSolid, CapButt, JoinMiter);

    XSetForeground(box.display, box.gc, box.black);
    const int textX = kMargin * 2 + kIconSize;
    const int ascent = box.font ? box.font->ascent : 11;
    for (std::size_t i = 0; i < box.lines.size(); ++i)
    {
        const std::string& line = box.lines[i];
        // XDrawString takes the baseline, not the top, hence the ascent: without a font the first
        // line sits at 16 + 11 = 27 and the next at 42.
        XDrawString(box.display, box.window, box.gc, textX, kMargin + ascent + static_cast<int>(i) * box.lineHeight,
                    line.c_str(), static_cast<int>(line.size()));
    }

    XSetForeground(box.display, box.gc, box.grey);
    XFillRectangle(box.display, box.window, box.gc, box.buttonX, box.buttonY, kButtonWidth, kButtonHeight);
    XSetForeground(box.display, box.gc, box.black);
    // X draws an outline one pixel wider and higher than the size given; the -1 keeps it on the
    // button's face.
    XDrawRectangle(box.display, box.window, box.gc, box.buttonX, box.buttonY, kButtonWidth - 1, kButtonHeight - 1);
    const std::string ok = "OK";
    XDrawString(box.display, box.window, box.gc, box.buttonX + (kButtonWidth - TextWidth(box, ok)) / 2,
                box.buttonY + (kButtonHeight + ascent) / 2 - 1, ok.c_str(), static_cast<int>(ok.size()));
    XFlush(box.display);
}

// Replaces a window property with a list of atoms, creating names the server does not know yet.
// Xlib wants 32-bit items as an array of longs, which is how Atom is stored.
void SetAtomProperty(Display* display, Window window, const char* property, const std::vector<const char*>& values)
{
    std::vector<Atom> atoms;
    for (const char* value : values)
        atoms.push_back(XInternAtom(display, value, False));
    XChangeProperty(display, window, XInternAtom(display, property, False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
}

// Shows the box on the display and waits until it is dismissed.
void RunBox(Display* display, const std::string& caption, const std::string& text)
{
    Box box;
    box.display = display;
    box.lines = SplitLines(text);
    // Null when the server lacks the font; the later uses then fall back to fixed metrics.
    box.font = XLoadQueryFont(display, "fixed");
    const int screen = DefaultScreen(display);
    box.black = BlackPixel(display, screen);
    box.white = WhitePixel(display, screen);
    box.red = NamedColour(display, "red3", box.black);
    box.grey = NamedColour(display, "grey85", box.white);

    box.lineHeight = box.font ? box.font->ascent + box.font->descent + 2 : 15;
    int textWidth = kMinTextWidth;
    for (const std::string& line : box.lines)
        textWidth = std::max(textWidth, TextWidth(box, line));
    // The text block is at least as high as the sign. One line without a font needs only 15, so 32
    // is used: the box is 48 + 32 + 26 = 106 high and the button starts at 64.
    const int textHeight = std::max(kIconSize, static_cast<int>(box.lines.size()) * box.lineHeight);
    // The three margins lie left of the sign, between sign and text, and right of the text. The
    // narrowest box is 48 + 32 + 200 = 280, unless the screen is narrower.
    box.width = std::min(kMargin * 3 + kIconSize + textWidth, DisplayWidth(display, screen));
    box.height = kMargin * 3 + textHeight + kButtonHeight;
    box.buttonX = (box.width - kButtonWidth) / 2;
    box.buttonY = box.height - kMargin - kButtonHeight;

    // Centred, but a box larger than the screen starts at 0 so that its top left corner stays
    // visible.
    const int x = std::max(0, (DisplayWidth(display, screen) - box.width) / 2);
    const int y = std::max(0, (DisplayHeight(display, screen) - box.height) / 2);
    box.window = XCreateSimpleWindow(display, RootWindow(display, screen), x, y, static_cast<unsigned>(box.width),
                                     static_cast<unsigned>(box.height), 1, box.black, box.white);
    // Selected before the window is mapped; otherwise the first expose event could be missed and
    // the box stay blank.
    XSelectInput(display, box.window, ExposureMask | KeyPressMask | ButtonPressMask | StructureNotifyMask);

    XStoreName(display, box.window, caption.c_str());
    // XStoreName sets the older title property; this one carries the caption marked as UTF-8 for
    // window managers that read it.
    XChangeProperty(display, box.window, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(caption.c_str()), static_cast<int>(caption.size()));
    // Both are set before mapping, because a window manager reads the initial state from the
    // property only then.
    SetAtomProperty(display, box.window, "_NET_WM_WINDOW_TYPE", {"_NET_WM_WINDOW_TYPE_DIALOG"});
    SetAtomProperty(display, box.window, "_NET_WM_STATE", {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_MODAL"});

    // A fixed size, where the window manager wants it.
    XSizeHints* hints = XAllocSizeHints();
    if (hints)
    {
        hints->flags = PPosition | PMinSize | PMaxSize;
        hints->x = x;
        hints->y = y;
        hints->min_width = hints->max_width = box.width;
        hints->min_height = hints->max_height = box.height;
        XSetWMNormalHints(display, box.window, hints);
        XFree(hints);
    }
    // With this protocol listed, the close button sends a ClientMessage to the loop below instead
    // of having the connection cut.
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, box.window, &deleteWindow, 1);

    box.gc = XCreateGC(display, box.window, 0, nullptr);
    if (box.font)
        XSetFont(display, box.gc, box.font->fid);
    XMapRaised(display, box.window);
    XFlush(display);

    bool open = true;
    while (open)
    {
        XEvent event;
        XNextEvent(display, &event);
        switch (event.type)
        {
        case Expose:
            // Expose events come in runs and count tells how many follow; one full repaint at the
            // last is enough.
            if (event.xexpose.count == 0)
                Draw(box);
            break;
        case KeyPress:
        {
            // Index 0 is the key without modifiers, so Shift or Caps Lock makes no difference.
            const KeySym key = XLookupKeysym(&event.xkey, 0);
            if (key == XK_Return || key == XK_KP_Enter || key == XK_Escape || key == XK_space)
                open = false;
            break;
        }
        case ButtonPress:
            // Only the left button counts, inside the rectangle Draw paints; the right and bottom
            // edges are exclusive.
            if (event.xbutton.button == Button1 && event.xbutton.x >= box.buttonX &&
                event.xbutton.x < box.buttonX + kButtonWidth && event.xbutton.y >= box.buttonY &&
                event.xbutton.y < box.buttonY + kButtonHeight)
                open = false;
            break;
        case ClientMessage:
            if (static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow)
                open = false;
            break;
        case DestroyNotify:
            open = false;
            break;
        default:
            break;
        }
    }
    if (box.font)
        XFreeFont(display, box.font);
    XFreeGC(display, box.gc);
    XDestroyWindow(display, box.window);
    XFlush(display);
}
}

// Opens a connection of its own and closes it after RunBox has released what it made there, so the
// caller needs no X state.
void ShowFatalMessage(const std::string& caption, const std::string& text)
{
    // The line on stderr is also what the player reads when there is no display.
    std::cerr << caption << ": " << text << std::endl;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    RunBox(display, caption, text);
    XCloseDisplay(display);
}
}
