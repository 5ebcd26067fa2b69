// The gamepad layout of the editing screen: a picture of the pad with a slot
// per button, trigger and stick. Each control bound to a pad input shows as
// a label in its slot; dragging a label onto another slot swaps the two
// controls, and the turn and move labels decide which stick steers.
#include <algorithm>

#include <CEGUI/CEGUI.h>

#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "core/UIText.h"
#include "input/ControlScheme.h"
#include "input/InputSystem.h"
#include "screens/UIControlEdit.h"
#include "screens/UIDialog.h"
#include "sound/SoundSystem.h"
#include "sound/UISoundType.h"
#include "ui/UISystem.h"

namespace
{
// Joined with a PadSlot name or a stick's name to find the slot's window.
const char* const kGamepadPanel = "ControlEdit/GamepadSettings/";
// The two prefixes keep the names of control labels and steering labels apart, even when their
// texts are equal.
const char* const kControlItemPrefix = "Gamepad Control: ";
const char* const kSteerItemPrefix = "Gamepad Steering: ";

// A button slot's input for both pad numberings: a button (>= 0), a trigger
// axis (axis >= 0) or a D-pad direction (dpad > 0).
struct PadSlot
{
    // The window's name below kGamepadPanel; a slot whose window isn't found is left out of the
    // map.
    const char* name;
    int button;
    int axis;
    // An OIS::Pov direction: up, down, right and left are hexadecimal 1, 10, 100 and 1000, so 1,
    // 16, 256 and 4096 here.
    int dpad;
};
// Without the forced numbering, and with it. The D-pad of these pads is a
// hat on Linux, where the forced numbering is the one the pads report: its
// slots hold D-pad directions in both.
const PadSlot kPadSlotsOff[] = {
    {"ButtonA", 8, -1, 0},        {"ButtonB", 9, -1, 0},         {"ButtonX", 10, -1, 0},    {"ButtonY", 11, -1, 0},
    {"LeftBumper", 4, -1, 0},     {"RightBumper", 5, -1, 0},     {"LeftTrigger", -1, 4, 0}, {"RightTrigger", -1, 5, 0},
    {"LeftStickClick", 2, -1, 0}, {"RightStickClick", 3, -1, 0}, {"DPadUp", -1, -1, 1},     {"DPadDown", -1, -1, 16},
    {"DPadLeft", -1, -1, 4096},   {"DPadRight", -1, -1, 256},    {"Start", 0, -1, 0},       {"Back", 1, -1, 0},
};
// The left trigger is axis 2 here and 4 in the table above, while the right one is 5 in both.
// UIControlController::OnJoyStickAxis uses the same numbers, so the two places have to change
// together.
const PadSlot kPadSlotsOn[] = {
    {"ButtonA", 0, -1, 0},        {"ButtonB", 1, -1, 0},          {"ButtonX", 2, -1, 0},     {"ButtonY", 3, -1, 0},
    {"LeftBumper", 4, -1, 0},     {"RightBumper", 5, -1, 0},      {"LeftTrigger", -1, 2, 0}, {"RightTrigger", -1, 5, 0},
    {"LeftStickClick", 9, -1, 0}, {"RightStickClick", 10, -1, 0}, {"DPadUp", -1, -1, 1},     {"DPadDown", -1, -1, 16},
    {"DPadLeft", -1, -1, 4096},   {"DPadRight", -1, -1, 256},     {"Start", 7, -1, 0},       {"Back", 6, -1, 0},
};

// The D-pad is tested first because its slots have -1 for both button and axis and would otherwise
// come out as button -1. LeftTrigger {-1, 4, 0} gives axis 4, ButtonA {8, -1, 0} gives button 8.
DeviceInput PadSlotInput(const PadSlot& slot)
{
    if (slot.dpad > 0)
        return DeviceInput::DPad(slot.dpad);
    return slot.axis >= 0 ? DeviceInput::JoyStickAxis(slot.axis) : DeviceInput::JoyStickButton(slot.button);
}

// The first item in a slot (none when it is empty).
CEGUI::Window* SlotOccupant(CEGUI::Window* slot, const CEGUI::Window* except)
{
    // Only drag containers count as occupants, so other child windows of the slot are passed over.
    // The dragged item is skipped through "except", as it may still be a child of the slot it is
    // dropped on.
    for (size_t i = 0; i < slot->getChildCount(); ++i)
    {
        CEGUI::Window* child = slot->getChildAtIdx(i);
        if (child != except && dynamic_cast<CEGUI::DragContainer*>(child))
            return child;
    }
    return nullptr;
}
}

// Fills the two maps that tie slot windows to inputs. It has to run before the layout is shown or
// a label dropped, since those steps read the maps and m_directInputPad.
void UIControlEdit::BuildGamepadSlotInputs()
{
    InputSystem* input = InputSystem::Get();
    m_directInputPad = input->IsDirectInputForced() || input->UsesDirectInputPadNumbering();
    m_buttonSlots.clear();
    m_stickSlots.clear();
    for (const PadSlot& slot : m_directInputPad ? kPadSlotsOn : kPadSlotsOff)
        if (CEGUI::Window* window = FindEditWindow(std::string(kGamepadPanel) + slot.name))
            m_buttonSlots[window] = PadSlotInput(slot);
    // A stick is represented by one axis only, which serves to tell left (0) from right. The axes
    // that really steer are chosen in WriteStickSteering.
    if (CEGUI::Window* left = FindEditWindow(std::string(kGamepadPanel) + "LeftStick"))
        m_stickSlots[left] = DeviceInput::JoyStickAxis(0);
    if (CEGUI::Window* right = FindEditWindow(std::string(kGamepadPanel) + "RightStick"))
        m_stickSlots[right] = DeviceInput::JoyStickAxis(m_directInputPad ? 3 : 2);
}

// The reverse of the slot map, by linear search. Keys and mouse buttons have no slot, and neither
// has a pad input missing from the table; both give null.
CEGUI::Window* UIControlEdit::GetSlotForDeviceInput(const DeviceInput& input) const
{
    if (input.m_device != Device_JoyStick && input.m_device != Device_DPad)
        return nullptr;
    for (const auto& [slot, slotInput] : m_buttonSlots)
        if (slotInput == input)
            return slot;
    return nullptr;
}

// Rebuilds every label from the scheme. The old ones are returned first, otherwise each showing
// would add another set to the slots.
void UIControlEdit::ShowGamepadSettings()
{
    if (!m_pScheme)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    ShowDevicePanels(false, false, true);
    ClearGamepadControlItems();
    ClearGamepadSteerItems();
    const TextDirectory* texts = TextDirectory::Get();
    const bool ship = m_pScheme->IsShipScheme();
    for (int control = Control_None + 1; control < Control_Count; ++control)
    {
        const ControlMapEntry& entry = m_pScheme->GetControlMapEntry(control);
        // A control gets one label for each of its inputs that has a slot, so one bound to two pad
        // buttons appears twice.
        for (const DeviceInput& input : entry.m_inputs)
            if (CEGUI::Window* slot = GetSlotForDeviceInput(input))
                PlaceGamepadControlItem(slot, control,
                                        ship && control == Control_Fast ? texts->LookupText("CONTROL_SPEED_THRUST")
                                                                        : std::string());
    }
    // Either stays null if its stick's window wasn't found, and PlaceGamepadSteerItem then places
    // nothing.
    CEGUI::Window* left = nullptr;
    CEGUI::Window* right = nullptr;
    for (const auto& [slot, input] : m_stickSlots)
        (input.m_axis == 0 ? left : right) = slot;
    const std::string moveLabel = texts->LookupText(ship ? "CONTROL_SPEED_ROLL" : "CONTROL_MOVE");
    const std::string turnLabel = texts->LookupText("CONTROL_TURN");
    const JoyStickSteerInput& pitch = m_pScheme->GetPitchAxis();
    // The pitch axis alone tells the arrangement. WriteStickSteering gives pitch axis 0, or 1 with
    // the forced numbering, when the left stick turns. Any other index, an unassigned -1 included,
    // shows the turn label on the right.
    const bool turnLeft = pitch.m_index == (m_directInputPad ? 1 : 0);
    m_turnItem = PlaceGamepadSteerItem(turnLeft ? left : right, turnLabel);
    m_moveItem = PlaceGamepadSteerItem(turnLeft ? right : left, moveLabel);
    if (m_invertPitch)
        m_invertPitch->setSelected(pitch.m_invert);
}

CEGUI::Window* UIControlEdit::CreateGamepadControlItem(int control, const std::string& label)
{
    const std::string text = label.empty() ? EnumMap::GetEnumText(EnumMap::InputControl, control) : label;
    // A control bound to two slots gets two items of distinct names.
    std::string name = kControlItemPrefix + text;
    // Tries " (2)", " (3)" and so on until no current label has the name.
    for (int copy = 2; std::any_of(m_controlItems.begin(), m_controlItems.end(),
                                   [&](const auto& item) { return item.first->getName() == name.c_str(); });
         ++copy)
        name = kControlItemPrefix + text + " (" + std::to_string(copy) + ")";
    CEGUI::Window* item = TakePadItem(name, text, "WordWrapCentreAligned", kTextColours);
    // The drop handlers learn from this map which control a label stands for, and that it is a
    // control label at all.
    m_controlItems[item] = control;
    return item;
}

CEGUI::Window* UIControlEdit::PlaceGamepadControlItem(CEGUI::Window* slot, int control, const std::string& label)
{
    if (!slot)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    CEGUI::Window* item = CreateGamepadControlItem(control, label);
    if (!item)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    // The slot becomes the item's parent, which a later drop reads as the place the label came
    // from.
    slot->addChild(item);
    return item;
}

CEGUI::Window* UIControlEdit::CreateGamepadSteerItem(const std::string& label)
{
    std::string name = kSteerItemPrefix + label;
    // One suffix is enough, because a showing places just two steering labels.
    if (std::any_of(m_steerItems.begin(), m_steerItems.end(),
                    [&](const CEGUI::Window* item) { return item->getName() == name.c_str(); }))
        name += " (2)";
    CEGUI::Window* item = TakePadItem(name, label, "CentreAligned", "tl:ff54ff93 tr:ff54ff93 bl:ff54ff93 br:ff54ff93");
    m_steerItems.insert(item);
    return item;
}

CEGUI::Window* UIControlEdit::PlaceGamepadSteerItem(CEGUI::Window* slot, const std::string& label)
{
    if (!slot)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    CEGUI::Window* item = CreateGamepadSteerItem(label);
    if (!item)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    slot->addChild(item);
    return item;
}

// The map is emptied along with the windows, so that no returned window is still taken for a
// label.
void UIControlEdit::ClearGamepadControlItems()
{
    for (const auto& [item, control] : m_controlItems)
        ReturnWindow(item);
    m_controlItems.clear();
}

void UIControlEdit::ClearGamepadSteerItems()
{
    for (CEGUI::Window* item : m_steerItems)
        ReturnWindow(item);
    m_steerItems.clear();
    // Both point at windows just returned, so they must not outlive the set.
    m_turnItem = nullptr;
    m_moveItem = nullptr;
}

// Moves the label and rebinds its control in one go. The item must be in m_controlItems and the
// slot in m_buttonSlots: the [] lookups would silently add an empty entry for an unknown window.
// Both callers check this first.
void UIControlEdit::MoveControlItem(CEGUI::Window* item, CEGUI::Window* slot)
{
    slot->addChild(item);
    // The control keeps only the slot's input: its keys and other pad
    // inputs go, and the scheme takes the input from any other control.
    const int control = m_controlItems[item];
    ControlMapEntry entry(control);
    entry.m_inputs = {m_buttonSlots[slot]};
    m_pScheme->ClearControl(control);
    m_pScheme->SetControlMapEntry(entry);
}

// Swaps two labels and their bindings. All checks come before the first window is moved, so a
// refused drop changes neither the picture nor the scheme.
bool UIControlEdit::OnDropOnButtonSlot(const CEGUI::EventArgs& args)
{
    const auto& drop = static_cast<const CEGUI::DragDropEventArgs&>(args);
    CEGUI::Window* target = drop.window;
    CEGUI::Window* item = drop.dragDropItem;
    // Read before anything moves, because adding the item to the target changes its parent.
    CEGUI::Window* source = item ? item->getParent() : nullptr;
    if (!m_pScheme || !target || !source || !m_buttonSlots.count(target))
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    if (!m_controlItems.count(item))
    {
        UIDialog::ShowNotice("CONTROL_SLOT_ONLY");
        return true;
    }
    // Null for an empty slot, and also when a label is dropped back on its own slot; its control
    // is then simply bound to that slot's input again.
    CEGUI::Window* occupant = SlotOccupant(target, item);
    if (occupant)
        target->removeChild(occupant);
    // The dragged control goes first. Say X is on button 8 and Y on 9, and X is dropped on Y: X is
    // cleared and gets 9, which Y loses. Then Y is cleared and gets 8, which is free by now.
    MoveControlItem(item, target);
    // The occupant takes the source slot only if it is a control label and the source a button
    // slot; otherwise it goes back beside the dragged label.
    if (occupant && m_controlItems.count(occupant) && m_buttonSlots.count(source))
        MoveControlItem(occupant, source);
    else if (occupant)
        target->addChild(occupant);
    SoundSystem::Get()->PlayUISound(UISound_Modify, false);
    return true;
}

// Swaps the turn and move labels, then writes all four steering axes for the new arrangement.
// Stick slots take steering labels only, so the occupant can go to the source without the check
// made for button slots.
bool UIControlEdit::OnDropOnStickSlot(const CEGUI::EventArgs& args)
{
    const auto& drop = static_cast<const CEGUI::DragDropEventArgs&>(args);
    CEGUI::Window* target = drop.window;
    CEGUI::Window* item = drop.dragDropItem;
    CEGUI::Window* source = item ? item->getParent() : nullptr;
    if (!m_pScheme || !target || !source || !m_stickSlots.count(target))
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    if (!m_steerItems.count(item))
    {
        UIDialog::ShowNotice("STEER_SLOT_ONLY");
        return true;
    }
    CEGUI::Window* occupant = SlotOccupant(target, item);
    if (occupant)
        target->removeChild(occupant);
    target->addChild(item);
    if (occupant)
        source->addChild(occupant);
    const bool onLeft = m_stickSlots[target].m_axis == 0;
    // Either label settles the arrangement: move on the left and turn on the right are the same
    // one. Turn dropped on the right stick gives onLeft false, so moveLeft is true.
    WriteStickSteering((item == m_moveItem && onLeft) || (item == m_turnItem && !onLeft));
    SoundSystem::Get()->PlayUISound(UISound_Modify, false);
    return true;
}

void UIControlEdit::WriteStickSteering(bool moveLeft)
{
    // The axes of Turn Up, Turn Left, Forward and Clockwise per numbering and
    // arrangement.
    static const int kAxes[2][2][4] = {
        {{0, 1, 2, 3}, {2, 3, 0, 1}},  // without the forced numbering: turn-left, move-left
        {{1, 0, 4, 3}, {4, 3, 1, 0}},  // with it
    };
    // With the forced numbering and move on the left the row is {4, 3, 1, 0}: pitch on axis 4,
    // turn on 3, forward on 1 and roll on 0. ShowGamepadSettings recognises the arrangement by the
    // first number, so its test must match this table.
    const int* axes = kAxes[m_directInputPad ? 1 : 0][moveLeft ? 1 : 0];
    // The pitch input is built anew below, so the inversion is taken from the check box or it
    // would be lost with each swap. Without the box it is off.
    const bool invert = m_invertPitch && m_invertPitch->isSelected();
    m_pScheme->SetPitchAxis(JoyStickSteerInput(false, axes[0], invert));
    m_pScheme->SetTurnAxis(JoyStickSteerInput(false, axes[1], false));
    m_pScheme->SetForwardAxis(JoyStickSteerInput(false, axes[2], false));
    m_pScheme->SetRollAxis(JoyStickSteerInput(false, axes[3], false));
}

bool UIControlEdit::OnInvertPitchChanged(const CEGUI::EventArgs&)
{
    if (!m_pScheme)
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    // A change that arrives while m_bUpdating is set isn't written to the scheme.
    if (m_bUpdating || !m_invertPitch)
        return true;
    // Starts from the current input and changes only the inversion, so the pitch axis stays on its
    // stick.
    JoyStickSteerInput pitch = m_pScheme->GetPitchAxis();
    pitch.m_invert = m_invertPitch->isSelected();
    m_pScheme->SetPitchAxis(pitch);
    return true;
}
