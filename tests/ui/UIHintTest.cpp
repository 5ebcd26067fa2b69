// The hint box on the game's windows: a timed hint fades in over two seconds
// and leaves when its time is up; details are centred or, when long,
// left-aligned in a wider frame; a hint is cancelled only by its own text;
// the keys bound to a control are named in it, and a blink flashes it.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include <string>
#include <vector>

#include "core/TextDirectory.h"
#include "input/ControlMapEntry.h"
#include "input/ControlScheme.h"
#include "input/DeviceInput.h"
#include "input/InputControl.h"
#include "input/InputSystem.h"
#include "story/TutorialSystem.h"
#include "support/UITestWorld.h"
#include "ui/UIHint.h"
#include "ui/UISystem.h"

TEST(Hint, ATimedHintFadesInAndLeavesWhenItsTimeIsUp)
{
    UITestWorld world;
    // Only reports after the start count (the small layout lacks windows
    // that the texts name).
    const int asserts = world.Asserts();
    UIHint* hint = world.UI().GetScreen<UIHint>();
    CEGUI::Window* text = UISystem::FindWindow("Hint/Text");
    ASSERT_TRUE(hint && text);

    // Without a control scheme the text keeps its placeholder.
    hint->ShowHint(13, "Press $CONTROL$ to talk.", 4.0f);
    EXPECT_TRUE(hint->IsActive());
    EXPECT_EQ(std::string(text->getText().c_str()), "Press $CONTROL$ to talk.");
    EXPECT_FALSE(UISystem::FindWindow("Hint/AdditionalText/Frame")->isVisible());
    EXPECT_EQ(text->getAlpha(), 0.0f);
    world.Step(1.0f);
    EXPECT_NEAR(text->getAlpha(), 0.5f, 1e-4f);
    world.Step(1.0f);
    EXPECT_EQ(text->getAlpha(), 1.0f);
    // The same text again keeps its alpha.
    hint->SetText("Press $CONTROL$ to talk.", 4.0f);
    EXPECT_EQ(text->getAlpha(), 1.0f);
    world.Step(3.9f);
    EXPECT_TRUE(hint->IsActive());
    world.Step(0.2f);
    EXPECT_FALSE(hint->IsActive()) << "its four seconds are up";
    EXPECT_TRUE(hint->IsSlidingOut());
    EXPECT_EQ(world.Asserts(), asserts);
}

TEST(Hint, DetailsOfTwentyCharactersOrMoreTakeTheWiderFrame)
{
    UITestWorld world;
    UIHint* hint = world.UI().GetScreen<UIHint>();
    CEGUI::Window* details = UISystem::FindWindow("Hint/AdditionalText");
    CEGUI::Window* extension = UISystem::FindWindow("Hint/AdditionalText/ExtensionFrame");
    const struct
    {
        const char* details;
        const char* formatting;
        float left, bottom;
    } cases[] = {{"Nineteen characters", "WordWrapCentreAligned", -0.45f, 1.0f},
                 {"Twenty characters ok", "WordWrapLeftAligned", -1.8f, 1.25f}};
    for (const auto& c : cases)
    {
        hint->ShowHintWithDetails("Shields", c.details, 10.0f);
        EXPECT_TRUE(UISystem::FindWindow("Hint/AdditionalText/Frame")->isVisible());
        EXPECT_EQ(std::string(details->getText().c_str()), c.details);
        EXPECT_EQ(std::string(details->getProperty("HorzFormatting").c_str()), c.formatting) << c.details;
        EXPECT_FLOAT_EQ(extension->getArea().d_min.d_x.d_scale, c.left) << c.details;
        EXPECT_FLOAT_EQ(extension->getArea().d_max.d_y.d_scale, c.bottom) << c.details;
    }
    // A plain hint closes the details panel.
    hint->SetText("Shields", 10.0f);
    EXPECT_FALSE(UISystem::FindWindow("Hint/AdditionalText/Frame")->isVisible());

    // Only the shown text cancels the hint.
    EXPECT_FALSE(UIHint::CancelHint("Engines"));
    world.Step(0.1f);
    EXPECT_TRUE(hint->IsActive());
    EXPECT_TRUE(UIHint::CancelHint("Shields"));
    world.Step(0.1f);
    EXPECT_FALSE(hint->IsActive());
}

namespace
{
// The hint box with the game's texts and default control schemes.
class HintControls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TextDirectory::Get()->LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/english_loc.xml", "text"));
        InputSystem::Get()->m_defaultSchemeFolder = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
        InputSystem::Get()->LoadControlSchemes();
    }
    // Makes the person's scheme of a type the active one, with the control
    // bound to the inputs given (none: unbound).
    static ControlScheme* Use(int type)
    {
        InputSystem::Get()->SetPersonSchemeType(type);
        InputSystem::Get()->ActivatePersonControlScheme();
        return InputSystem::Get()->GetActiveControlScheme();
    }
    static void Bind(ControlScheme* scheme, int control, std::vector<DeviceInput> inputs)
    {
        ControlMapEntry entry(control);
        for (size_t i = 0; i < inputs.size() && i < entry.m_inputs.size(); ++i)
            entry.m_inputs[i] = inputs[i];
        scheme->SetControlMapEntry(entry);
    }

    UITestWorld m_world;
};
}

TEST_F(HintControls, TheControlIsNamedByItsFirstBindingOrAsUnassigned)
{
    ControlScheme* keys = Use(Scheme_PersonKeyboard);
    ASSERT_TRUE(keys);
    ASSERT_TRUE(InputSystem::Get()->ActiveSchemeUsesMouse());
    const std::string keyE = InputSystem::Get()->GetKeyName(18);
    const std::string space = InputSystem::Get()->GetKeyName(57);
    ASSERT_NE(keyE, space);
    const std::string unmapped = TextDirectory::Get()->LookupText("UNMAPPED_KEY");
    const struct
    {
        const char* what;
        std::vector<DeviceInput> inputs;
        std::string name;
    } cases[] = {
        {"two keys", {DeviceInput::Key(18), DeviceInput::Key(57)}, keyE},
        {"only the second slot", {DeviceInput(), DeviceInput::Key(57)}, space},
        {"no binding", {}, unmapped},
    };
    for (const auto& c : cases)
    {
        Bind(keys, Control_Use, c.inputs);
        EXPECT_EQ(UIHint::InsertControlNames("Press $CONTROL$ to talk.", Control_Use), "Press " + c.name + " to talk.")
            << c.what;
    }
    // The slot placeholders take the first binding of the slot keys.
    Bind(keys, Control_PreviousSlot, {DeviceInput::Key(16)});
    Bind(keys, Control_NextSlot, {DeviceInput::Key(18)});
    EXPECT_EQ(UIHint::InsertControlNames("$PREV_SLOT$ and $NEXT_SLOT$", Control_Use),
              InputSystem::Get()->GetKeyName(16) + " and " + keyE);
    // Shown as a hint, the text carries the names.
    Bind(keys, Control_Use, {DeviceInput::Key(18)});
    m_world.UI().GetScreen<UIHint>()->ShowHint(Control_Use, "Press $CONTROL$ to talk.", 4.0f);
    EXPECT_EQ(std::string(UISystem::FindWindow("Hint/Text")->getText().c_str()), "Press " + keyE + " to talk.");
}

TEST_F(HintControls, OnAGamepadTheSlotAndWeaponKeysAreNamedByTheirPadControls)
{
    ControlScheme* pad = Use(Scheme_PersonGamepad);
    ASSERT_TRUE(pad);
    ASSERT_FALSE(InputSystem::Get()->ActiveSchemeUsesMouse());
    Bind(pad, Control_Slot1, {DeviceInput::JoyStickButton(0)});
    Bind(pad, Control_UseSlot, {DeviceInput::JoyStickButton(3)});
    Bind(pad, Control_Weapon2, {DeviceInput::JoyStickButton(1)});
    Bind(pad, Control_NextWeapon, {DeviceInput::JoyStickButton(5)});
    const struct
    {
        int control;
        int button;
    } cases[] = {{Control_Slot1, 3}, {Control_Weapon2, 5}, {Control_UseSlot, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(UIHint::InsertControlNames("$CONTROL$", c.control),
                  InputSystem::Get()->GetJoyStickButtonText(c.button))
            << c.control;
    // With the keyboard the keys keep their own names.
    ControlScheme* keys = Use(Scheme_PersonKeyboard);
    Bind(keys, Control_Slot1, {DeviceInput::Key(2)});
    EXPECT_EQ(UIHint::InsertControlNames("$CONTROL$", Control_Slot1), InputSystem::Get()->GetKeyName(2));
}

TEST(Hint, ABlinkShowsTheTextOffOnOffOnOffOverHalfASecond)
{
    UITestWorld world;
    UIHint* hint = world.UI().GetScreen<UIHint>();
    CEGUI::Window* text = UISystem::FindWindow("Hint/Text");
    // A tutorial step waits: its hint stays after the timed one ends.
    TutorialSystem::Get()->SetSolvedFunction(1);
    hint->SetText("Open the central menu.", 0.1f);
    world.Step(3.0f);
    ASSERT_TRUE(hint->IsActive());
    ASSERT_EQ(text->getAlpha(), 1.0f);
    hint->Blink();
    const struct
    {
        float at;
        float alpha;
    } rows[] = {{0.05f, 0.0f}, {0.15f, 1.0f}, {0.25f, 0.0f}, {0.35f, 1.0f}, {0.45f, 0.0f}, {0.55f, 1.0f}, {1.0f, 1.0f}};
    float now = 0.0f;
    for (const auto& row : rows)
    {
        world.Step(row.at - now);
        now = row.at;
        EXPECT_EQ(text->getAlpha(), row.alpha) << row.at;
    }
    TutorialSystem::Get()->SetSolvedFunction(0);
    world.Step(0.1f);
    EXPECT_FALSE(hint->IsActive()) << "the step is solved";
}

TEST(Hint, AStepsOwnHintComesUpInAFreeBoxAndATimedOneOverItStaysUntilTheStepEnds)
{
    UITestWorld world;
    UIHint* hint = world.UI().GetScreen<UIHint>();
    CEGUI::Window* text = UISystem::FindWindow("Hint/Text");
    TutorialSystem* tutorial = TutorialSystem::Get();
    TextDirectory::Get()->LoadXML(
        XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/english_loc.xml", "text"));
    const std::string own = TextDirectory::Get()->LookupText("HINT_OPEN_SCANNER");
    ASSERT_NE(own, TextDirectory::Get()->LookupText("HINT_SCAN_ASTEROID"));
    // A step without a control shows its text as it is.
    tutorial->SetTutorialStepDirect(0, 1, "HINT_OPEN_SCANNER", 1, 0);
    world.Step(0.1f);
    ASSERT_TRUE(hint->IsActive());
    EXPECT_EQ(std::string(text->getText().c_str()), own);

    // A timed hint during the step keeps the box after its time is up.
    hint->SetText("Mind the asteroids.", 1.0f);
    world.Step(2.0f);
    EXPECT_TRUE(hint->IsActive());
    EXPECT_EQ(std::string(text->getText().c_str()), "Mind the asteroids.");

    // Once the step is solved the box leaves, and the next step's own hint
    // comes up in it.
    tutorial->SetSolvedFunction(0);
    world.Step(0.1f);
    EXPECT_FALSE(hint->IsActive());
    tutorial->SetTutorialStepDirect(0, 1, "HINT_SCAN_ASTEROID", 1, 0);
    world.Step(0.1f);
    ASSERT_TRUE(hint->IsActive());
    EXPECT_EQ(std::string(text->getText().c_str()), TextDirectory::Get()->LookupText("HINT_SCAN_ASTEROID"));
    tutorial->SetTutorialStepDirect(0, 0, "", 0, 0);
}
