// The control list of the editing screen: the family's controls by category,
// each with its two binding buttons, below the device panel in the pane.
#include <strings.h>

#include <CEGUI/CEGUI.h>

#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/OptionSystem.h"
#include "core/TextDirectory.h"
#include "core/UIText.h"
#include "input/ControlScheme.h"
#include "input/InputSystem.h"
#include "screens/UIControlEdit.h"

namespace
{
// A row of a list: its control and its override text id ("": none); a row
// with control 0 is a category header, its text id in the override.
struct ControlListRow
{
    // BuildListRows compares this with Control_None to tell a header from a control row, so the
    // literal 0 in the tables relies on Control_None being 0.
    int control;
    const char* text;
};

// The categories the ship and the person lists share at their end.
const ControlListRow kSharedRows[] = {
    {0, "CONTROL_CATEGORY_CAMERA"},
    {Control_RotateCamera, ""},
    {Control_ZoomIn, ""},
    {Control_ZoomOut, ""},
    {0, "CONTROL_CATEGORY_SELECTION"},
    {Control_SelectNext, ""},
    {Control_SelectNextEnemy, ""},
    {0, "CONTROL_CATEGORY_CENTRAL_MENU"},
    {Control_CentralMenu, ""},
    {Control_MissionPanel, ""},
    {Control_ShipPanel, ""},
    {Control_ItemsPanel, ""},
    {Control_SkillPanel, ""},
    {Control_CommunicatePanel, ""},
    {Control_GalaxyMapPanel, ""},
    {Control_BioPanel, ""},
    {Control_ScannerPanel, ""},
    {0, "CONTROL_CATEGORY_UI"},
    {Control_MainMenu, ""},
    {Control_Pause, ""},
    {Control_UIVisibility, "CONTROL_UI_VISIBILITY"},
    {Control_ScreenShot, ""},
};

// BuildListRows puts the shared rows straight after these. A control or category text id may stand
// only once across both tables, because the window names are made from them. Control_Slot1 + n
// relies on the slot controls having consecutive values.
const ControlListRow kShipRows[] = {
    {0, "CONTROL_CATEGORY_MOVEMENT"},
    {Control_Forward, "CONTROL_SPEED_UP"},
    {Control_Backward, "CONTROL_SPEED_DOWN"},
    {Control_Fast, "CONTROL_SPEED_THRUST"},
    {Control_StrafeLeft, ""},
    {Control_StrafeRight, ""},
    {Control_Clockwise, "CONTROL_ROLL_CLOCKWISE"},
    {Control_CounterClockwise, "CONTROL_ROLL_ANTICLOCKWISE"},
    {Control_Use, ""},
    {Control_Jump, ""},
    {0, "CONTROL_CATEGORY_COMBAT"},
    {Control_Fire, ""},
    {Control_Aim, ""},
    {0, "CONTROL_CATEGORY_SLOTS"},
    {Control_Slot1, "CONTROL_SLOT_1_SHIELD_GEN"},
    {Control_Slot1 + 1, "CONTROL_SLOT_2_Missile"},
    {Control_Slot1 + 2, "CONTROL_SLOT_3_EMP"},
    {Control_Slot1 + 3, "CONTROL_SLOT_4_TELEPORT"},
    {Control_NextSlot, ""},
    {Control_PreviousSlot, ""},
    {Control_UseSlot, ""},
};

// The same control can carry another label here than in the ship list: Control_Fast shows
// CONTROL_WALK_RUN for a person and CONTROL_SPEED_THRUST for a ship.
const ControlListRow kPersonRows[] = {
    {0, "CONTROL_CATEGORY_MOVEMENT"},
    {Control_Forward, ""},
    {Control_Backward, ""},
    {Control_StrafeLeft, ""},
    {Control_StrafeRight, ""},
    {Control_Fast, "CONTROL_WALK_RUN"},
    {Control_Use, ""},
    {0, "CONTROL_CATEGORY_COMBAT"},
    {Control_Fire, ""},
    {Control_Aim, ""},
    {Control_Reload, ""},
    {Control_Weapon1, ""},
    {Control_Weapon2, ""},
    {Control_Weapon3, ""},
    {Control_NextWeapon, ""},
    {Control_PreviousWeapon, ""},
    {Control_Construct, ""},
    {0, "CONTROL_CATEGORY_STIM_SLOTS"},
    {Control_Slot1, ""},
    {Control_Slot1 + 1, ""},
    {Control_Slot1 + 2, ""},
    {Control_Slot1 + 3, ""},
    {Control_Slot1 + 4, ""},
    {Control_Slot1 + 5, ""},
    {Control_Slot1 + 6, ""},
    {Control_Slot8, ""},
    {Control_NextSlot, ""},
    {Control_PreviousSlot, ""},
    {Control_UseSlot, ""},
};

// This list stands alone. BuildListRows returns before it adds the shared rows, so the UI category
// here never meets the one in kSharedRows, which would give a second header of the same name.
const ControlListRow kGamepadRows[] = {
    {0, "CONTROL_CATEGORY_UI"},
    {Control_Pause, ""},
    {Control_UIVisibility, "CONTROL_UI_VISIBILITY"},
    {Control_ScreenShot, ""},
};

// The list's geometry, in the pane's relative units.
constexpr float kListTopGamepad = 1.21f;
constexpr float kListTopJoyStick = 0.92f;
constexpr float kListTopMouse = 0.82f;
// A header moves the list down by this gap plus its height, 0.086 in all. In a mouse scheme, which
// starts at 0.82, the first header sits at 0.836, the first control row at 0.906 and the second at
// 1.016.
constexpr float kHeaderGap = 0.016f;
constexpr float kHeaderHeight = 0.07f;
constexpr float kRowStep = 0.11f;
constexpr float kLabelHeight = 0.06f;
// A row: its label, then the two binding buttons. Wider and in a smaller font
// than the layout's first sketch (labels 0.25 wide at 0.1, buttons 0.3 wide
// at 0.35 and 0.65, all in the normal font): there the longer control names
// and input names were cut off at every screen size.
constexpr float kLabelLeft = 0.02f;
constexpr float kLabelWidth = 0.35f;
constexpr float kButtonWidth = 0.29f;
constexpr float kButtonColumns[2] = {kLabelLeft + kLabelWidth + 0.01f, kLabelLeft + kLabelWidth + kButtonWidth + 0.02f};
// Longer labels wrap onto two lines outside English.
constexpr size_t kLabelWrapLength = 21;

// Gives a purely relative measure with no pixel offset, so the rows scale with the pane.
CEGUI::UDim Rel(float value)
{
    return CEGUI::UDim(value, 0.0f);
}
}

// Builds the rows for the current scheme, which must be set. Windows of an earlier list are not
// given back here: ClearControlList does that and has to run first when a list already exists.
void UIControlEdit::BuildControlList()
{
    if (!m_pScheme)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Overrides belong to one scheme. Control_Forward has one for a ship but none for a person, so
    // an entry left behind would make ControlName give the ship's wording in a person scheme.
    m_labelOverrides.clear();
    // The pane sizes its content once, after the last row.
    const bool autoSized = m_pane && m_pane->isContentPaneAutoSized();
    // Only a pane that sized itself before is set back to doing so afterwards; one with a fixed
    // content area keeps it.
    if (autoSized)
        m_pane->setContentPaneAutoSized(false);
    BuildListRows();
    if (autoSized)
        m_pane->setContentPaneAutoSized(true);
}

// Picks the tables by scheme type and sets m_fListY to the list's top. From there the two Add
// methods place each row at m_fListY and move it on, so the order of the calls is the order on
// screen. The scheme must not be null; BuildControlList has checked it.
void UIControlEdit::BuildListRows()
{
    const int type = m_pScheme->GetType();
    auto add = [this](const ControlListRow* begin, const ControlListRow* end) {
        for (const ControlListRow* row = begin; row != end; ++row)
        {
            if (row->control == Control_None)
                AddCategoryHeader(row->text);
            else
                AddControlRow(row->control, row->text);
        }
    };
    if (type == Scheme_PersonGamepad || type == Scheme_ShipGamepad)
    {
        m_fListY = kListTopGamepad;
        add(std::begin(kGamepadRows), std::end(kGamepadRows));
        return;
    }
    // The start depends on the device, as its panel stands above the list. Types other than the
    // two joystick ones take the mouse position, since the gamepad types have already returned.
    m_fListY = (type == Scheme_PersonJoystick || type == Scheme_ShipJoystick) ? kListTopJoyStick : kListTopMouse;
    if (m_pScheme->IsShipScheme())
        add(std::begin(kShipRows), std::end(kShipRows));
    else
        add(std::begin(kPersonRows), std::end(kPersonRows));
    add(std::begin(kSharedRows), std::end(kSharedRows));
}

// Gives back the list's windows and forgets them. Each window is held in just one of the three
// containers, headers and labels in m_rowWindows and buttons in the map of their slot, so none is
// returned twice. m_fListY and the label overrides stay as they are until the next build resets
// them.
void UIControlEdit::ClearControlList()
{
    for (CEGUI::Window* window : m_rowWindows)
        ReturnWindow(window);
    for (const auto& [button, control] : m_firstButtons)
        ReturnWindow(button);
    for (const auto& [button, control] : m_secondButtons)
        ReturnWindow(button);
    m_rowWindows.clear();
    m_firstButtons.clear();
    m_secondButtons.clear();
    // The button being edited belonged to this list, so the pointer would refer to a window
    // already given back, and the prompt would ask for a binding with no row.
    if (m_pEditedButton)
    {
        m_pEditedButton = nullptr;
        HidePrompt();
    }
}

// Without a pane nothing is made and m_fListY does not move.
void UIControlEdit::AddCategoryHeader(const std::string& textId)
{
    if (!m_pane)
        return;
    m_fListY += kHeaderGap;
    // Named after its text id: the name stays unique when a text is missing.
    bool made = false;
    CEGUI::Window* header = TakeWindow("TaharezLook/StaticText", "Control Label: " + textId, made);
    // The properties are written on each call without asking whether the window is new, so the
    // look does not depend on what a kept window was used for before.
    header->setProperty("HorzFormatting", "CentreAligned");
    header->setProperty("VertFormatting", "CentreAligned");
    header->setProperty("BackgroundEnabled", "true");
    header->setProperty("FrameEnabled", "false");
    header->setProperty("TextColours", kTextColours);
    // A kept window may come from a label or button: the header has the
    // GUI's own font.
    header->setFont(static_cast<const CEGUI::Font*>(nullptr));
    header->setText(ToCEGUIString(TextDirectory::Get()->LookupText(textId)));
    header->setSize(CEGUI::USize(Rel(0.8f), Rel(kHeaderHeight)));
    header->setPosition(CEGUI::UVector2(Rel(0.1f), Rel(m_fListY)));
    m_pane->addChild(header);
    // ClearControlList finds the window again only through this list.
    m_rowWindows.push_back(header);
    m_fListY += kHeaderHeight;
}

// Makes one label and two binding buttons at m_fListY, then moves down a row. The button texts
// stay unset here; ShowControlScheme fills them in from the bindings.
void UIControlEdit::AddControlRow(int control, const std::string& overrideTextId)
{
    if (!m_pane)
        return;
    const TextDirectory* texts = TextDirectory::Get();
    const std::string defaultLabel = EnumMap::GetEnumText(EnumMap::InputControl, control);
    const std::string shown = overrideTextId.empty() ? defaultLabel : texts->LookupText(overrideTextId);
    // The windows are named after the control's value name, which is unique
    // in a list; the looked-up label is not when a text is missing.
    const std::string base = std::string("Control: ") + EnumMap::GetEnumName(EnumMap::InputControl, control);
    bool made = false;
    CEGUI::Window* label = TakeWindow("TaharezLook/StaticText", base, made);
    label->setProperty("HorzFormatting", "LeftAligned");
    label->setProperty("VertFormatting", "CentreAligned");
    label->setProperty("BackgroundEnabled", "true");
    label->setProperty("FrameEnabled", "false");
    label->setProperty("TextColours", kTextColours);
    label->setProperty("Font", "FontSmall");
    // The label takes no mouse input itself, so the mouse reaches the window beneath it.
    label->setProperty("MousePassThroughEnabled", "true");
    label->setText(ToCEGUIString(shown));
    // The offset sets the label about level with the middle of the taller button: its centre is
    // 0.055 below the row's top, the button's 0.06.
    float labelY = m_fListY + 0.025f;
    float labelHeight = kLabelHeight;
    // The language is compared without regard to case. The length is taken after the UTF-8 text is
    // turned into a CEGUI string, so an accented letter counts as one character and not as its
    // bytes: 21 characters stay on one line, 22 wrap.
    if (strcasecmp(OptionSystem::Get()->m_language.c_str(), "english") != 0 &&
        CEGUI::String(reinterpret_cast<const CEGUI::utf8*>(shown.c_str())).length() > kLabelWrapLength)
    {
        // Moving up by half a line and doubling the height keeps the centre where it was: the
        // label now runs from 0.005 above the row's top to 0.115 below it.
        labelY -= kLabelHeight / 2.0f;
        labelHeight *= 2.0f;
        label->setProperty("HorzFormatting", "WordWrapLeftAligned");
    }
    label->setSize(CEGUI::USize(Rel(kLabelWidth), Rel(labelHeight)));
    label->setPosition(CEGUI::UVector2(Rel(kLabelLeft), Rel(labelY)));
    m_pane->addChild(label);
    m_rowWindows.push_back(label);

    // Slot 0 is the first binding and slot 1 the second. The map a button is put in is the only
    // record of its slot, which IsFirstBindingButton reads back.
    for (int slot = 0; slot < 2; ++slot)
    {
        CEGUI::Window* button = TakeBindingButton(base + ", Button " + std::to_string(slot + 1));
        button->setSize(CEGUI::USize(Rel(kButtonWidth), Rel(0.12f)));
        button->setPosition(CEGUI::UVector2(Rel(kButtonColumns[slot]), Rel(m_fListY)));
        m_pane->addChild(button);
        (slot == 0 ? m_firstButtons : m_secondButtons)[button] = control;
    }
    // Keeps the wording the row shows, so that ControlName names the control in the same way
    // elsewhere.
    if (!overrideTextId.empty())
        m_labelOverrides[control] = shown;
    m_fListY += kRowStep;
}

// Brings the radio, device panel and button texts in line with the scheme, then makes the scheme's
// kind the active one. The list must have been built for this scheme, as only the buttons in the
// two maps get a text.
void UIControlEdit::ShowControlScheme()
{
    if (!m_pScheme)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Setting a radio, checkbox or slider raises the same change events as the user does. While
    // this flag is set the panel handlers write nothing back. A return added before the flag is
    // cleared would leave them ignoring the user.
    m_bUpdating = true;
    const int type = m_pScheme->GetType();
    switch (type)
    {
    case Scheme_PersonGamepad:
    case Scheme_ShipGamepad:
        if (m_gamepadRadio)
            m_gamepadRadio->setSelected(true);
        ShowGamepadSettings();
        break;
    case Scheme_PersonJoystick:
    case Scheme_ShipJoystick:
        if (m_joyStickRadio)
            m_joyStickRadio->setSelected(true);
        ShowJoyStickSettings();
        break;
    case Scheme_PersonKeyboard:
    case Scheme_ShipKeyboard:
        if (m_mouseRadio)
            m_mouseRadio->setSelected(true);
        ShowMouseSettings();
        break;
    default:
        GAME_ASSERT_FAIL();
        break;
    }
    InputSystem* input = InputSystem::Get();
    for (int slot = 0; slot < 2; ++slot)
        for (const auto& [button, control] : slot == 0 ? m_firstButtons : m_secondButtons)
            button->setText(ToCEGUIString(input->GetBindingText(m_pScheme, control, slot)));
    // Relies on the enum's order: the ship types form one run from keyboard to joystick, and so do
    // the person types. A type outside both runs ends in the assertion.
    if (type >= Scheme_ShipKeyboard && type <= Scheme_ShipJoystick)
        input->ActivateShipControlScheme();
    else if (type >= Scheme_PersonKeyboard && type <= Scheme_PersonJoystick)
        input->ActivatePersonControlScheme();
    else
        GAME_ASSERT_FAIL();
    m_bUpdating = false;
}

// Looks through both columns, as either button of a row stands for the same control. The maps are
// keyed by non-const pointers, so the cast serves the lookup only and the window is not changed.
// An unknown button asserts and gives Control_None.
int UIControlEdit::GetControlForButton(const CEGUI::Window* button) const
{
    for (const auto* column : {&m_firstButtons, &m_secondButtons})
    {
        const auto found = column->find(const_cast<CEGUI::Window*>(button));
        if (found != column->end())
            return found->second;
    }
    GAME_ASSERT_FAIL();
    return Control_None;
}

// False means the second slot only for a button known to be in the list; an unknown one gives
// false too.
bool UIControlEdit::IsFirstBindingButton(const CEGUI::Window* button) const
{
    return m_firstButtons.count(const_cast<CEGUI::Window*>(button)) > 0;
}

// Gives the label shown in the list if the row has an override, and otherwise the control's
// general text, which also serves controls without a row.
std::string UIControlEdit::ControlName(int control) const
{
    const auto found = m_labelOverrides.find(control);
    return found != m_labelOverrides.end() ? found->second : EnumMap::GetEnumText(EnumMap::InputControl, control);
}

// Without a scheme the answer is false, with no assertion.
bool UIControlEdit::IsGamepadScheme() const
{
    return m_pScheme && (m_pScheme->GetType() == Scheme_PersonGamepad || m_pScheme->GetType() == Scheme_ShipGamepad);
}
