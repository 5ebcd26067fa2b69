// The control editing screen: opening and leaving, the device radios, the
// reset, the automatic scroll to the gamepad layout and the auto-aim
// question. The list, the capture and the panels are in the files beside.
#include "screens/UIControlEdit.h"

#include <strings.h>

#include <algorithm>

#include <CEGUI/CEGUI.h>

#include "combat/CombatSystem.h"
#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "core/UIText.h"
#include "input/ControlScheme.h"
#include "input/InputSystem.h"
#include "screens/UIDialog.h"
#include "sound/SoundSystem.h"
#include "sound/UISoundType.h"
#include "ui/UISystem.h"

namespace
{
// The scroll position that brings the gamepad layout into view, and how
// fast the pane gets there (position a second).
constexpr float kGamepadScrollTarget = 0.12f;
// From the top of the pane the target of 0.12 is reached after 1.2 seconds.
constexpr float kGamepadScrollSpeed = 0.1f;
constexpr float kControlEditSlideTime = 0.5f;
}

// Looks up the windows once and keeps the pointers. A missing window, or one of another type than
// the cast asks for, is stored as null, so the code that uses them tests first.
UIControlEdit::UIControlEdit()
    : UIScreen(ScreenAlign_Stretch, kType, "ControlEdit", true, true),
      m_pendingEntry(std::make_unique<ControlMapEntry>())
{
    m_title = FindEditWindow("ControlEdit/Title");
    m_mouseRadio = dynamic_cast<CEGUI::RadioButton*>(FindEditWindow("ControlEdit/Device/Mouse/RadioButton"));
    m_gamepadRadio = dynamic_cast<CEGUI::RadioButton*>(FindEditWindow("ControlEdit/Device/Gamepad/RadioButton"));
    m_joyStickRadio = dynamic_cast<CEGUI::RadioButton*>(FindEditWindow("ControlEdit/Device/JoyStick/RadioButton"));
    m_resetButton = FindEditWindow("ControlEdit/Reset/Button");
    m_pane = dynamic_cast<CEGUI::ScrollablePane*>(FindEditWindow("ControlEdit/Scrollable"));
    m_dialogRoot = FindEditWindow("ControlEditDialog");
    m_prompt = FindEditWindow("ControlEditDialog/ChangeControl/Dialog");
    m_promptText = FindEditWindow("ControlEditDialog/ChangeControl/Dialog/Text");
    m_promptOK = FindEditWindow("ControlEditDialog/ChangeControl/Dialog/OK");
    m_promptCancel = FindEditWindow("ControlEditDialog/ChangeControl/Dialog/Cancel");

    m_mousePanel = FindEditWindow("ControlEdit/MouseSettings");
    m_mouseLabel = FindEditWindow("ControlEdit/MouseSettings/Label");
    m_sensitivitySlider = dynamic_cast<CEGUI::Slider*>(FindEditWindow("ControlEdit/MouseSettings/Sensitivity/Slider"));
    m_smoothSlider = dynamic_cast<CEGUI::Slider*>(FindEditWindow("ControlEdit/MouseSettings/Smooth/Slider"));
    m_smoothLabel = FindEditWindow("ControlEdit/MouseSettings/Smooth/Label");
    m_invertYCheckbox = dynamic_cast<CEGUI::ToggleButton*>(FindEditWindow("ControlEdit/MouseSettings/YAxis/Checkbox"));
    m_wheelZoomRadio =
        dynamic_cast<CEGUI::RadioButton*>(FindEditWindow("ControlEdit/MouseSettings/MouseWheelZoom/RadioButton"));
    m_wheelWeaponRadio =
        dynamic_cast<CEGUI::RadioButton*>(FindEditWindow("ControlEdit/MouseSettings/MouseWheelWeapon/RadioButton"));
    m_aimHoldRadio =
        dynamic_cast<CEGUI::RadioButton*>(FindEditWindow("ControlEdit/MouseSettings/AimSetting/Hold/RadioButton"));
    m_aimToggleRadio =
        dynamic_cast<CEGUI::RadioButton*>(FindEditWindow("ControlEdit/MouseSettings/AimSetting/Toggle/RadioButton"));

    m_joyStickPanel = FindEditWindow("ControlEdit/JoyStickSettings");
    m_joyStickCombo = dynamic_cast<CEGUI::Combobox*>(FindEditWindow("ControlEdit/JoyStickSettings/SelectJoyStick"));
    // Labels and invert boxes are named after what the row steers, while the radios below are
    // named by row number. All three follow the same row order, so an entry moved in one table has
    // to move in the other.
    static const char* const kRowLabels[kJoyStickRows] = {"PitchLabel", "HeadingLabel", "SpeedLabel", "RollLabel",
                                                          "StrafeLabel"};
    static const char* const kInvertNames[kJoyStickRows] = {"Pitch", "Heading", "Speed", "Roll", "Strafe"};
    // The position in this table is the second index of m_axisRadios, so the order must stay in
    // step with whatever reads a choice from that index.
    static const char* const kChoices[kAxisChoices] = {"Axis1", "Axis2",   "Axis3",   "Axis4",   "Axis5",
                                                       "Axis6", "Slider1", "Slider2", "AxisNone"};
    for (int row = 0; row < kJoyStickRows; ++row)
    {
        m_rowLabels[row] = FindEditWindow(std::string("ControlEdit/JoyStickSettings/") + kRowLabels[row]);
        m_invertAxis[row] = dynamic_cast<CEGUI::ToggleButton*>(
            FindEditWindow(std::string("ControlEdit/JoyStickSettings/InvertAxis") + kInvertNames[row] + "/Checkbox"));
        // Row 0 with choice 6 gives "ControlEdit/JoyStickSettings/Row1Slider1/RadioButton".
        for (int choice = 0; choice < kAxisChoices; ++choice)
            m_axisRadios[row][choice] = dynamic_cast<CEGUI::RadioButton*>(FindEditWindow(
                "ControlEdit/JoyStickSettings/Row" + std::to_string(row + 1) + kChoices[choice] + "/RadioButton"));
    }
    m_axisRow5 = FindEditWindow("ControlEdit/JoyStickSettings/AxisRow5");
    m_deadSpaceSlider = dynamic_cast<CEGUI::Slider*>(FindEditWindow("ControlEdit/JoystickSettings/DeadSpace/Slider"));
    m_speedIsThrottle =
        dynamic_cast<CEGUI::ToggleButton*>(FindEditWindow("ControlEdit/JoyStickSettings/SpeedIsThrottle/Checkbox"));
    m_moveMouseArrow =
        dynamic_cast<CEGUI::ToggleButton*>(FindEditWindow("ControlEdit/JoyStickSettings/MoveMouseArrow/Checkbox"));

    m_gamepadPanel = FindEditWindow("ControlEdit/GamepadSettings");
    m_invertPitch =
        dynamic_cast<CEGUI::ToggleButton*>(FindEditWindow("ControlEdit/GamepadSettings/InvertPitch/Checkbox"));

    // Fast clicks on the pane's scrollbar scroll step by step.
    if (m_pane)
    {
        // The wheel scrolls the pane wherever the pointer stands in it.
        PassMouseToParents(const_cast<CEGUI::ScrolledContainer*>(m_pane->getContentPane()));
        CEGUI::Scrollbar* bar = m_pane->getVertScrollbar();
        bar->setWantsMultiClickEvents(false);
        // The two arrow buttons are windows of their own, so the setting on the bar does not reach
        // them.
        bar->getIncreaseButton()->setWantsMultiClickEvents(false);
        bar->getDecreaseButton()->setWantsMultiClickEvents(false);
    }
}

UIControlEdit::~UIControlEdit() = default;

namespace
{
// The first window below the parent, breadth first, of that name (without
// regard to case).
CEGUI::Window* FindDescendantNoCase(CEGUI::Window* parent, const CEGUI::String& name)
{
    // Starts from the parent, whose own name is not compared; only windows below it can be found.
    std::vector<CEGUI::Window*> level{parent};
    while (!level.empty())
    {
        // The next level is searched only when this one has no match, so the window closest to the
        // parent wins, and on one level the first child in order.
        std::vector<CEGUI::Window*> next;
        for (CEGUI::Window* window : level)
            for (size_t i = 0; i < window->getChildCount(); ++i)
            {
                CEGUI::Window* child = window->getChildAtIdx(i);
                if (strcasecmp(child->getName().c_str(), name.c_str()) == 0)
                    return child;
                next.push_back(child);
            }
        level.swap(next);
    }
    return nullptr;
}
}

// Walks the path part by part and tries each part three ways: a child of exactly that name, a
// child whose name differs only in case, then a window at any depth below. The last way is not
// used at the root, so the first part has to name a direct child of it. A failed lookup is logged
// and gives null.
CEGUI::Window* UIControlEdit::FindEditWindow(const std::string& name)
{
    // Names are paths below the layout's root; the windows of the scrollable
    // pane sit in its content window, which the path leaves out. Names are
    // matched without regard to case ("JoystickSettings" of the dead space
    // slider is the joystick panel).
    CEGUI::Window* window = UISystem::FindWindow("root");
    size_t start = 0;
    while (window && start <= name.size())
    {
        // For "ControlEdit/Title", 17 letters long, the first part ends at 11 and the next starts
        // at 12. No slash follows, so min cuts the end to 17; start becomes 18 and the loop stops.
        const size_t end = std::min(name.find('/', start), name.size());
        const CEGUI::String part = name.substr(start, end - start).c_str();
        start = end + 1;
        CEGUI::Window* parent = window;
        // The pane returns its content window as const, but the search needs to hand out windows
        // that can be changed.
        if (auto* pane = dynamic_cast<CEGUI::ScrollablePane*>(window))
            parent = const_cast<CEGUI::ScrolledContainer*>(pane->getContentPane());
        window = nullptr;
        // The exact name goes first, so of two children that differ only in case the right one is
        // taken.
        for (size_t i = 0; i < parent->getChildCount() && !window; ++i)
        {
            CEGUI::Window* child = parent->getChildAtIdx(i);
            if (child->getName() == part)
                window = child;
        }
        for (size_t i = 0; i < parent->getChildCount() && !window; ++i)
        {
            CEGUI::Window* child = parent->getChildAtIdx(i);
            if (strcasecmp(child->getName().c_str(), part.c_str()) == 0)
                window = child;
        }
        // A container the name leaves out (the pane's, the fifth joystick
        // row's).
        if (!window && parent != UISystem::FindWindow("root"))
            window = FindDescendantNoCase(parent, part);
    }
    if (!window)
        LogErr("UIControlEdit: the layout has no window \"" + name + "\"", 2);
    return window;
}

// The setting belongs to a single window, so the whole tree is walked. Windows added later are not
// covered, which is why TakeWindow and TakePadItem set it themselves.
void UIControlEdit::PassMouseToParents(CEGUI::Window* window)
{
    if (!window)
        return;
    window->setMouseInputPropagationEnabled(true);
    for (size_t i = 0; i < window->getChildCount(); ++i)
        PassMouseToParents(window->getChildAtIdx(i));
}

// Hands out a kept window of the type or creates one. The made flag tells the caller to do the
// work that is needed once in a window's life, such as fonts and subscriptions, which a kept
// window still has. The window comes without a parent, and the caller has to place it.
CEGUI::Window* UIControlEdit::TakeWindow(const char* type, const std::string& name, bool& made)
{
    std::vector<CEGUI::Window*>& kept = m_windowPool[type];
    made = kept.empty();
    if (made)
    {
        CEGUI::Window* window = CEGUI::WindowManager::getSingleton().createWindow(type, name.c_str());
        // The pane's wheel scrolls also over the windows it holds.
        window->setMouseInputPropagationEnabled(true);
        return window;
    }
    CEGUI::Window* window = kept.back();
    kept.pop_back();
    window->setName(name.c_str());
    // It may have been hidden during its last use.
    window->setVisible(true);
    return window;
}

// Takes the window out of its parent and keeps it for TakeWindow. The window must not be null, and
// the caller should drop its own pointer, since the next taker gets the same object.
void UIControlEdit::ReturnWindow(CEGUI::Window* window)
{
    if (CEGUI::Window* parent = window->getParent())
        parent->removeChild(window);
    // The rising number gives each kept window a name of its own, so the name it had in the layout
    // can be used again.
    window->setName(("Control Edit Kept " + std::to_string(++m_pooledWindows)).c_str());
    // Stored under the window's own type, the same key TakeWindow looks under.
    m_windowPool[window->getType().c_str()].push_back(window);
}

CEGUI::Window* UIControlEdit::TakeBindingButton(const std::string& name)
{
    bool made = false;
    CEGUI::Window* button = TakeWindow("TaharezLook/Button", name, made);
    // Only a new button is subscribed. Subscribing a kept one again would run the handler twice
    // for a single click.
    if (made)
    {
        button->setProperty("Font", "FontSmall");
        button->subscribeEvent(CEGUI::PushButton::EventClicked,
                               CEGUI::Event::Subscriber(&UIControlEdit::OnBindingButtonClicked, this));
        SubscribeHover(button);
    }
    return button;
}

// A drag container with a text window filling it. The container is what gets dragged, and the text
// shows the label.
CEGUI::Window* UIControlEdit::TakePadItem(const std::string& name, const std::string& label, const char* formatting,
                                          const char* colours)
{
    bool made = false;
    CEGUI::Window* item = TakeWindow("DragContainer", name, made);
    CEGUI::Window* text = nullptr;
    // Scales of 0 and 1 without pixel offsets: the window covers its parent at any size.
    const CEGUI::URect whole(CEGUI::UDim(0, 0), CEGUI::UDim(0, 0), CEGUI::UDim(1, 0), CEGUI::UDim(1, 0));
    if (made)
    {
        // The pointer has to move ten pixels before a drag begins, so a slightly shaky press does
        // not start one.
        static_cast<CEGUI::DragContainer*>(item)->setPixelDragThreshold(10.0f);
        item->setArea(whole);
        item->setProperty("DragDropTarget", "False");
        text = CEGUI::WindowManager::getSingleton().createWindow("TaharezLook/StaticText", (name + ": Text").c_str());
        text->setProperty("FrameEnabled", "False");
        text->setProperty("BackgroundEnabled", "True");
        text->setProperty("AlwaysOnTop", "True");
        text->setArea(whole);
        // The press has to reach the container below, otherwise the text would take it and no drag
        // would start.
        text->setProperty("MousePassThroughEnabled", "True");
        text->setProperty("Font", "FontSmall");
        text->setMouseInputPropagationEnabled(true);
        item->addChild(text);
    }
    else
    {
        // Relies on the text being the container's first child, as it is added on creation.
        // Another child put before it would break the reuse.
        text = item->getChildAtIdx(0);
        text->setName((name + ": Text").c_str());
        item->setArea(whole);
    }
    // Label, alignment and colours belong to the single use, so they are set for new and kept
    // items alike.
    text->setText(ToCEGUIString(label));
    text->setProperty("HorzFormatting", formatting);
    text->setProperty("TextColours", colours);
    return item;
}

// Creates the windows ahead of their use, so that building a list or a pad layout can take them
// from the pool. If more are needed, TakeWindow still creates them.
void UIControlEdit::FillWindowPool()
{
    // The person's list: 44 rows under 7 headers; a pad: 20 items at most.
    constexpr int kTexts = 51;
    // Twice the 44 rows.
    constexpr int kButtons = 88;
    constexpr int kItems = 20;
    // All are taken before the first is returned. Returned one by one, the same window would be
    // handed out again each time and the pool would hold just one of each type.
    std::vector<CEGUI::Window*> made;
    bool isNew = false;
    for (int i = 0; i < kTexts; ++i)
        made.push_back(TakeWindow("TaharezLook/StaticText", "Control Edit New " + std::to_string(i), isNew));
    for (int i = 0; i < kButtons; ++i)
        made.push_back(TakeBindingButton("Control Edit New Button " + std::to_string(i)));
    for (int i = 0; i < kItems; ++i)
        made.push_back(TakePadItem("Control Edit New Item " + std::to_string(i), "", "CentreAligned", kTextColours));
    for (CEGUI::Window* window : made)
        ReturnWindow(window);
}

// Accepts a null window, so Init can pass the results of its lookups without testing them.
void UIControlEdit::SubscribeClick(CEGUI::Window* window, bool (UIControlEdit::*handler)(const CEGUI::EventArgs&))
{
    if (window)
        window->subscribeEvent(CEGUI::Window::EventMouseClick, CEGUI::Event::Subscriber(handler, this));
}

void UIControlEdit::SubscribeHover(CEGUI::Window* window)
{
    if (window)
        window->subscribeEvent(CEGUI::Window::EventMouseEntersArea,
                               CEGUI::Event::Subscriber(&UIControlEdit::OnWidgetHovered, this));
}

bool UIControlEdit::OnRadioGroupChanged(const CEGUI::EventArgs& args)
{
    // The radios of a group sit in windows of their own: selecting one
    // deselects the others here.
    auto* radio = dynamic_cast<CEGUI::RadioButton*>(static_cast<const CEGUI::WindowEventArgs&>(args).window);
    // Deselecting another radio below fires this event again. Those calls end here, which stops
    // the recursion.
    if (!radio || !radio->isSelected())
        return true;
    for (const std::vector<CEGUI::RadioButton*>& group : m_radioGroups)
        if (std::find(group.begin(), group.end(), radio) != group.end())
            for (CEGUI::RadioButton* other : group)
                if (other != radio && other->isSelected())
                    other->setSelected(false);
    return true;
}

void UIControlEdit::Init()
{
    using CEGUI::Event;
    // The radios in each list exclude one another: the device, the wheel, the aim, and then one
    // group for each joystick row.
    m_radioGroups = {{m_mouseRadio, m_gamepadRadio, m_joyStickRadio},
                     {m_wheelZoomRadio, m_wheelWeaponRadio},
                     {m_aimHoldRadio, m_aimToggleRadio}};
    for (int row = 0; row < kJoyStickRows; ++row)
        m_radioGroups.emplace_back(std::begin(m_axisRadios[row]), std::end(m_axisRadios[row]));
    for (std::vector<CEGUI::RadioButton*>& group : m_radioGroups)
    {
        // Missing radios are taken out once, so the loops over the groups need no null test.
        group.erase(std::remove(group.begin(), group.end(), nullptr), group.end());
        // Keep this subscription ahead of the device handler's below. OnDeviceRadioChanged tests
        // the mouse radio first, so the radio selected before must already be off when it runs.
        for (CEGUI::RadioButton* radio : group)
            radio->subscribeEvent(CEGUI::RadioButton::EventSelectStateChanged,
                                  Event::Subscriber(&UIControlEdit::OnRadioGroupChanged, this));
    }
    for (CEGUI::RadioButton* radio : {m_mouseRadio, m_gamepadRadio, m_joyStickRadio})
    {
        if (!radio)
            continue;
        radio->subscribeEvent(CEGUI::RadioButton::EventSelectStateChanged,
                              Event::Subscriber(&UIControlEdit::OnDeviceRadioChanged, this));
        // Sounds hang on the click and settings on the state change, so a value set by the code
        // itself makes no click sound.
        SubscribeClick(radio, &UIControlEdit::OnWidgetClicked);
    }
    if (m_resetButton)
        m_resetButton->subscribeEvent(CEGUI::PushButton::EventClicked,
                                      Event::Subscriber(&UIControlEdit::OnResetClicked, this));
    SubscribeHover(m_resetButton);
    if (m_promptOK)
        m_promptOK->subscribeEvent(CEGUI::PushButton::EventClicked,
                                   Event::Subscriber(&UIControlEdit::OnOverwriteConfirmed, this));
    if (m_promptCancel)
        m_promptCancel->subscribeEvent(CEGUI::PushButton::EventClicked,
                                       Event::Subscriber(&UIControlEdit::OnOverwriteCancelled, this));
    SubscribeHover(m_promptOK);
    SubscribeHover(m_promptCancel);

    // The mouse panel.
    for (CEGUI::Slider* slider : {m_sensitivitySlider, m_smoothSlider})
        if (slider)
            slider->subscribeEvent(CEGUI::Slider::EventValueChanged,
                                   Event::Subscriber(&UIControlEdit::OnMouseSliderChanged, this));
    if (m_invertYCheckbox)
        m_invertYCheckbox->subscribeEvent(CEGUI::ToggleButton::EventSelectStateChanged,
                                          Event::Subscriber(&UIControlEdit::OnInvertYChanged, this));
    SubscribeClick(m_invertYCheckbox, &UIControlEdit::OnWidgetClicked);
    // Both radios share one handler, and a switch fires it for the one going off as well as for
    // the one going on.
    for (CEGUI::RadioButton* radio : {m_wheelZoomRadio, m_wheelWeaponRadio})
        if (radio)
        {
            radio->subscribeEvent(CEGUI::RadioButton::EventSelectStateChanged,
                                  Event::Subscriber(&UIControlEdit::OnMouseWheelModeChanged, this));
            SubscribeClick(radio, &UIControlEdit::OnWidgetClicked);
        }
    for (CEGUI::RadioButton* radio : {m_aimHoldRadio, m_aimToggleRadio})
        if (radio)
        {
            radio->subscribeEvent(CEGUI::RadioButton::EventSelectStateChanged,
                                  Event::Subscriber(&UIControlEdit::OnAimModeChanged, this));
            SubscribeClick(radio, &UIControlEdit::OnWidgetClicked);
        }

    // The joystick panel.
    if (m_joyStickCombo)
        m_joyStickCombo->subscribeEvent(CEGUI::Combobox::EventListSelectionAccepted,
                                        Event::Subscriber(&UIControlEdit::OnJoyStickSelected, this));
    for (int row = 0; row < kJoyStickRows; ++row)
    {
        for (CEGUI::RadioButton* radio : m_axisRadios[row])
            if (radio)
            {
                radio->subscribeEvent(CEGUI::RadioButton::EventSelectStateChanged,
                                      Event::Subscriber(&UIControlEdit::OnAxisChoiceChanged, this));
                SubscribeClick(radio, &UIControlEdit::OnWidgetClicked);
            }
        if (m_invertAxis[row])
        {
            m_invertAxis[row]->subscribeEvent(CEGUI::ToggleButton::EventSelectStateChanged,
                                              Event::Subscriber(&UIControlEdit::OnAxisInvertChanged, this));
            SubscribeClick(m_invertAxis[row], &UIControlEdit::OnWidgetClicked);
        }
    }
    if (m_speedIsThrottle)
        m_speedIsThrottle->subscribeEvent(CEGUI::ToggleButton::EventSelectStateChanged,
                                          Event::Subscriber(&UIControlEdit::OnSpeedIsThrottleChanged, this));
    if (m_moveMouseArrow)
        m_moveMouseArrow->subscribeEvent(CEGUI::ToggleButton::EventSelectStateChanged,
                                         Event::Subscriber(&UIControlEdit::OnMoveMouseArrowChanged, this));
    SubscribeClick(m_speedIsThrottle, &UIControlEdit::OnWidgetClicked);
    SubscribeClick(m_moveMouseArrow, &UIControlEdit::OnWidgetClicked);
    if (m_deadSpaceSlider)
        m_deadSpaceSlider->subscribeEvent(CEGUI::Slider::EventValueChanged,
                                          Event::Subscriber(&UIControlEdit::OnDeadSpaceChanged, this));

    // The gamepad layout.
    if (m_invertPitch)
    {
        m_invertPitch->subscribeEvent(CEGUI::ToggleButton::EventSelectStateChanged,
                                      Event::Subscriber(&UIControlEdit::OnInvertPitchChanged, this));
        SubscribeClick(m_invertPitch, &UIControlEdit::OnWidgetClicked);
    }
    FillWindowPool();
    // Has to run before the two loops below, which go through m_buttonSlots and m_stickSlots to
    // make each slot accept drops.
    BuildGamepadSlotInputs();
    for (const auto& [slot, input] : m_buttonSlots)
        slot->subscribeEvent(CEGUI::Window::EventDragDropItemDropped,
                             Event::Subscriber(&UIControlEdit::OnDropOnButtonSlot, this));
    for (const auto& [slot, input] : m_stickSlots)
        slot->subscribeEvent(CEGUI::Window::EventDragDropItemDropped,
                             Event::Subscriber(&UIControlEdit::OnDropOnStickSlot, this));

    // All three sliders run from 0 to 1.
    for (CEGUI::Slider* slider : {m_sensitivitySlider, m_smoothSlider, m_deadSpaceSlider})
        if (slider)
            slider->setMaxValue(1.0f);

    const TextDirectory* texts = TextDirectory::Get();
    // Pairs a window's path with the key of its tooltip text. A path the layout lacks is logged by
    // FindEditWindow and passed over.
    const struct
    {
        const char* window;
        const char* text;
    } tooltips[] = {
        {"ControlEdit/MouseSettings/Sensitivity/Label", "MOUSE_SENSITIVITY_TOOLTIP"},
        {"ControlEdit/MouseSettings/Smooth/Label", "MOUSE_SMOOTHNESS_TOOLTIP"},
        {"ControlEdit/MouseSettings/Steering/Label", "MOUSE_INVERT_TOOLTIP"},
        {"ControlEdit/MouseSettings/MouseWheel/Label", "MOUSE_WHEEL_TOOLTIP"},
        {"ControlEdit/MouseSettings/AimSetting/Label", "AIM_SETTING_TOOLTIP"},
        {"ControlEdit/Reset/Button", "RESET_CONTROLS_BUTTON_TOOLTIP"},
        {"ControlEdit/JoyStickSettings/SpeedIsThrottle/Checkbox", "SPEED_IS_THROTTLE_TOOLTIP"},
        {"ControlEdit/JoyStickSettings/MoveMouseArrow/Checkbox", "JOYSTICK_MOVES_ARROW_TOOLTIP"},
    };
    for (const auto& tooltip : tooltips)
        if (CEGUI::Window* window = FindEditWindow(tooltip.window))
            window->setTooltipText(ToCEGUIString(texts->LookupText(tooltip.text)));
}

// The slides are stepped even when the screen is closed, so that a slide out can finish; the
// scroll checks for itself whether the screen is active.
void UIControlEdit::Update(float dt)
{
    UpdateSlideIn();
    UpdateSlideOut();
    UpdateAutoScroll(dt);
}

// Moves the pane a little each frame while the gamepad panel is visible: a frame of 0.05 s adds
// 0.005.
void UIControlEdit::UpdateAutoScroll(float dt)
{
    if (!IsActive() || !m_bAutoScroll || !m_gamepadPanel || !m_gamepadPanel->isVisible() || !m_pane)
        return;
    float position = m_pane->getVerticalScrollPosition() + dt * kGamepadScrollSpeed;
    // Stops exactly on the target and switches itself off, after which the player scrolls freely.
    // A pane that already stands further down is set back to the target.
    if (position >= kGamepadScrollTarget)
    {
        position = kGamepadScrollTarget;
        m_bAutoScroll = false;
    }
    m_pane->setVerticalScrollPosition(position);
}

// Chooses the scheme that the screen edits and titles it. An unknown type asserts and leaves no
// scheme set.
void UIControlEdit::SetControlScheme(int type)
{
    m_pScheme = InputSystem::Get()->GetControlScheme(type);
    if (!m_pScheme)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Two runs of three types count as a person's, the player's own and the defaults; the others
    // are a ship's. The test needs the values within each run to be consecutive.
    const bool person = (type >= Scheme_PersonKeyboard && type <= Scheme_PersonJoystick) ||
                        (type >= Scheme_PersonKeyboardDefault && type <= Scheme_PersonKeyboardDefault + 2);
    if (m_title)
        m_title->setText(
            ToCEGUIString(TextDirectory::Get()->LookupText(person ? "EDIT_TROOP_CONTROLS" : "EDIT_SHIP_CONTROLS")));
}

int UIControlEdit::GetSelectedSchemeType(bool ship)
{
    return ship ? InputSystem::Get()->GetShipSchemeType() : InputSystem::Get()->GetPersonSchemeType();
}

// Opens the editor or saves and leaves it. Closing can be put off by the auto-aim question, and
// then the screen stays active until the answer calls this again.
void UIControlEdit::SetActive(bool show, bool runHooks)
{
    if (show == IsActive())
        return;
    InputSystem* input = InputSystem::Get();
    UISystem* ui = UISystem::Get();
    if (show)
    {
        SlideIn(Slide_Down, kControlEditSlideTime);
        if (m_mouseRadio)
            SetFocusWindow(m_mouseRadio);
        HidePrompt();
        // No overwrite question and no edited button may be left over from an earlier visit.
        m_bAwaitingOverwrite = false;
        m_pEditedButton = nullptr;
        // Every raw input comes here while the screen is open.
        input->SetController(InputSystem::ControllerUIControl);
        input->ActivatePersonControlScheme();
        BuildControlList();
        ShowControlScheme();
        if (m_dialogRoot)
            m_dialogRoot->setVisible(true);
        if (m_pane)
            m_pane->setVerticalScrollPosition(0.0f);
    }
    else
    {
        // When the question was asked, nothing below has happened yet: no saving, no clearing.
        // OnDialogResult closes the screen again after dropping the flag, and that second pass
        // goes through.
        bool asked = false;
        AskEnableAutoAim(asked);
        if (asked)
            return;
        // The player's bindings outlast the game.
        input->SaveControlSchemes(true);
        LogMsg("UIControlEdit: the control files are written", 2);
        m_bAwaitingOverwrite = false;
        m_pEditedButton = nullptr;
        // Stays empty until SetControlScheme runs again; the device and reset handlers assert
        // without it.
        m_pScheme = nullptr;
        ClearControlList();
        ClearGamepadControlItems();
        ClearGamepadSteerItems();
        m_bAutoScroll = false;
        m_bAskAutoAim = false;
        // Back in play the camera watches what the player controls again.
        input->RestoreControlledMobileController(InputSystem::ControllerUIControl, true);
        // Over the main menu the editor slides away and the control selection comes back.
        // Otherwise it vanishes at once.
        if (ui->IsScreenActive(UIScreen_MainMenu))
        {
            SlideOut(Slide_Up, kControlEditSlideTime);
            ui->SetScreenActive(UIScreen_ControlSelect, true, false);
        }
        else
            SetWindowVisible(false);
        HidePrompt();
        if (m_dialogRoot)
            m_dialogRoot->setVisible(false);
    }
    // Comes last, so IsActive tells the old state during all the steps above.
    UIScreen::SetActive(show, runHooks);
}

// Asks only if a gamepad or joystick was picked for the person during this visit, that kind of
// scheme is still selected, and planet auto-aim is off. The result tells the caller to wait.
void UIControlEdit::AskEnableAutoAim(bool& asked)
{
    asked = false;
    const int personType = InputSystem::Get()->GetPersonSchemeType();
    if (!m_bAskAutoAim || (personType != Scheme_PersonGamepad && personType != Scheme_PersonJoystick) ||
        CombatSystem::Get()->IsPlanetAutoAim())
        return;
    const TextDirectory* texts = TextDirectory::Get();
    UISystem::Get()->GetScreen<UIDialog>()->ShowOKCancel(this, texts->LookupText("ENABLE_AUTOAIM_FOR_GAMEPAD_DIALOG"),
                                                         texts->LookupText("YES"), texts->LookupText("NO"), "");
    asked = true;
}

void UIControlEdit::OnDialogResult(bool yes)
{
    if (yes)
    {
        CombatSystem::Get()->SetPlanetAutoAim(true);
        CombatSystem::Get()->SaveDifficultySettings();
    }
    // Must be cleared before closing. After a no the auto-aim is still off, and the question would
    // come up again on every attempt to leave.
    m_bAskAutoAim = false;
    SetActive(false, true);
}

void UIControlEdit::RefreshIfActive()
{
    if (IsActive())
        ShowControlScheme();
}

bool UIControlEdit::IsChangeDialogVisible() const
{
    // Counts the parents too: a prompt inside the hidden dialog root is not visible, even if its
    // own flag says so.
    return m_prompt && m_prompt->isEffectiveVisible();
}

void UIControlEdit::HidePrompt()
{
    if (m_prompt)
        m_prompt->setVisible(false);
}

// Works only while the overwrite prompt is up: left puts the pointer on OK, right on Cancel. It
// does not press either.
void UIControlEdit::HandleDPad(int direction)
{
    if (!IsChangeDialogVisible())
        return;
    if (direction == DPad_Left)
        UISystem::Get()->MoveMouseToWindow(m_promptOK);
    else if (direction == DPad_Right)
        UISystem::Get()->MoveMouseToWindow(m_promptCancel);
}

// Switches the edited scheme to another device, staying with the ship or the person as before, and
// rebuilds the list for it.
bool UIControlEdit::OnDeviceRadioChanged(const CEGUI::EventArgs& args)
{
    if (!m_pScheme)
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    // Changes made while this flag is set are not taken as the player's choice.
    if (m_bUpdating)
        return true;
    auto* radio = dynamic_cast<CEGUI::RadioButton*>(static_cast<const CEGUI::WindowEventArgs&>(args).window);
    if (!radio)
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    // The radio being switched off reports too; only the one switched on counts.
    if (!radio->isSelected())
        return true;
    InputSystem* input = InputSystem::Get();
    // Read from the old scheme, which SetControlScheme replaces further down.
    const bool ship = m_pScheme->IsShipScheme();
    int type = Scheme_None;
    if (m_mouseRadio && m_mouseRadio->isSelected())
        type = ship ? Scheme_ShipKeyboard : Scheme_PersonKeyboard;
    else if (m_gamepadRadio && m_gamepadRadio->isSelected())
    {
        type = ship ? Scheme_ShipGamepad : Scheme_PersonGamepad;
        // UpdateAutoScroll then brings the gamepad layout into view.
        m_bAutoScroll = true;
        if (!ship)
            m_bAskAutoAim = true;
    }
    else if (m_joyStickRadio && m_joyStickRadio->isSelected())
    {
        type = ship ? Scheme_ShipJoystick : Scheme_PersonJoystick;
        // Only noted here and asked on closing. If the player goes back to the mouse, the flag
        // stays, but AskEnableAutoAim sees the keyboard scheme and does not ask.
        if (!ship)
            m_bAskAutoAim = true;
    }
    else
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    if (ship)
        input->SetShipSchemeType(type);
    else
        input->SetPersonSchemeType(type);
    SetControlScheme(type);
    // The list shows the bindings of a single scheme, so the old rows go before those of the new
    // one are built.
    ClearControlList();
    BuildControlList();
    ShowControlScheme();
    return true;
}

bool UIControlEdit::OnResetClicked(const CEGUI::EventArgs&)
{
    if (!m_pScheme)
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    // Only the scheme being edited is reset; those of the other devices keep their bindings.
    InputSystem::Get()->ResetControlSchemeToDefault(m_pScheme->GetType());
    ShowControlScheme();
    UISystem::Get()->GetScreen<UIDialog>()->ShowOK(TextDirectory::Get()->LookupText("CONTROLS_RESET_DIALOG"),
                                                   UIDialog::kNoticeColour, "OK");
    return true;
}

bool UIControlEdit::OnWidgetClicked(const CEGUI::EventArgs&)
{
    SoundSystem::Get()->PlayUISound(UISound_Modify, false);
    return true;
}

bool UIControlEdit::OnWidgetHovered(const CEGUI::EventArgs&)
{
    // While the screen moves, its widgets pass under a still pointer, and each of them would
    // sound.
    if (!IsSliding())
        SoundSystem::Get()->PlayUISound(UISound_Hover, false);
    return true;
}

// The caller owns lastPlayed, so separate values give separate limits.
void UIControlEdit::PlayModifyGated(float& lastPlayed)
{
    // A dragged slider changes its value every frame: its sound plays at
    // most every 0.3 s, and not while the screen slides in.
    if (IsSlidingIn())
        return;
    const float now = RealNow();
    // After a sound at 10.0, a change at 10.2 stays silent and one at 10.35 sounds. Silent changes
    // do not move lastPlayed, so a long drag sounds again and again and not just once.
    if (now - lastPlayed <= 0.3f)
        return;
    lastPlayed = now;
    SoundSystem::Get()->PlayUISound(UISound_Modify, false);
}
