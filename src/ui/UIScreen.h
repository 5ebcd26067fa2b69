#pragma once
#include <map>
#include <string>

#include <CEGUI/Rect.h>
#include <CEGUI/UDim.h>
#include <CEGUI/Vector.h>

namespace CEGUI
{
class String;
class Window;
}

// How a screen's root window keeps its place when the render window is wider
// or narrower than the 4:3 the layouts are drawn for.
enum ScreenAlignment
{
    ScreenAlign_KeepLeft = 0,
    ScreenAlign_KeepRight = 1,
    ScreenAlign_KeepCentre = 2,
    ScreenAlign_Stretch = 3
};

// D-pad directions, clockwise from up (0, centred, is never passed).
enum DPadDirection
{
    DPad_Up = 1,
    DPad_UpRight = 2,
    DPad_Right = 3,
    DPad_DownRight = 4,
    DPad_Down = 5,
    DPad_DownLeft = 6,
    DPad_Left = 7,
    DPad_UpLeft = 8
};

// The direction in which a sliding root window moves.
enum SlideDirection
{
    Slide_Up = 1,
    Slide_Down = 2,
    Slide_Left = 3,
    Slide_Right = 4,
    Slide_UpRight = 5,
    Slide_UpLeft = 6,
    Slide_DownRight = 7,
    Slide_DownLeft = 8
};

// Base of every UI screen. A screen wraps one root window of the main layout
// and lives for the whole run: it is shown and hidden, never re-created.
// Showing it keeps the UI's pause and mouse counters right and plays the open
// and close sounds; it re-anchors its root window when the aspect ratio
// changes, slides the window in and out, and moves a gamepad focus between
// windows with the D-pad.
class UIScreen
{
public:
    using Neighbours = std::map<int, CEGUI::Window*>;

    // Looks the root window up by its name below the layout's root.
    UIScreen(int alignment, int type, const std::string& windowName, bool takesMouse, bool pausesGame);
    virtual ~UIScreen();
    UIScreen(const UIScreen&) = delete;
    UIScreen& operator=(const UIScreen&) = delete;

    // Looks up child windows and subscribes to events; called once, right
    // after construction, by UISystem::Init.
    virtual void Init() = 0;
    virtual void Update(float dt) = 0;
    // Every screen overrides this: it shows, hides or slides its root window
    // and then calls this base version.
    virtual void SetActive(bool show, bool runHooks);
    virtual bool IsActive() const { return m_active; }
    virtual void FitToAspectRatio(float aspect);
    virtual void OnShow();
    virtual void OnHide();
    virtual void HandleDPad(int direction);
    // The gamepad's select button over this screen; false lets the input
    // system press the left mouse button instead.
    virtual bool OnSelectButtonDown() { return false; }
    virtual bool OnSelectButtonUp() { return false; }
    // Answers of the shared dialog that this screen opened.
    virtual void OnDialogOK();
    virtual void OnDialogResult(bool accepted);
    virtual void OnDialogText(const CEGUI::String& text, bool accepted);
    virtual void OnDialogListSelection(const CEGUI::String& item, bool accepted);
    // A screen that types out what a character says: whether some of it is
    // still to be typed (a line under way or lines waiting).
    virtual bool HasTextToType() const { return false; }

    int GetType() const { return m_type; }
    CEGUI::Window* GetWindow() const { return m_window; }
    const CEGUI::URect& GetLayoutArea() const { return m_layoutArea; }
    CEGUI::Window* GetFocusWindow() const { return m_focusWindow; }
    bool TakesMouse() const { return m_takesMouse; }
    bool PausesGame() const { return m_pausesGame; }
    bool PausesSound() const { return m_pausesSound; }
    // Makes the screen pause the game clock without pausing sound.
    void SetPausesSound() { m_pausesSound = false; }

    // Plays one of the UI sounds, however many a frame asks for.
    static void PlayUISound(int type);
    // A window of the layout by its path below the root. A missing one is
    // reported with its path and answers null: the screen runs on without it.
    static CEGUI::Window* LayoutWindow(const std::string& path);

    // D-pad focus.
    void SetFocusWindow(CEGUI::Window* window);
    void AddDPadNeighbour(CEGUI::Window* window, const Neighbours& neighbours);
    const Neighbours* DPadNavigate(CEGUI::Window* window);
    static CEGUI::Window* GetNeighbour(const Neighbours& entry, int direction);
    bool HandleListNavigation(int direction);
    // The gamepad's select button over a list that has the focus: a left
    // button press where the pointer is, which picks the row under it. False
    // (nothing done) when the list lacks the focus or the pointer is elsewhere.
    bool PressListUnderPointer(CEGUI::Window* list);

    // Slides of the root window; positions are relative to the screen.
    void SlideIn(int direction, float duration);
    void SlideOut(int direction, float duration);
    void UpdateSlideIn();
    void UpdateSlideOut();
    bool IsSlidingIn() const { return m_slideInStart != -1.0f; }
    bool IsSlidingOut() const { return m_slideOutStart != -1.0f; }
    void SetHomePosition(const CEGUI::UVector2& position) { m_homePosition = position; }
    const CEGUI::UVector2& GetHomePosition() const { return m_homePosition; }
    void SetSlideOffset(const CEGUI::UVector2& offset);

protected:
    // Shows or hides the root window (the usual first half of a SetActive
    // override).
    void SetWindowVisible(bool show);

    int m_type;
    bool m_active = false;
    CEGUI::Window* m_window = nullptr;
    int m_alignment;
    CEGUI::URect m_layoutArea;
    bool m_takesMouse;
    std::map<CEGUI::Window*, Neighbours> m_neighbours;
    CEGUI::Window* m_focusWindow = nullptr;
    bool m_pausesGame;
    bool m_pausesSound = true;
    CEGUI::UVector2 m_slideStart;
    CEGUI::UVector2 m_slideTarget;
    float m_slideDuration = 0.0f;
    float m_slideInStart = -1.0f;
    float m_slideOutStart = -1.0f;
    CEGUI::UVector2 m_homePosition;
    CEGUI::UVector2 m_slideOffset;

    // The gamepad drives the pointer: the scheme takes no mouse and the D-pad
    // was used after the last mouse button.
    static bool GamepadDrivesPointer();

private:
    // The start and end of a slide out of (or into) the screen edge.
    CEGUI::UVector2 EdgePosition(int direction, bool entering, bool& valid) const;
    // How far a slide that began at `start` has come (1: done).
    float SlideProgress(float start) const;
    void MoveAlongSlide(float t);
};
