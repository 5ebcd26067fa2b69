// The control selection and editing screens on the Null renderer with the
// sample schemes: the lists of each family, the capture of a new binding
// with its questions and refusals, the device radios, the mouse and joystick
// panels, the gamepad layout's drags and what leaving writes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <CEGUI/CEGUI.h>
#include <OISKeyboard.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/LoadSaveSystem.h"
#include "combat/CombatSystem.h"
#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "core/UIText.h"
#include "input/ControlScheme.h"
#include "input/InputSystem.h"
#include "screens/UIControlEdit.h"
#include "screens/UIControlSelect.h"
#include "screens/UIDialog.h"
#include "sound/SoundSystem.h"
#include "sound/UISoundType.h"
#include "strategy/FactionSystem.h"
#include "support/LoopbackSound.h"
#include "support/TestSupport.h"
#include "support/UITestWorld.h"
#include "ui/UISystem.h"

namespace
{
// Zero or fewer repeats give an empty string. It repeats the piece as bytes, so a letter of two
// bytes repeated 21 times is 42 bytes but still 21 letters, which the label wrapping test relies
// on.
std::string Repeat(const std::string& piece, int times)
{
    std::string all;
    for (int i = 0; i < times; ++i)
        all += piece;
    return all;
}

// Looks the text up at the time of the call, so an expectation follows the language and files
// loaded then. A test that loads other texts halfway gets the new ones from here on.
std::string EditText(const std::string& id)
{
    return TextDirectory::Get()->LookupText(id);
}

// The user's folders in a temporary home, the UI on the Null renderer and the
// game's sample schemes.
class ControlEditWorld
{
public:
    // A test may name a language, or hand in files such as a layout of its own, which go to the UI
    // world. Everything else is the same for each test: folders, sample schemes, and a count of
    // assertions that starts after the loading.
    explicit ControlEditWorld(const std::string& language = "english",
                              const std::vector<std::pair<std::string, std::string>>& files = {})
        : m_home("HOME", m_dir.Path() + "/home"), m_data("XDG_DATA_HOME", m_dir.Path() + "/data"),
          m_config("XDG_CONFIG_HOME", m_dir.Path() + "/config"), m_documents("XDG_DOCUMENTS_DIR", nullptr),
          m_world(language, files)
    {
        // An empty file, written so that the home folder named in HOME holds something before the
        // user's folders are set up.
        m_dir.Write("home/.keep", "");
        // The folders come before the schemes, because the control files live below them. With
        // HOME and the XDG variables pointing into the temporary folder, what a test writes stays
        // out of the real user's settings.
        LoadSaveSystem::Get()->InitFolders();
        // Has to be set before the schemes are loaded on the next line, so that the defaults come
        // from the sample files in the source tree. The tests' expected keys and row counts are
        // those of these files.
        InputSystem::Get()->m_defaultSchemeFolder = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
        InputSystem::Get()->LoadControlSchemes();
        // Taken last, so assertions raised while the world was set up do not count. With 3 raised
        // by now and 5 in the end, Asserts() gives 2.
        m_startAsserts = m_world.Asserts();
    }
    // The assertions since the world started (its small layout lacks a few
    // windows of other screens).
    int Asserts() const { return m_world.Asserts() - m_startAsserts; }

    UIControlEdit* Screen() const { return UISystem::Get()->GetScreen<UIControlEdit>(); }
    // The input system's own scheme and not a copy. Tests change it through this pointer before
    // the screen opens and read it again after the screen has edited it.
    ControlScheme* Scheme(int type) const { return InputSystem::Get()->GetControlScheme(type); }
    // Opens the editing screen on a scheme and lets its slide end.
    void Open(int type) const
    {
        // The scheme is chosen before the screen is activated, because opening builds the list,
        // panels and radios for the scheme set at that moment.
        Screen()->SetControlScheme(type);
        UISystem::Get()->SetScreenActive(UIScreen_ControlEdit, true, true);
        // 0.6 s outlasts the slide. Tests that look at behaviour during the slide activate the
        // screen themselves instead of calling Open().
        m_world.Step(0.6f);
    }
    // Asks the screen to close and steps no time, so a caller sees the state directly after the
    // request. The screen can still be active then, as when it puts up the auto-aim question, and
    // some callers step the world before they check.
    void Leave() const { UISystem::Get()->SetScreenActive(UIScreen_ControlEdit, false, true); }
    void Step(float seconds) const { m_world.Step(seconds); }
    const UITestWorld& World() const { return m_world; }
    std::string ControlsFolder() const { return InputSystem::Get()->GetControlsFolder(); }

private:
    // The order of these members matters. The folder is built first because the environment guards
    // take their paths from it, and the UI world comes last so that it starts with the environment
    // in place. Destruction runs the other way: the world goes before the environment and the
    // folder do.
    TempDir m_dir;
    ScopedEnv m_home;
    ScopedEnv m_data;
    ScopedEnv m_config;
    ScopedEnv m_documents;
    UITestWorld m_world;
    int m_startAsserts = 0;
};

// Sends the event straight to the window, with no pointer position or hit test, so the window may
// be scrolled out of view. The assertion for a null window returns from this helper alone: the
// failure is recorded and the calling test runs on.
void ControlEditFire(CEGUI::Window* window, const CEGUI::String& event)
{
    ASSERT_NE(window, nullptr);
    CEGUI::WindowEventArgs args(window);
    window->fireEvent(event, args);
}

// A row's binding button (slot 0 or 1), by its window's name.
CEGUI::Window* BindingButton(int control, int slot)
{
    // Slots count from 0 and window names from 1, so slot 1 of a control is named "Control: <enum
    // name>, Button 2". The name comes from the enum and not from the shown label, so the lookup
    // works in whatever language is loaded.
    return UIControlEdit::FindEditWindow(std::string("ControlEdit/Scrollable/Control: ") +
                                         EnumMap::GetEnumName(EnumMap::InputControl, control) + ", Button " +
                                         std::to_string(slot + 1));
}

// Starts a capture for that slot when the screen accepts it. Refusals and a question that is still
// open can keep the prompt from starting, so tests check IsChangeDialogVisible() afterwards.
void ClickBindingButton(int control, int slot)
{
    ControlEditFire(BindingButton(control, slot), CEGUI::PushButton::EventClicked);
}

// Hands the key to the screen as if the keyboard had reported it. The event has no device and no
// character, so no real keyboard is needed; the key code alone decides the binding.
void PressCapturedKey(OIS::KeyCode key)
{
    UISystem::Get()->GetScreen<UIControlEdit>()->OnKeyCaptured(OIS::KeyEvent(nullptr, key, 0));
}

// The rows and headers the pane shows, by their window names.
struct ControlListCount
{
    int rows = 0;
    int headers = 0;
    // The topmost header's position as a fraction of the parent's height. It starts far below the
    // expected values, which run from about 0.8 to 1.3, so the first header found replaces it;
    // with no header it stays 10 and the position check fails.
    float top = 10.0f;
};

// Counts by window name. A row consists of a label and two buttons, and counting the first button
// alone makes each row count once. Headers start with "Control Label: ", which does not begin with
// "Control: ", so the two tests cannot both match one window.
ControlListCount CountControlList()
{
    ControlListCount count;
    auto* pane = static_cast<CEGUI::ScrollablePane*>(UIControlEdit::FindEditWindow("ControlEdit/Scrollable"));
    // The rows are children of the pane's content container and not of the pane itself, whose
    // direct children are its own parts such as the scrollbars.
    const CEGUI::ScrolledContainer* content = pane->getContentPane();
    for (size_t i = 0; i < content->getChildCount(); ++i)
    {
        const std::string name = content->getChildAtIdx(i)->getName().c_str();
        // rfind with position 0 can match at the start alone, which makes it a test for a prefix.
        if (name.rfind("Control Label: ", 0) == 0)
        {
            ++count.headers;
            count.top = std::min(count.top, content->getChildAtIdx(i)->getPosition().d_y.d_scale);
        }
        else if (name.rfind("Control: ", 0) == 0 && name.find(", Button 1") != std::string::npos)
            ++count.rows;
    }
    return count;
}

// A row's label has the name of its buttons without the ", Button n" ending. A missing row gives a
// readable text, so a failed comparison says what is wrong where a null pointer would crash the
// test.
std::string ControlRowLabel(int control)
{
    CEGUI::Window* label = UIControlEdit::FindEditWindow(std::string("ControlEdit/Scrollable/Control: ") +
                                                         EnumMap::GetEnumName(EnumMap::InputControl, control));
    return label ? ToUTF8(label->getText()) : std::string("(no row)");
}

// An empty result means that no dialog is up, which is how tests check that nothing was asked. The
// two layouts keep their text in different windows, so the layout has to be read first.
std::string ControlEditDialogText()
{
    auto* dialog = UISystem::Get()->GetScreen<UIDialog>();
    if (!dialog->IsActive())
        return "";
    const char* window = dialog->GetLayout() == UIDialog::Layout_OK ? "Dialog/OK" : "Dialog/OKCancel";
    return ToUTF8(UISystem::FindWindow(window)->getText());
}

// The prompt for a new binding belongs to the editing screen and is separate from the general
// dialog read by ControlEditDialogText(). The first waits for an input or asks about a held one;
// refusals appear in the second.
std::string ControlPromptText()
{
    return ToUTF8(UIControlEdit::FindEditWindow("ControlEditDialog/ChangeControl/Dialog/Text")->getText());
}

// The slot must be 0 or 1 and is not checked. The result refers to the scheme's stored entry, so
// read it fresh after each action and do not keep it across a change.
const DeviceInput& BindingSlot(ControlScheme* scheme, int control, int slot)
{
    return scheme->GetControlMapEntry(control).m_inputs[slot];
}
}

// One world serves all the cases, so a pass has to leave the screen before the next opens another
// scheme. That also shows that a list does not carry over from one device family to the next.
TEST(UIControlEdit, EachFamilyListsItsControlsByCategoryBelowItsPanel)
{
    ControlEditWorld world;
    const struct
    {
        int type;
        int rows;
        int headers;
        // The height at which the family's settings panel ends, as a fraction of the pane. The
        // first header is expected 0.016 below it: 0.82 gives 0.836 for the keyboards and 1.21
        // gives 1.226 for the person's gamepad, whose panel is taller.
        float top;
        const char* title;
        const char* fast;  // the label of Fast's row
    } cases[] = {
        {Scheme_ShipKeyboard, 36, 7, 0.82f, "EDIT_SHIP_CONTROLS", "CONTROL_SPEED_THRUST"},
        {Scheme_PersonKeyboard, 44, 7, 0.82f, "EDIT_TROOP_CONTROLS", "CONTROL_WALK_RUN"},
        {Scheme_ShipJoystick, 36, 7, 0.92f, "EDIT_SHIP_CONTROLS", "CONTROL_SPEED_THRUST"},
        {Scheme_PersonGamepad, 3, 1, 1.21f, "EDIT_TROOP_CONTROLS", nullptr},
    };
    for (const auto& c : cases)
    {
        world.Open(c.type);
        const ControlListCount list = CountControlList();
        EXPECT_EQ(list.rows, c.rows) << c.type;
        EXPECT_EQ(list.headers, c.headers) << c.type;
        EXPECT_NEAR(list.top, c.top + 0.016f, 1e-5f) << "the first header sits below the panel";
        EXPECT_EQ(ToUTF8(UIControlEdit::FindEditWindow("ControlEdit/Title")->getText()), EditText(c.title));
        // A null label skips this check, as for the person's gamepad, whose list is down to three
        // rows.
        if (c.fast)
        {
            EXPECT_EQ(ControlRowLabel(Control_Fast), EditText(c.fast)) << c.type;
        }
        world.Leave();
        // Checked with no time stepped after Leave(), so the rows have to go as part of leaving
        // and not at the end of a slide.
        EXPECT_EQ(CountControlList().rows, 0) << "leaving clears the list";
    }

    // A control's captions name its inputs; an empty slot shows nothing.
    world.Open(Scheme_ShipKeyboard);
    // 17 is the key code of W (OIS::KC_W), the default of Forward's first slot. The caption is
    // compared with the input system's name for the key, so the check does not depend on how that
    // name is spelled.
    EXPECT_EQ(ToUTF8(BindingButton(Control_Forward, 0)->getText()), InputSystem::Get()->GetKeyName(17));
    EXPECT_EQ(ToUTF8(BindingButton(Control_Forward, 1)->getText()), "");
    EXPECT_EQ(ControlRowLabel(Control_Jump), EditText("Jump"));
    world.Leave();
    EXPECT_EQ(world.Asserts(), 0);
}

TEST(UIControlEdit, LongLabelsWrapOutsideEnglishAndMissingTextsStillBuildTheList)
{
    // Without any text of the language every label reads the same: the
    // windows are named after the controls, so the list still builds.
    ControlEditWorld world("klingon");
    // First pass: the language has no texts at all. If rows were named after their labels, equal
    // labels would give equal names; the counts of 36 and 7 match the English list and show that
    // no row was lost.
    world.Open(Scheme_ShipKeyboard);
    EXPECT_EQ(CountControlList().rows, 36);
    EXPECT_EQ(CountControlList().headers, 7);
    world.Leave();

    // A label longer than 21 characters takes two lines, starting higher; one
    // of 21 letters stays on one line, however many bytes its letters take.
    TempDir texts;
    // Two labels on either side of the limit. Thirty letters q pass 21 and wrap. The other label
    // is 21 letters of two bytes, 42 bytes in all, so it would wrap if bytes were counted instead
    // of letters.
    texts.Write("klingon_loc.xml", "<text><ID>CONTROL_SLOT_1_SHIELD_GEN</ID><klingon>" + std::string(30, 'q') +
                                       "</klingon><ID>Use</ID><klingon>" + Repeat("\xd0\xb4", 21) +
                                       "</klingon></text>");
    texts.Write("layout_loc.xml", "<widget_localization_data />");
    // Loaded between two openings of the screen: the labels are made when the list is built, so
    // the next Open() shows the new texts.
    TextDirectory::Get()->Load(texts.Path() + "/");
    world.Open(Scheme_ShipKeyboard);
    CEGUI::Window* wrapped = UIControlEdit::FindEditWindow("ControlEdit/Scrollable/Control: Slot 1");
    CEGUI::Window* single = UIControlEdit::FindEditWindow("ControlEdit/Scrollable/Control: Use");
    ASSERT_TRUE(wrapped && single);
    CEGUI::Window* button = BindingButton(Control_Slot1, 0);
    EXPECT_NEAR(wrapped->getHeight().d_scale, 0.12f, 1e-5f);
    // The 0.03 is half of the added line, (0.12 - 0.06) / 2, which keeps the label's middle where
    // that of a one-line label would be. A button at 0.5 gives a top of 0.495 and a middle of
    // 0.555, the same as a one-line label of height 0.06 starting at 0.525.
    EXPECT_NEAR(wrapped->getPosition().d_y.d_scale, button->getPosition().d_y.d_scale + 0.025f - 0.03f, 1e-5f);
    EXPECT_EQ(std::string(wrapped->getProperty("HorzFormatting").c_str()), "WordWrapLeftAligned");
    EXPECT_NEAR(single->getHeight().d_scale, 0.06f, 1e-5f);
    world.Leave();
}

TEST(UIControlEdit, EnglishKeepsLongLabelsOnOneLine)
{
    ControlEditWorld world;
    world.Open(Scheme_ShipKeyboard);
    CEGUI::Window* label = UIControlEdit::FindEditWindow("ControlEdit/Scrollable/Control: Slot 1");
    ASSERT_NE(label, nullptr);
    // Makes sure the sample label really is over the limit at which other languages wrap. With a
    // shorter text the height check below would pass without showing anything about English.
    ASSERT_GT(EditText("CONTROL_SLOT_1_SHIELD_GEN").size(), 21u);
    EXPECT_NEAR(label->getHeight().d_scale, 0.06f, 1e-5f);
    world.Leave();
}

// Each case opens a scheme, clicks a binding button and feeds inputs; the
// check looks at the scheme, the prompt and the dialog afterwards.
TEST(UIControlEdit, ABindingButtonTakesTheNextInputWithItsQuestionsAndRefusals)
{
    // The cases share one world and often one scheme. The loop below resets the scheme, opens the
    // screen, clicks the slot, feeds the input and then checks, so a new case needs to give no
    // more than what differs.
    ControlEditWorld world;
    using Check = std::function<void(ControlScheme*)>;
    const auto key = [](int code) { return DeviceInput::Key(code); };
    // Answers the question in the binding prompt. It must be up already, so these run after a
    // captured key that another control holds.
    const auto confirm = [] {
        ControlEditFire(UIControlEdit::FindEditWindow("ControlEditDialog/ChangeControl/Dialog/OK"),
                        CEGUI::PushButton::EventClicked);
    };
    const auto cancel = [] {
        ControlEditFire(UIControlEdit::FindEditWindow("ControlEditDialog/ChangeControl/Dialog/Cancel"),
                        CEGUI::PushButton::EventClicked);
    };
    const struct
    {
        const char* what;
        int scheme;
        int control;
        int slot;
        // What happens after the binding button was clicked: one or more captured inputs and,
        // where a question comes up, its answer. It runs while the prompt is visible.
        std::function<void(UIControlEdit*)> input;
        Check check;
    } cases[] = {
        {"a key of the control's second slot moves to the first", Scheme_PersonKeyboard, Control_Forward, 0,
         [](UIControlEdit*) { PressCapturedKey(OIS::KC_UP); },
         [&](ControlScheme* s) {
             // The key was on Forward's second slot. Moving it within one control raises no
             // question, and the old slot is emptied so that the key does not stand in both.
             EXPECT_EQ(BindingSlot(s, Control_Forward, 0), key(OIS::KC_UP));
             EXPECT_TRUE(BindingSlot(s, Control_Forward, 1).IsEmpty());
             EXPECT_FALSE(UISystem::Get()->GetScreen<UIControlEdit>()->IsChangeDialogVisible());
         }},
        {"a held key asks by the holder's label and OK moves it", Scheme_ShipKeyboard, Control_Jump, 0,
         [&](UIControlEdit*) {
             // W belongs to Forward on this scheme, so the prompt stays open and turns into a
             // question that names the holder by its visible label.
             PressCapturedKey(OIS::KC_W);
             EXPECT_NE(ControlPromptText().find(EditText("CONTROL_SPEED_UP")), std::string::npos)
                 << ControlPromptText();
             // Clicks on binding buttons wait for the answer.
             ClickBindingButton(Control_Fire, 1);
             // OK must still answer for Jump's first slot, although a button of Fire was clicked
             // in between. The check that W leads to Jump would fail if that click had changed the
             // slot being edited.
             confirm();
         },
         [&](ControlScheme* s) {
             // A key serves one control at a time: W now leads to Jump, and Forward's slot is
             // empty instead of keeping a second claim on it.
             EXPECT_EQ(s->GetControlForKey(OIS::KC_W), Control_Jump);
             EXPECT_TRUE(BindingSlot(s, Control_Forward, 0).IsEmpty());
             EXPECT_FALSE(UISystem::Get()->GetScreen<UIControlEdit>()->IsChangeDialogVisible());
         }},
        {"Cancel keeps both controls", Scheme_ShipKeyboard, Control_Jump, 0,
         [&](UIControlEdit*) {
             PressCapturedKey(OIS::KC_W);
             cancel();
         },
         [&](ControlScheme* s) {
             EXPECT_EQ(s->GetControlForKey(OIS::KC_W), Control_Forward);
             // Jump still has the space key, its default. Asking the question changes nothing in
             // the scheme by itself; the change waits for OK.
             EXPECT_EQ(BindingSlot(s, Control_Jump, 0), key(OIS::KC_SPACE));
         }},
        {"Escape while waiting empties the slot and is not bound", Scheme_ShipKeyboard, Control_Jump, 0,
         [](UIControlEdit*) { PressCapturedKey(OIS::KC_ESCAPE); },
         [&](ControlScheme* s) {
             // Escape works here as a command to clear the slot and not as a key to bind, so the
             // main menu, which holds Escape, keeps it.
             EXPECT_TRUE(BindingSlot(s, Control_Jump, 0).IsEmpty());
             EXPECT_EQ(s->GetControlForKey(OIS::KC_ESCAPE), Control_MainMenu);
         }},
        {"Escape in the question empties the slot and the holder keeps its key", Scheme_ShipKeyboard, Control_Jump, 0,
         [](UIControlEdit*) {
             // Two inputs in a row: W raises the question and Escape answers it. Unlike Cancel,
             // which leaves Jump its space key, Escape clears the slot, while W stays with Forward
             // in both cases.
             PressCapturedKey(OIS::KC_W);
             PressCapturedKey(OIS::KC_ESCAPE);
         },
         [&](ControlScheme* s) {
             EXPECT_TRUE(BindingSlot(s, Control_Jump, 0).IsEmpty());
             EXPECT_EQ(s->GetControlForKey(OIS::KC_W), Control_Forward);
         }},
        {"an exempt holder loses its key without a question", Scheme_ShipKeyboard, Control_Jump, 1,
         [](UIControlEdit*) { PressCapturedKey(OIS::KC_GRAVE); },
         [&](ControlScheme* s) {
             // No answer is given in this case, so the key can have moved only if no question was
             // asked. The console's slot loses the key, as the slot of a holder that was asked
             // about does.
             EXPECT_EQ(s->GetControlForKey(OIS::KC_GRAVE), Control_Jump);
             EXPECT_TRUE(BindingSlot(s, Control_Console, 0).IsEmpty());
         }},
        {"a pad button on a gamepad scheme is refused", Scheme_ShipGamepad, Control_Pause, 0,
         [](UIControlEdit* screen) { screen->OnJoyStickButtonCaptured(3); },
         [&](ControlScheme* s) {
             // The refusal comes as a general dialog while the binding prompt closes. The slot
             // keeps what it had, which for Pause on the default gamepad scheme is nothing.
             EXPECT_EQ(ControlEditDialogText(), EditText("GAMEPAD_BUTTONS_DISALLOWED"));
             EXPECT_TRUE(BindingSlot(s, Control_Pause, 0).IsEmpty());
             EXPECT_FALSE(UISystem::Get()->GetScreen<UIControlEdit>()->IsChangeDialogVisible());
         }},
        {"a key on a gamepad scheme binds", Scheme_ShipGamepad, Control_Pause, 0,
         [](UIControlEdit*) { PressCapturedKey(OIS::KC_P); },
         [&](ControlScheme* s) { EXPECT_EQ(BindingSlot(s, Control_Pause, 0), key(OIS::KC_P)); }},
        {"a diagonal D-pad waits and a straight one binds", Scheme_ShipJoystick, Control_CounterClockwise, 1,
         [](UIControlEdit* screen) {
             // Builds the joystick's state by hand, with the direction in the first of its D-pads.
             // North-east is the north and east bits together and names no single direction, so
             // the capture goes on; the straight west that follows ends it.
             OIS::JoyStickState state;
             state.mPOV[0].direction = OIS::Pov::NorthEast;
             screen->OnDPadCaptured(OIS::JoyStickEvent(nullptr, state), 0);
             EXPECT_TRUE(screen->IsChangeDialogVisible());
             state.mPOV[0].direction = OIS::Pov::West;
             screen->OnDPadCaptured(OIS::JoyStickEvent(nullptr, state), 0);
         },
         [&](ControlScheme* s) {
             // The direction goes into the second slot, the one that was clicked, even though the
             // first is empty: inputs do not move up to fill a gap.
             EXPECT_EQ(BindingSlot(s, Control_CounterClockwise, 1), DeviceInput::DPad(OIS::Pov::West));
             EXPECT_TRUE(BindingSlot(s, Control_CounterClockwise, 0).IsEmpty());
         }},
    };
    for (const auto& c : cases)
    {
        // Earlier cases changed these same schemes. Without the reset, "Cancel keeps both
        // controls" would start with W already on Jump from the case before it, and no question
        // would come up.
        InputSystem::Get()->ResetControlSchemeToDefault(c.scheme);
        world.Open(c.scheme);
        ClickBindingButton(c.control, c.slot);
        // The click has to have started a capture. Otherwise the inputs would go to a screen that
        // waits for nothing, and the checks would fail for a misleading reason.
        ASSERT_TRUE(world.Screen()->IsChangeDialogVisible()) << c.what;
        c.input(world.Screen());
        SCOPED_TRACE(c.what);
        c.check(world.Scheme(c.scheme));
        // The refusal case leaves its dialog open. It is answered before leaving, so the next case
        // starts with no dialog on the screen.
        if (UISystem::Get()->IsScreenActive(UIScreen_Dialog))
            UISystem::Get()->GetScreen<UIDialog>()->HandleConfirm();
        world.Step(0.1f);
        world.Leave();
    }
    EXPECT_EQ(world.Asserts(), 0);
}

// One axis steers both ways, so giving Forward an axis also blocks the buttons of Backward, and an
// axis for turning clockwise blocks counterclockwise. The cases pair the clicked row with the
// steering input that takes it over.
TEST(UIControlEdit, ARowThatAJoystickAxisSteersRefusesButtons)
{
    ControlEditWorld world;
    const struct
    {
        int scheme;
        int control;
        int steer;  // the steering input given an axis
        // The text id of the name that the message gives the movement. It depends on the family
        // too: Forward is speed on a ship and movement for a person.
        const char* word;
    } cases[] = {
        {Scheme_ShipJoystick, Control_Backward, Control_Forward, "SPEED"},
        {Scheme_PersonJoystick, Control_Forward, Control_Forward, "CONTROL_MOVE"},
        {Scheme_ShipJoystick, Control_CounterClockwise, Control_Clockwise, "ROLL"},
        {Scheme_PersonJoystick, Control_StrafeRight, Control_Clockwise, "STRAFE"},
    };
    for (const auto& c : cases)
    {
        ControlScheme* scheme = world.Scheme(c.scheme);
        // The values are the slider flag, the index and the invert flag, so this is the axis with
        // index 2, not inverted. Set before the screen opens, through the live scheme.
        scheme->SetSteer(c.steer, JoyStickSteerInput(false, 2, false));
        world.Open(c.scheme);
        ClickBindingButton(c.control, 0);
        // Builds the whole message as the screen should show it. The name stands in it twice under
        // two placeholders. Replacing "$CONTROL$" leaves "$CONTROL_REPEAT$" alone, because the
        // dollar sign does not follow directly after CONTROL there.
        std::string expected = EditText("CONFLICT_CONTROL_MAPPED_TO_JOYSTICK");
        TextDirectory::InsertVar(expected, "$CONTROL$", EditText(c.word));
        TextDirectory::InsertVar(expected, "$CONTROL_REPEAT$", EditText(c.word));
        EXPECT_EQ(ControlEditDialogText(), expected) << c.word;
        EXPECT_FALSE(world.Screen()->IsChangeDialogVisible()) << c.word;
        // The refusal dialog must be gone before the same scheme is opened again, since the second
        // half of the pass expects no dialog text.
        UISystem::Get()->GetScreen<UIDialog>()->HandleConfirm();
        world.Step(0.1f);
        world.Leave();

        // A scheme that uses the mouse has no such conflict.
        scheme->SetUseMouse(true);
        world.Open(c.scheme);
        ClickBindingButton(c.control, 0);
        EXPECT_TRUE(world.Screen()->IsChangeDialogVisible()) << c.word;
        EXPECT_EQ(ControlEditDialogText(), "");
        world.Leave();
        // Both schemes appear twice in the table. If the mouse stayed on, the later case with the
        // same scheme would find no conflict and get no refusal.
        scheme->SetUseMouse(false);
    }
    EXPECT_EQ(world.Asserts(), 0);
}

TEST(UIControlEdit, DeviceRadiosSwitchTheSchemeAndLeavingAsksAboutAutoAimForPersonPads)
{
    ControlEditWorld world;
    // Starts with auto-aim off, so that the question makes sense and a YES shows up as a change of
    // the setting.
    CombatSystem::Get()->SetPlanetAutoAim(false);
    const auto radio = [](const char* device) {
        return static_cast<CEGUI::RadioButton*>(
            UIControlEdit::FindEditWindow(std::string("ControlEdit/Device/") + device + "/RadioButton"));
    };
    // Gamepad for the person: the gamepad list, the pane scrolls down to the
    // layout and stops at 0.12.
    world.Open(Scheme_PersonKeyboard);
    // Selecting the radio is enough to switch; no click is needed. The choice takes effect at
    // once, both for the input system's scheme of the person and for the scheme being edited, and
    // the list is rebuilt for the new device.
    radio("Gamepad")->setSelected(true);
    EXPECT_EQ(InputSystem::Get()->GetPersonSchemeType(), Scheme_PersonGamepad);
    EXPECT_EQ(world.Screen()->GetEditedScheme(), world.Scheme(Scheme_PersonGamepad));
    EXPECT_FALSE(radio("Mouse")->isSelected());
    EXPECT_EQ(CountControlList().rows, 3);
    auto* pane = static_cast<CEGUI::ScrollablePane*>(UIControlEdit::FindEditWindow("ControlEdit/Scrollable"));
    // Thirteen steps of 0.1 s give the pane 1.3 s to scroll by itself. The exact comparison
    // afterwards shows that it has come to rest at its target and has not run past it.
    for (int i = 0; i < 13; ++i)
        world.Step(0.1f);
    EXPECT_FLOAT_EQ(pane->getVerticalScrollPosition(), 0.12f);

    // Leaving asks; the screen stays until the answer, and YES writes it.
    world.Leave();
    EXPECT_EQ(ControlEditDialogText(), EditText("ENABLE_AUTOAIM_FOR_GAMEPAD_DIALOG"));
    // Leaving is put off while the question is up. Code that closes this screen must not take it
    // for closed right after the request.
    EXPECT_TRUE(world.Screen()->IsActive());
    UISystem::Get()->GetScreen<UIDialog>()->HandleConfirm();
    world.Step(0.1f);
    EXPECT_FALSE(world.Screen()->IsActive());
    EXPECT_TRUE(CombatSystem::Get()->IsPlanetAutoAim());
    // The answer is also written to the difficulty settings file and does not wait for some later
    // save.
    EXPECT_TRUE(LoadSaveSystem::FileExists(CombatSystem::Get()->GetDifficultySettingsPath()));

    // Gamepad and then Mouse again asks nothing, nor does a ship's device.
    CombatSystem::Get()->SetPlanetAutoAim(false);
    world.Open(Scheme_PersonKeyboard);
    radio("Gamepad")->setSelected(true);
    // What counts is the scheme in use when the screen is left, not that a gamepad was chosen for
    // a moment. Back on the mouse, the screen closes directly.
    radio("Mouse")->setSelected(true);
    EXPECT_EQ(InputSystem::Get()->GetPersonSchemeType(), Scheme_PersonKeyboard);
    world.Leave();
    EXPECT_FALSE(world.Screen()->IsActive());
    world.Open(Scheme_ShipKeyboard);
    radio("JoyStick")->setSelected(true);
    EXPECT_EQ(InputSystem::Get()->GetShipSchemeType(), Scheme_ShipJoystick);
    EXPECT_EQ(CountControlList().rows, 36);
    world.Leave();
    EXPECT_FALSE(world.Screen()->IsActive());
    EXPECT_EQ(ControlEditDialogText(), "");
    // Without a question nothing may touch the setting, so it keeps the false set before these two
    // visits.
    EXPECT_FALSE(CombatSystem::Get()->IsPlanetAutoAim());
    EXPECT_EQ(world.Asserts(), 0);
}

// Checks the saved file by reading it into a fresh scheme, so the result cannot come from the
// scheme still in memory.
TEST(UIControlEdit, LeavingWritesTheControlFilesAndResetShowsTheDefaultsFirst)
{
    ControlEditWorld world;
    world.Open(Scheme_ShipKeyboard);
    // While the screen is open the input goes to its own controller, which is what lets a key be
    // captured instead of acting in the game. Leaving has to give this up again.
    EXPECT_EQ(InputSystem::Get()->GetActiveControllerKind(), InputSystem::ControllerUIControl);
    ClickBindingButton(Control_Jump, 1);
    PressCapturedKey(OIS::KC_J);
    world.Leave();
    EXPECT_EQ(InputSystem::Get()->GetActiveControllerKind(), InputSystem::ControllerNone)
        << "nothing is controlled: no controller takes over";
    // Leaving writes two files that matter here: the general one checked on this line, and the
    // edited scheme's own file, which is read back below.
    EXPECT_TRUE(LoadSaveSystem::FileExists(world.ControlsFolder() + "/controls.xml"));
    const XmlElement saved =
        XML::OpenDocument(InputSystem::Get()->GetControlSchemeFilePath(Scheme_ShipKeyboard), "control_scheme");
    ControlScheme read;
    read.LoadXML(saved);
    EXPECT_EQ(read.GetControlForKey(OIS::KC_J), Control_Jump);

    world.Open(Scheme_ShipKeyboard);
    // Resetting works in two stages. The buttons show the defaults as soon as the question
    // appears, so the player sees what OK would bring; J is gone from Jump's second slot before
    // the answer is given.
    ControlEditFire(UIControlEdit::FindEditWindow("ControlEdit/Reset/Button"), CEGUI::PushButton::EventClicked);
    EXPECT_EQ(ControlEditDialogText(), EditText("CONTROLS_RESET_DIALOG"));
    EXPECT_EQ(ToUTF8(BindingButton(Control_Jump, 1)->getText()), "") << "the buttons show the defaults";
    UISystem::Get()->GetScreen<UIDialog>()->HandleConfirm();
    world.Step(0.1f);
    world.Leave();
    EXPECT_EQ(world.Asserts(), 0);
}

// Opened from the main menu's selection screen, the editing screen hands
// control to nobody when it is left and brings the selection screen back.
TEST(UIControlEdit, LeavingUnderTheMainMenuBringsBackTheSelectionScreen)
{
    ControlEditWorld world;
    // The selection screen shows a picture of a faction's troop, so the factions are loaded before
    // it opens.
    FactionSystem::Get()->LoadXML(
        XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/faction.xml", "factions"));
    UISystem* ui = UISystem::Get();
    // The main menu goes up first and stays below. With it open, leaving the editing screen should
    // lead back to the selection screen, which the next line puts on top.
    ui->SetScreenActive(UIScreen_MainMenu, true, true);
    ui->SetScreenActive(UIScreen_ControlSelect, true, true);
    world.Step(0.6f);
    // This button answers the window's plain mouse click, not the EventClicked of a push button
    // used for the binding buttons.
    ControlEditFire(UISystem::FindWindow("ControlSelect/Person/Button"), CEGUI::Window::EventMouseClick);
    ASSERT_TRUE(world.Screen()->IsActive());
    EXPECT_FALSE(ui->IsScreenActive(UIScreen_ControlSelect));
    world.Step(0.6f);
    ClickBindingButton(Control_Forward, 1);
    PressCapturedKey(OIS::KC_L);
    world.Leave();
    // Gives the editing screen time to close and the selection screen time to return before both
    // are checked.
    world.Step(0.6f);
    EXPECT_FALSE(world.Screen()->IsActive());
    EXPECT_TRUE(ui->IsScreenActive(UIScreen_ControlSelect)) << "the selection screen again";
    EXPECT_EQ(InputSystem::Get()->GetActiveControllerKind(), InputSystem::ControllerNone);
    ControlScheme read;
    read.LoadXML(
        XML::OpenDocument(InputSystem::Get()->GetControlSchemeFilePath(Scheme_PersonKeyboard), "control_scheme"));
    EXPECT_EQ(read.GetControlForKey(OIS::KC_L), Control_Forward) << "the person's file holds the change";
    // Both screens are closed again, the upper one first, so neither is still active when the
    // world is taken down.
    ui->SetScreenActive(UIScreen_ControlSelect, false, false);
    ui->SetScreenActive(UIScreen_MainMenu, false, false);
}

TEST(UIControlEdit, MousePanelShowsSmoothnessOnlyForPersonsAndWritesItsWidgets)
{
    ControlEditWorld world;
    // The panels' windows come from the layout and exist before the screen is opened, so these
    // pointers can be fetched once and used across both visits.
    CEGUI::Window* smooth = UIControlEdit::FindEditWindow("ControlEdit/MouseSettings/Smooth/Slider");
    auto* sensitivity =
        static_cast<CEGUI::Slider*>(UIControlEdit::FindEditWindow("ControlEdit/MouseSettings/Sensitivity/Slider"));
    world.Open(Scheme_ShipKeyboard);
    // The label check below depends on this: the test world has no mouse device. The settings can
    // be edited all the same, because they belong to the scheme and not to the device.
    ASSERT_EQ(InputSystem::Get()->GetMouse(), nullptr);
    EXPECT_EQ(ToUTF8(UIControlEdit::FindEditWindow("ControlEdit/MouseSettings/Label")->getText()),
              EditText("MOUSE_SETTINGS_NONE"))
        << "the panel says when there is no mouse";
    EXPECT_FALSE(smooth->isVisible());
    EXPECT_FALSE(UIControlEdit::FindEditWindow("ControlEdit/MouseSettings/Smooth/Label")->isVisible());
    EXPECT_TRUE(UIControlEdit::FindEditWindow("ControlEdit/MouseSettings")->isVisible());
    EXPECT_FALSE(UIControlEdit::FindEditWindow("ControlEdit/GamepadSettings")->isVisible());
    // Moving the slider writes the scheme directly, with no step in between and nothing to
    // confirm. The radio buttons below work the same way.
    sensitivity->setCurrentValue(0.25f);
    EXPECT_FLOAT_EQ(world.Scheme(Scheme_ShipKeyboard)->GetMouseSensitivity(), 0.25f);
    static_cast<CEGUI::RadioButton*>(
        UIControlEdit::FindEditWindow("ControlEdit/MouseSettings/AimSetting/Toggle/RadioButton"))
        ->setSelected(true);
    EXPECT_TRUE(world.Scheme(Scheme_ShipKeyboard)->IsAimToggle());
    EXPECT_FALSE(static_cast<CEGUI::RadioButton*>(
                     UIControlEdit::FindEditWindow("ControlEdit/MouseSettings/AimSetting/Hold/RadioButton"))
                     ->isSelected());
    world.Leave();

    // Set in the scheme before opening, so the slider can show 0.75 only if the screen reads its
    // widgets' values from the scheme when it opens.
    world.Scheme(Scheme_PersonKeyboard)->SetMouseSmoothness(0.75f);
    world.Open(Scheme_PersonKeyboard);
    EXPECT_TRUE(smooth->isVisible());
    EXPECT_FLOAT_EQ(static_cast<CEGUI::Slider*>(smooth)->getCurrentValue(), 0.75f);
    world.Leave();
    EXPECT_EQ(world.Asserts(), 0);
}

TEST(UIControlEdit, JoystickRowsWriteTheSteeringInputsAndTheHiddenRowKeepsItsValue)
{
    ControlEditWorld world;
    const auto radio = [](const std::string& name) {
        return static_cast<CEGUI::RadioButton*>(
            UIControlEdit::FindEditWindow("ControlEdit/JoyStickSettings/" + name + "/RadioButton"));
    };
    world.Open(Scheme_ShipJoystick);
    ControlScheme* ship = world.Scheme(Scheme_ShipJoystick);
    EXPECT_TRUE(UIControlEdit::FindEditWindow("ControlEdit/JoyStickSettings/AxisRow5")->isVisible());
    // Without a joystick the choice is off and says so; the rows still edit.
    auto* combo = UIControlEdit::FindEditWindow("ControlEdit/JoyStickSettings/SelectJoyStick");
    // The choice of device is disabled, but the axis rows do not depend on a connected joystick,
    // so a scheme can be prepared without one.
    EXPECT_TRUE(combo->isDisabled());
    EXPECT_EQ(ToUTF8(combo->getText()), EditText("JOYSTICK_SETTINGS_NONE"));
    const struct
    {
        const char* radio;
        // Slider flag, index and invert flag. The radio names count from 1 and the index from 0:
        // "Row3Slider2" gives slider 1 and "Row3Axis5" gives axis 4. No axis is index -1.
        JoyStickSteerInput forward;
    } rows[] = {
        {"Row3Slider2", {true, 1, false}}, {"Row3AxisNone", {false, -1, false}}, {"Row3Axis5", {false, 4, false}}};
    for (const auto& row : rows)
    {
        radio(row.radio)->setSelected(true);
        // The third row writes the forward input. The rows replace the whole input, so choosing an
        // axis after a slider clears the slider flag as well.
        EXPECT_EQ(ship->GetForwardAxis(), row.forward) << row.radio;
    }
    world.Leave();

    // A person's fourth row is the strafe axis, kept in the roll input; the
    // fifth row is hidden and keeps what it showed.
    ControlScheme* person = world.Scheme(Scheme_PersonJoystick);
    // A value unlike those the rows write in this test: slider 0, inverted. If leaving or editing
    // wrote the hidden fifth row from its widgets, this would be lost.
    person->SetStrafeAxis(JoyStickSteerInput(true, 0, true));
    world.Open(Scheme_PersonJoystick);
    EXPECT_EQ(ToUTF8(UIControlEdit::FindEditWindow("ControlEdit/JoyStickSettings/RollLabel")->getText()),
              EditText("STRAFE"));
    EXPECT_FALSE(UIControlEdit::FindEditWindow("ControlEdit/JoyStickSettings/AxisRow5")->isVisible());
    radio("Row4Axis3")->setSelected(true);
    // "Row4Axis3" is axis index 2 and lands in the roll input, although the row is labelled as
    // strafing. The strafe input set above must be the same as before.
    EXPECT_EQ(person->GetRollAxis(), JoyStickSteerInput(false, 2, false));
    EXPECT_EQ(person->GetStrafeAxis(), JoyStickSteerInput(true, 0, true));
    world.Leave();
    EXPECT_EQ(world.Asserts(), 0);
}

namespace
{
// Drags a window's centre onto another's with the mouse, past the drag
// threshold, as the player does.
void DragItemOnto(CEGUI::Window* item, CEGUI::Window* slot)
{
    CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
    // Both centres are worked out before the mouse button goes down, because the item follows the
    // pointer during the drag and its position would no longer be the starting one.
    const CEGUI::Vector2f from = item->getUnclippedOuterRect().get().getPosition() +
                                 CEGUI::Vector2f(item->getPixelSize().d_width / 2, item->getPixelSize().d_height / 2);
    const CEGUI::Vector2f to = slot->getUnclippedOuterRect().get().getPosition() +
                               CEGUI::Vector2f(slot->getPixelSize().d_width / 2, slot->getPixelSize().d_height / 2);
    context.injectMousePosition(from.d_x, from.d_y);
    context.injectMouseButtonDown(CEGUI::LeftButton);
    // Past the drag threshold first, also for a drop back where it started.
    context.injectMousePosition(from.d_x + 30.0f, from.d_y + 20.0f);
    // Eight even steps along the straight line. The last has step / 8 equal to 1, so the pointer
    // ends on the slot's centre and the release drops the item there.
    for (int step = 1; step <= 8; ++step)
        context.injectMousePosition(from.d_x + (to.d_x - from.d_x) * step / 8,
                                    from.d_y + (to.d_y - from.d_y) * step / 8);
    context.injectMouseButtonUp(CEGUI::LeftButton);
}

CEGUI::Window* GamepadSlot(const char* name)
{
    return UIControlEdit::FindEditWindow(std::string("ControlEdit/GamepadSettings/") + name);
}

// The item of a control in a slot (null when the slot holds another).
// The item of a control in a slot, by its label (null when the slot holds
// another).
CEGUI::Window* GamepadItemOf(const char* slot, const std::string& label)
{
    // A missing slot gives a null window, which ends the loop at once and returns null, so the
    // caller's assertion reports it.
    CEGUI::Window* window = GamepadSlot(slot);
    for (size_t i = 0; window && i < window->getChildCount(); ++i)
        if (std::string(window->getChildAtIdx(i)->getName().c_str()) == "Gamepad Control: " + label)
            return window->getChildAtIdx(i);
    return nullptr;
}

// Finds the steering label by its prefix, whichever movement it stands for, because the two sticks
// can be set up either way round. Callers read the label's text to tell them apart.
CEGUI::Window* GamepadSteerItem(const char* slot)
{
    CEGUI::Window* window = GamepadSlot(slot);
    for (size_t i = 0; window && i < window->getChildCount(); ++i)
        if (std::string(window->getChildAtIdx(i)->getName().c_str()).rfind("Gamepad Steering: ", 0) == 0)
            return window->getChildAtIdx(i);
    return nullptr;
}
}

TEST(UIControlEdit, GamepadLabelsAreDraggedBetweenSlotsAndSticks)
{
    ControlEditWorld world;
    world.Open(Scheme_ShipGamepad);
    UIControlEdit* screen = world.Screen();
    ControlScheme* pad = world.Scheme(Scheme_ShipGamepad);
    // The pad as Linux numbers it: Fire on the right bumper (5), Jump on B
    // (1); the D-pad slots hold D-pad directions.
    CEGUI::Window* fire = GamepadItemOf("RightBumper", EditText("Fire"));
    ASSERT_NE(fire, nullptr);
    ASSERT_NE(GamepadItemOf("ButtonB", EditText("Jump")), nullptr);
    // The item itself is the part that is dragged; its visible text is in its first child.
    EXPECT_EQ(ToUTF8(GamepadItemOf("ButtonA", EditText("CONTROL_SPEED_THRUST"))->getChildAtIdx(0)->getText()),
              EditText("CONTROL_SPEED_THRUST"));
    // 4096 is OIS's value for west, so this direction belongs to the left slot of the D-pad.
    EXPECT_EQ(screen->GetSlotForDeviceInput(DeviceInput::DPad(4096)), GamepadSlot("DPadLeft"));

    // Fire onto Jump's slot: the two swap, each with one pad input.
    DragItemOnto(fire, GamepadSlot("ButtonB"));
    // The dragged window is moved to the new slot and not rebuilt, so the pointer stays valid and
    // is used again in the drags below.
    EXPECT_EQ(fire->getParent(), GamepadSlot("ButtonB"));
    EXPECT_NE(GamepadItemOf("RightBumper", EditText("Jump")), nullptr);
    EXPECT_EQ(BindingSlot(pad, Control_Fire, 0), DeviceInput::JoyStickButton(1));
    EXPECT_TRUE(BindingSlot(pad, Control_Fire, 1).IsEmpty());
    EXPECT_EQ(BindingSlot(pad, Control_Jump, 0), DeviceInput::JoyStickButton(5));
    EXPECT_TRUE(BindingSlot(pad, Control_Jump, 1).IsEmpty());

    // Dropped on its own slot an item keeps only that slot: a key goes.
    ControlMapEntry withKey(Control_Fire);
    // Gives Fire its present button, 1 for B, and also a key in the second slot. A drop back on B
    // then has something to remove although the item ends where it began.
    withKey.m_inputs = {DeviceInput::JoyStickButton(1), DeviceInput::Key(OIS::KC_F)};
    pad->SetControlMapEntry(withKey);
    DragItemOnto(fire, GamepadSlot("ButtonB"));
    EXPECT_EQ(fire->getParent(), GamepadSlot("ButtonB"));
    EXPECT_TRUE(BindingSlot(pad, Control_Fire, 1).IsEmpty());
    // The key is free again for the whole scheme, not just gone from the label.
    EXPECT_EQ(pad->GetControlForKey(OIS::KC_F), Control_None);

    // Steering fits sticks only, controls fit buttons only.
    CEGUI::Window* turn = GamepadSteerItem("LeftStick");
    CEGUI::Window* move = GamepadSteerItem("RightStick");
    ASSERT_TRUE(turn && move);
    // Which stick turns is up to the sample scheme. Swapping the two pointers here lets the rest
    // of the test speak of the turn and move labels for either arrangement.
    if (ToUTF8(turn->getChildAtIdx(0)->getText()) != EditText("CONTROL_TURN"))
        std::swap(turn, move);
    ASSERT_EQ(ToUTF8(turn->getChildAtIdx(0)->getText()), EditText("CONTROL_TURN"));
    EXPECT_EQ(ToUTF8(move->getChildAtIdx(0)->getText()), EditText("CONTROL_SPEED_ROLL"));
    // The stick is remembered before the drag: the refused label must return to it, and it is the
    // target of the real swap further down.
    CEGUI::Window* moveSlot = move->getParent();
    DragItemOnto(move, GamepadSlot("ButtonY"));
    EXPECT_EQ(ControlEditDialogText(), EditText("CONTROL_SLOT_ONLY"));
    EXPECT_EQ(move->getParent(), moveSlot);
    // The first refusal is answered before the next drag, so the text checked after it belongs to
    // the second refusal.
    UISystem::Get()->GetScreen<UIDialog>()->HandleConfirm();
    world.Step(0.1f);
    DragItemOnto(fire, GamepadSlot("RightStick"));
    EXPECT_EQ(ControlEditDialogText(), EditText("STEER_SLOT_ONLY"));
    EXPECT_EQ(fire->getParent(), GamepadSlot("ButtonB"));
    UISystem::Get()->GetScreen<UIDialog>()->HandleConfirm();
    world.Step(0.1f);

    // The turn label onto the move label's stick swaps them and rewrites the
    // four steering inputs by the sticks' axes (left 0 and 1, right 3 and 4).
    DragItemOnto(turn, moveSlot);
    EXPECT_EQ(turn->getParent(), moveSlot);
    EXPECT_NE(move->getParent(), moveSlot);
    // The slots are compared after the swap: moveSlot now holds the turn label, so this tells
    // whether turning has ended up on the left stick.
    const bool turnLeft = moveSlot == GamepadSlot("LeftStick");
    // In the order pitch, turn, forward, roll. With turning on the left stick this is 1, 0, 4, 3,
    // otherwise 4, 3, 1, 0. The vertical axes 1 and 4 serve pitch and forward, the horizontal ones
    // 0 and 3 turn and roll.
    const int expected[4] = {turnLeft ? 1 : 4, turnLeft ? 0 : 3, turnLeft ? 4 : 1, turnLeft ? 3 : 0};
    EXPECT_EQ(pad->GetPitchAxis().m_index, expected[0]);
    EXPECT_EQ(pad->GetTurnAxis().m_index, expected[1]);
    EXPECT_EQ(pad->GetForwardAxis().m_index, expected[2]);
    EXPECT_EQ(pad->GetRollAxis().m_index, expected[3]);

    // A control on two pad inputs shows two labels of distinct names, which
    // swap like any other two.
    ControlMapEntry twice(Control_Use);
    twice.m_inputs = {DeviceInput::JoyStickButton(3), DeviceInput::JoyStickButton(4)};
    pad->SetControlMapEntry(twice);
    // The entry was changed in the scheme behind the screen's back, so the labels have to be
    // rebuilt before the second one exists. Label pointers fetched earlier are not used after
    // this.
    screen->ShowControlScheme();
    CEGUI::Window* first = GamepadItemOf("ButtonY", EditText("Use"));
    // CEGUI wants distinct names among the children of one window, and either label can be dropped
    // on the other's slot. The "(2)" keeps the names apart while the control is the same.
    CEGUI::Window* second = GamepadItemOf("LeftBumper", EditText("Use") + " (2)");
    ASSERT_TRUE(first && second);
    DragItemOnto(first, GamepadSlot("LeftBumper"));
    EXPECT_EQ(first->getParent(), GamepadSlot("LeftBumper"));
    EXPECT_EQ(second->getParent(), GamepadSlot("ButtonY"));
    EXPECT_EQ(BindingSlot(pad, Control_Use, 0), DeviceInput::JoyStickButton(3)) << "the last drop's slot";
    world.Leave();
    EXPECT_EQ(world.Asserts(), 0);
}

TEST(UIControlEdit, ALayoutLackingAPanelIsLoggedAndTheScreenStillOpens)
{
    // Replaces the editing screen's layout with one that holds just the scrollable pane. The
    // settings panels are missing, so their lookups fail while the list of controls still has its
    // place.
    ControlEditWorld world("english", {{"ControlEdit.layout", "<?xml version=\"1.0\" ?><GUILayout version=\"4\">"
                                                              "<Window type=\"DefaultWindow\" name=\"ControlEdit\">"
                                                              "<Window type=\"TaharezLook/ScrollablePane\" "
                                                              "name=\"Scrollable\" /></Window></GUILayout>"}});
    world.Open(Scheme_PersonKeyboard);
    EXPECT_TRUE(world.Screen()->IsActive());
    // The full list of a person's keyboard, as with the complete layout: a missing panel does not
    // stop the rows from being built.
    EXPECT_EQ(CountControlList().rows, 44);
    EXPECT_NE(world.World().LogText().find("the layout has no window \"ControlEdit/MouseSettings\""),
              std::string::npos);
    world.Leave();
}

TEST(UIControlSelect, ShowsTheTroopOfTheFallbackFactionAndOpensTheChosenScheme)
{
    ControlEditWorld world;
    FactionSystem::Get()->LoadXML(
        XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/faction.xml", "factions"));
    UISystem::Get()->SetScreenActive(UIScreen_ControlSelect, true, true);
    EXPECT_EQ(std::string(UISystem::FindWindow("ControlSelect/Person/Image")->getProperty("Image").c_str()),
              "faction_icons_fn/troop");

    // The button opens whatever scheme the ship uses at that time. The joystick is set first so
    // the checks can tell this from a fixed choice of the keyboard.
    InputSystem::Get()->SetShipSchemeType(Scheme_ShipJoystick);
    ControlEditFire(UISystem::FindWindow("ControlSelect/Ship/Button"), CEGUI::Window::EventMouseClick);
    EXPECT_FALSE(UISystem::Get()->IsScreenActive(UIScreen_ControlSelect));
    ASSERT_TRUE(world.Screen()->IsActive());
    EXPECT_EQ(world.Screen()->GetEditedScheme(), world.Scheme(Scheme_ShipJoystick));
    EXPECT_TRUE(
        static_cast<CEGUI::RadioButton*>(UIControlEdit::FindEditWindow("ControlEdit/Device/JoyStick/RadioButton"))
            ->isSelected());
    world.Leave();
}

namespace
{
// Compares the GUI cursor's position with the window's area on the screen. Visibility and covering
// windows play no part, so it works for a hidden prompt as well. The path must name an existing
// window.
bool PointerIsOver(const char* path)
{
    const CEGUI::Vector2f pointer = CEGUI::System::getSingleton().getDefaultGUIContext().getMouseCursor().getPosition();
    return UIControlEdit::FindEditWindow(path)->getUnclippedOuterRect().get().isPointInRect(pointer);
}
}

// With the overwrite question up, the pad's left and right put the pointer on
// its OK and Cancel; with the prompt hidden the D-pad does nothing here.
TEST(UIControlEdit, TheDPadPointsAtTheQuestionsButtonsOnlyWhileThePromptShows)
{
    ControlEditWorld world;
    // The test needs W on Forward, so that capturing it for Jump raises the question.
    InputSystem::Get()->ResetControlSchemeToDefault(Scheme_ShipKeyboard);
    world.Open(Scheme_ShipKeyboard);
    UIControlEdit* screen = world.Screen();
    const char* const ok = "ControlEditDialog/ChangeControl/Dialog/OK";
    const char* const cancel = "ControlEditDialog/ChangeControl/Dialog/Cancel";
    ClickBindingButton(Control_Jump, 0);
    PressCapturedKey(OIS::KC_W);
    ASSERT_TRUE(screen->IsChangeDialogVisible());
    EXPECT_TRUE(PointerIsOver(ok)) << "the question puts the pointer on OK";
    screen->HandleDPad(DPad_Right);
    EXPECT_TRUE(PointerIsOver(cancel));
    EXPECT_FALSE(PointerIsOver(ok));
    screen->HandleDPad(DPad_Left);
    EXPECT_TRUE(PointerIsOver(ok));
    screen->HandleDPad(DPad_Up);
    EXPECT_TRUE(PointerIsOver(ok)) << "up and down lead nowhere";

    // Cancel hides the prompt while the pointer still rests on OK. The D-pad's right would put it
    // on Cancel if the prompt showed, so the last check can tell whether the move was ignored.
    ControlEditFire(UIControlEdit::FindEditWindow(cancel), CEGUI::PushButton::EventClicked);
    ASSERT_FALSE(screen->IsChangeDialogVisible());
    screen->HandleDPad(DPad_Right);
    EXPECT_FALSE(PointerIsOver(cancel)) << "no prompt, no move";
    world.Leave();
    EXPECT_EQ(world.Asserts(), 0);
}

TEST(UIControlEdit, TheSettingsExplainThemselvesAndTheSlidersRunFromZeroToOne)
{
    ControlEditWorld world;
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
    for (const auto& t : tooltips)
    {
        CEGUI::Window* window = UIControlEdit::FindEditWindow(t.window);
        ASSERT_NE(window, nullptr) << t.window;
        // Checked before the comparison: with a missing text both sides could be equally empty,
        // and the tooltip would seem to match.
        EXPECT_FALSE(EditText(t.text).empty()) << t.text;
        EXPECT_EQ(ToUTF8(window->getTooltipText()), EditText(t.text)) << t.window;
    }
    // The dead space slider sits below "JoystickSettings", while the other joystick windows are
    // below "JoyStickSettings". Keep the two spellings as they are when changing these paths.
    for (const char* path : {"ControlEdit/MouseSettings/Sensitivity/Slider", "ControlEdit/MouseSettings/Smooth/Slider",
                             "ControlEdit/JoystickSettings/DeadSpace/Slider"})
    {
        // A dynamic cast gives null for a window of another type, so the assertion covers both a
        // missing window and one that is no slider.
        auto* slider = dynamic_cast<CEGUI::Slider*>(UIControlEdit::FindEditWindow(path));
        ASSERT_NE(slider, nullptr) << path;
        EXPECT_FLOAT_EQ(slider->getMaxValue(), 1.0f) << path;
    }
}

// A slider dragged changes its value every frame; its click sounds at most
// every 0.3 s, never while the screen slides in. The click is a short tone
// on the loopback device.
TEST(UIControlEdit, ADraggedSliderClicksAtMostEveryThirdOfASecond)
{
    ControlEditWorld world;
    constexpr double kModifyHz = 800.0;
    TempDir files;
    // Starting the loopback sound also moves the process into the temporary folder, where relative
    // paths such as media/sound are looked up. The old folder is kept for the end of the test.
    const std::string oldCwd = StartLoopbackSound(files);
    const std::vector<char> tone = audiotest::MakeToneFile(kModifyHz, 0.05, 0.5f);
    // The tone is stored under the file name that the sound library gives for the slider's sound,
    // so the sound system has to be running before this line.
    files.Write("media/sound/" + SoundSystem::Get()->GetLibrary().GetSoundFile(UISound_Modify),
                std::string(tone.begin(), tone.end()));
    // Renders 4410 samples, 0.1 s at 44100 Hz, which is twice the length of the tone. A click is
    // therefore played out within one call and cannot be heard again in the next.
    const auto heard = [] {
        SoundSystem::Get()->Tick(0.05f);
        return audiotest::ToneLevel(audiotest::Render(*SoundSystem::Get()->GetDevice(), 4410), kModifyHz) > 0.01;
    };
    for (const char* path :
         {"ControlEdit/MouseSettings/Sensitivity/Slider", "ControlEdit/JoystickSettings/DeadSpace/Slider"})
    {
        SCOPED_TRACE(path);
        const bool deadSpace = std::string(path).find("DeadSpace") != std::string::npos;
        auto* slider = static_cast<CEGUI::Slider*>(UIControlEdit::FindEditWindow(path));
        // The screen is opened by hand, because Open() would step past the slide that the first
        // check needs. The dead space slider belongs to the joystick panel, so its pass uses a
        // joystick scheme.
        world.Screen()->SetControlScheme(deadSpace ? Scheme_ShipJoystick : Scheme_ShipKeyboard);
        UISystem::Get()->SetScreenActive(UIScreen_ControlEdit, true, true);
        // Plays out what the opening may have started, so the next check hears just the slider.
        heard();
        slider->setCurrentValue(0.1f);
        EXPECT_FALSE(heard()) << "silent while the screen slides in";
        world.Step(0.6f);
        heard();
        // The changes come at 0, 0.2, 0.4, 0.6 and 0.8 s. The first clicks, the one at 0.2 s is
        // too soon, the one at 0.4 s clicks again, 0.6 s is just 0.2 s later and stays silent, and
        // 0.8 s clicks.
        const bool expected[] = {true, false, true, false, true};
        float value = 0.2f;
        for (bool click : expected)
        {
            // The value has to be a new one each time, here 0.3 up to 0.7, because a slider set to
            // the value it already has reports no change.
            slider->setCurrentValue(value += 0.1f);
            EXPECT_EQ(heard(), click) << "at " << value;
            world.Step(0.2f);
        }
        world.Leave();
        // Lets the screen finish closing, so the second slider's pass starts with a whole slide of
        // its own.
        world.Step(0.6f);
    }
    // Replaces the sound system that plays on the loopback device with a new one, so later tests
    // do not inherit it. Going back to the old folder comes before the temporary one is removed at
    // the end of the test.
    SoundSystem::Destroy();
    SoundSystem::Create();
    EXPECT_EQ(0, chdir(oldCwd.c_str()));
}

TEST(UIControlEdit, APersonsPadMovesByItsMoveLabelAndThePitchInvertKeepsTheStick)
{
    ControlEditWorld world;
    world.Open(Scheme_PersonGamepad);
    ControlScheme* pad = world.Scheme(Scheme_PersonGamepad);
    std::vector<std::string> labels;
    for (const char* stick : {"LeftStick", "RightStick"})
    {
        CEGUI::Window* item = GamepadSteerItem(stick);
        ASSERT_NE(item, nullptr) << stick;
        labels.push_back(ToUTF8(item->getChildAtIdx(0)->getText()));
    }
    // Both lists are sorted because the test is about which two labels there are, not about which
    // stick holds which.
    std::sort(labels.begin(), labels.end());
    std::vector<std::string> expected = {EditText("CONTROL_MOVE"), EditText("CONTROL_TURN")};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(labels, expected);

    // A copy, so it still holds the old values after the checkbox has changed the scheme.
    const JoyStickSteerInput before = pad->GetPitchAxis();
    auto* invert = static_cast<CEGUI::ToggleButton*>(
        UIControlEdit::FindEditWindow("ControlEdit/GamepadSettings/InvertPitch/Checkbox"));
    ASSERT_NE(invert, nullptr);
    EXPECT_EQ(invert->isSelected(), before.m_invert);
    invert->setSelected(!before.m_invert);
    // Only the invert flag turns over. The slider flag and index must stay, or inverting the pitch
    // would also take it off its stick.
    EXPECT_EQ(pad->GetPitchAxis(), JoyStickSteerInput(before.m_slider, before.m_index, !before.m_invert));
    world.Leave();
    EXPECT_EQ(world.Asserts(), 0);
}
