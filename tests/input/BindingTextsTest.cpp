// The names the player reads for keys, mouse buttons and D-pad directions.
#include <gtest/gtest.h>

#include <string>

#include "core/TextDirectory.h"
#include "input/InputSystem.h"
#include "support/TestSupport.h"
#include "support/TestSystems.h"

namespace
{
// Turns input codes and bound slots into the names shown to the player and compares them with the
// English texts. The log and the two systems are members, so they exist before the constructor
// body loads the language file into the text directory. InputSystem then answers the lookups, and
// the log counts the assertions they raise.
class BindingTexts : public ::testing::Test
{
protected:
    BindingTexts()
    {
        TextDirectory::Get()->LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/english_loc.xml", "text"));
    }
    static InputSystem* Input() { return InputSystem::Get(); }

    // Declared before the systems, so the log is there while they start and is destroyed after
    // them.
    InitialisedLog m_log;
    TestSystems m_systems{"InputSystem", "TextDirectory"};
};
}

TEST_F(BindingTexts, KeysMouseButtonsAndDirectionsHaveTheirNames)
{
    const struct
    {
        const char* what;
        // The lookup runs while the table is being built, so all assertions are already logged
        // when the loop begins.
        std::string text;
        const char* expected;
        // A code without a name still returns a fallback text but logs one assertion.
        int asserts;
    } cases[] = {
        {"W", Input()->GetKeyName(17), "W", 0},
        {"Escape", Input()->GetKeyName(1), "Escape", 0},
        {"the numeric pad's equals", Input()->GetKeyName(141), "Num -", 0},
        {"a plain name", Input()->GetKeyName(125), "Yen", 0},
        {"a key not in the table", Input()->GetKeyName(84), "Unknown key", 1},
        {"left button", Input()->GetMouseButtonText(0), "Left Mouse Button", 0},
        {"button 4", Input()->GetMouseButtonText(4), "Mouse Button 5", 0},
        {"a pad button without a pad", Input()->GetJoyStickButtonText(6), "Button 7", 0},
        {"a slider pushed", Input()->GetSteerInputText(JoyStickSteerInput(true, 0, false), 1), "Slider Forward", 0},
        {"an inverted slider", Input()->GetSteerInputText(JoyStickSteerInput(true, 0, true), 1), "Slider Backward", 0},
        {"an axis", Input()->GetSteerInputText(JoyStickSteerInput(false, 1, false), 0), "Joystick", 0},
        {"D-pad diagonal", Input()->GetDPadText(InputSystem::Pov_SouthWest), "D-Pad Down Left", 0},
        {"no such direction", Input()->GetDPadText(3), "D-Pad Centre", 1},
    };
    // The cases ran in order above; count the assertions case by case.
    int asserts = 0;
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.text, c.expected) << c.what;
        asserts += c.asserts;
    }
    // Two are expected in all: key 84 and direction 3.
    EXPECT_EQ(m_log.Asserts(), asserts);
}

TEST_F(BindingTexts, ASlotShowsItsInputAndAnEmptyOrMissingSlotShowsNothing)
{
    ControlScheme scheme;
    ControlMapEntry use(Control_Use);
    use.m_inputs[0] = DeviceInput::Key(18);
    // A new entry already has two slots, so this input lands in slot 2 and slot 1 stays empty.
    use.m_inputs.push_back(DeviceInput::DPad(InputSystem::Pov_North));
    scheme.SetControlMapEntry(use);
    ControlMapEntry fire(Control_Fire);
    fire.m_inputs[0] = DeviceInput::MouseButton(0);
    fire.m_inputs[1] = DeviceInput::JoyStickAxis(2);
    scheme.SetControlMapEntry(fire);

    EXPECT_EQ(Input()->GetBindingText(&scheme, Control_Use, 0), "E");
    EXPECT_EQ(Input()->GetBindingText(&scheme, Control_Use, 1), "");
    EXPECT_EQ(Input()->GetBindingText(&scheme, Control_Use, 2), "D-Pad Up");
    // A slot past the end gives an empty text, just like an empty slot, and no assertion.
    EXPECT_EQ(Input()->GetBindingText(&scheme, Control_Use, 3), "");
    EXPECT_EQ(Input()->GetBindingText(&scheme, Control_Fire, 0), "Left Mouse Button");
    EXPECT_EQ(Input()->GetBindingText(&scheme, Control_Fire, 1), "Joystick");
    EXPECT_EQ(Input()->GetBindingText(&scheme, Control_Jump, 0), "") << "unbound";
    EXPECT_EQ(m_log.Asserts(), 0);
}
