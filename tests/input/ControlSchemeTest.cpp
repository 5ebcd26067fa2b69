// Control schemes: bindings that move between controls, the scheme files and
// the user's files beside their defaults.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "core/EnumMap.h"
#include "app/LoadSaveSystem.h"
#include "input/ControlScheme.h"
#include "input/InputSystem.h"
#include "support/TestSupport.h"
#include "support/TestSystems.h"

namespace
{
// Covers control schemes from single bindings up to the user's saved files. The first tests work
// on a ControlScheme in memory, where an input belongs to one slot at a time and the latest
// binding wins. The next ones pass schemes through XML, from small bodies wrapped by Parse or from
// the game's default files. The UserControls tests go through InputSystem, which loads a default
// and a user's scheme of each type, and they redirect the user's folders to a temporary directory
// before anything is loaded.
constexpr int kKeyE = 18;
constexpr int kKeyQ = 16;
constexpr int kKeyW = 17;

// The given list replaces both default slots, so an entry can reach the scheme with a single slot.
ControlMapEntry Entry(int control, std::vector<DeviceInput> inputs)
{
    ControlMapEntry entry(control);
    entry.m_inputs = std::move(inputs);
    return entry;
}

// Puts the body into a scheme whose other settings are fixed, so differences between cases come
// from the body alone. The body must be well-formed XML, as the parse error is not looked at here.
ControlScheme Parse(const std::string& body)
{
    xmlp::ParseError error;
    const XmlElement root = xmlp::ParseDocument("<control_scheme><type>PersonKeyboard</type><use_mouse>true</use_mouse>"
                                                "<invert_y_axis>false</invert_y_axis><mouse_wheel_zoom>true</mouse_"
                                                "wheel_zoom><mouse_sensitivity>0.5</mouse_sensitivity><mouse_"
                                                "smoothness>0.5</mouse_smoothness>" +
                                                    body + "</control_scheme>",
                                                error);
    ControlScheme scheme;
    scheme.LoadXML(root);
    return scheme;
}

// The key code is written as given, which lets the loading test use codes outside the key table.
std::string KeyEntry(const std::string& control, int key)
{
    return "<control_map_entry><control>" + control + "</control><input><device>Keyboard</device><key_code>" +
           std::to_string(key) + "</key_code></input></control_map_entry>";
}

std::string SourceSpreadsheets()
{
    return std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
}
}

TEST(ControlScheme, BindingAnInputTakesItFromTheControlThatHeldIt)
{
    ControlScheme scheme;
    scheme.SetControlMapEntry(Entry(Control_Use, {DeviceInput::Key(kKeyQ), DeviceInput::Key(kKeyE)}));
    scheme.SetControlMapEntry(Entry(Control_Jump, {DeviceInput::Key(kKeyE)}));

    const ControlMapEntry& use = scheme.GetControlMapEntry(Control_Use);
    ASSERT_EQ(use.m_inputs.size(), 2u);
    EXPECT_EQ(use.m_inputs[0], DeviceInput::Key(kKeyQ));
    // The slot that lost its key is emptied and not removed, so the other inputs of the control
    // keep their slot numbers.
    EXPECT_TRUE(use.m_inputs[1].IsEmpty());
    EXPECT_EQ(scheme.GetControlForKey(kKeyE), Control_Jump);
    EXPECT_EQ(scheme.GetControlForKey(kKeyQ), Control_Use);
    // The jump entry was padded to two slots.
    EXPECT_EQ(scheme.GetControlMapEntry(Control_Jump).m_inputs.size(), 2u);

    // Clearing a control frees its inputs.
    scheme.ClearControl(Control_Jump);
    // The key becomes free; it does not go back to Use, which held it first.
    EXPECT_EQ(scheme.GetControlForKey(kKeyE), Control_None);
    EXPECT_TRUE(scheme.GetControlMapEntry(Control_Jump).m_inputs[0].IsEmpty());
}

TEST(ControlScheme, EachKindOfInputHasItsOwnMap)
{
    ControlScheme scheme;
    // The same number as key, mouse button, pad button, axis and direction.
    scheme.SetControlMapEntry(Entry(Control_Fire, {DeviceInput::Key(1), DeviceInput::MouseButton(1)}));
    scheme.SetControlMapEntry(Entry(Control_Aim, {DeviceInput::JoyStickButton(1), DeviceInput::JoyStickAxis(1)}));
    scheme.SetControlMapEntry(Entry(Control_Reload, {DeviceInput::DPad(1)}));
    // With one map shared by all devices, each later binding of 1 would have taken the input from
    // the one before.
    EXPECT_EQ(scheme.GetControlForKey(1), Control_Fire);
    EXPECT_EQ(scheme.GetControlForMouseButton(1), Control_Fire);
    EXPECT_EQ(scheme.GetControlForJoyStickButton(1), Control_Aim);
    EXPECT_EQ(scheme.GetControlForJoyStickAxis(1), Control_Aim);
    EXPECT_EQ(scheme.GetControlForDPad(1), Control_Reload);
}

TEST(ControlScheme, TheSameKeyTwiceStaysInTheLaterSlot)
{
    ControlScheme scheme;
    scheme.SetControlMapEntry(Entry(Control_Forward, {DeviceInput::Key(kKeyW), DeviceInput::Key(kKeyW)}));
    const ControlMapEntry& forward = scheme.GetControlMapEntry(Control_Forward);
    // Slots are bound in order, and the second W takes the key from the first slot of the same
    // entry. Emptying that slot must not remove the key's link to the control, which the last
    // check confirms.
    EXPECT_TRUE(forward.m_inputs[0].IsEmpty());
    EXPECT_EQ(forward.m_inputs[1], DeviceInput::Key(kKeyW));
    EXPECT_EQ(scheme.GetControlForKey(kKeyW), Control_Forward);
}

TEST(ControlScheme, AnUnboundControlIsKeptWithTwoEmptySlotsAndSaved)
{
    ControlScheme scheme;
    scheme.SetType(Scheme_PersonKeyboard);
    // Reading the entry is what adds it to the scheme: nothing binds Construct here, yet the save
    // below contains exactly one entry.
    EXPECT_EQ(scheme.GetControlMapEntry(Control_Construct).m_inputs.size(), 2u);
    const XmlElement saved = scheme.SaveXML("control_scheme");
    ASSERT_EQ(saved.CountChildren("control_map_entry"), 1);
    const XmlElement entry = saved.GetChild("control_map_entry");
    EXPECT_STREQ(entry.GetChild("control").Text(), "Construct");
    EXPECT_EQ(entry.CountChildren("input"), 2);
    // An empty slot is written out with the device none, so the slots after it keep their places
    // when the file is loaded.
    EXPECT_STREQ(entry.GetChild("input").GetChild("device").Text(), "none");
}

TEST(ControlScheme, LoadingBindsInFileOrderAndChecksWhatTheFileSays)
{
    InitialisedLog log;
    const struct
    {
        const char* what;
        std::string body;
        // A rejected input logs one assertion and leaves its slot empty. Key 255 is accepted and
        // 300 and -4 are not.
        int asserts;
        int keyForUse;  // the key bound to Use afterwards, -1 for none
        // Controls and inputs are two lists matched by position. Two controls with one input
        // cannot be paired, so no steering is loaded at all.
        size_t steeringInputs;
    } cases[] = {
        {"a later entry takes the key", KeyEntry("Use", kKeyE) + KeyEntry("Jump", kKeyE), 0, -1, 0},
        {"key code past the key table", KeyEntry("Use", 300), 1, -1, 0},
        {"negative key code", KeyEntry("Use", -4), 1, -1, 0},
        {"key code at the end of the table", KeyEntry("Use", 255), 0, 255, 0},
        {"mouse button 9",
         "<control_map_entry><control>Use</control><input><device>Mouse</device><button>9</button></input>"
         "</control_map_entry>",
         1, -1, 0},
        {"steering in pairs",
         "<joyStick_control>Turn Left</joyStick_control><joyStick_input><slider>false</slider><index>3</index>"
         "<invert>true</invert></joyStick_input>",
         0, -1, 1},
        {"unequal steering lists",
         "<joyStick_control>Turn Left</joyStick_control><joyStick_control>Turn Up</joyStick_control>"
         "<joyStick_input><slider>false</slider><index>3</index><invert>true</invert></joyStick_input>",
         1, -1, 0},
    };
    for (const auto& c : cases)
    {
        // The log keeps counting across the cases, so each case is judged by the difference.
        const int before = log.Asserts();
        ControlScheme scheme = Parse(c.body);
        EXPECT_EQ(log.Asserts() - before, c.asserts) << c.what;
        const DeviceInput& first = scheme.GetControlMapEntry(Control_Use).m_inputs[0];
        // In the first case the entry for Jump comes later and takes E, which leaves Use with an
        // empty first slot and the result -1.
        EXPECT_EQ(first.IsEmpty() ? -1 : first.m_keyCode, c.keyForUse) << c.what;
        EXPECT_EQ(scheme.GetSteering().size(), c.steeringInputs) << c.what;
    }
    // Index 5 is the case "steering in pairs"; it has to follow if cases are added or moved before
    // it. The input paired with Turn Left becomes the turn axis.
    ControlScheme steering = Parse(cases[5].body);
    EXPECT_EQ(steering.GetTurnAxis(), JoyStickSteerInput(false, 3, true));
}

TEST(ControlScheme, TheDefaultSchemesBindEveryControlOnceAndSurviveASaveAndLoad)
{
    TestSystems systems({"InputSystem"});
    const struct
    {
        const char* file;
        int type;
        // Also the expected answer of UsesMouse: the two keyboard schemes use the mouse and bind
        // every control, the pad and joystick schemes do neither.
        bool everyControlBound;
    } cases[] = {
        {"controls_person_keyboard_default.xml", 7, true},  {"controls_person_gamepad_default.xml", 8, false},
        {"controls_person_joystick_default.xml", 9, false}, {"controls_ship_keyboard_default.xml", 10, true},
        {"controls_ship_gamepad_default.xml", 11, false},   {"controls_ship_joystick_default.xml", 12, false},
    };
    for (const auto& c : cases)
    {
        ControlScheme scheme;
        scheme.LoadXML(XML::OpenDocument(SourceSpreadsheets() + c.file, "control_scheme"));
        EXPECT_EQ(scheme.GetType(), c.type) << c.file;
        EXPECT_EQ(scheme.UsesMouse(), c.everyControlBound) << c.file;
        int bound = 0;
        for (int control = 1; control < Control_Count; ++control)
        {
            for (const DeviceInput& input : scheme.GetControlMapEntry(control).m_inputs)
            {
                if (input.IsEmpty())
                    continue;
                // Counts filled slots, so a control with two inputs counts twice.
                ++bound;
                // A trigger rests at the far end of its axis: bound as a
                // button or steering it would act by itself.
                EXPECT_FALSE(input.IsJoyStickAxis()) << c.file << " control " << control;
            }
            if (c.everyControlBound)
            {
                EXPECT_FALSE(scheme.GetControlMapEntry(control).m_inputs[0].IsEmpty()) << c.file << " " << control;
            }
        }
        EXPECT_GT(bound, 10) << c.file;
        // The limit on 2 and 5 applies to axes only; a slider may have either index.
        for (const auto& steer : scheme.GetSteering())
            EXPECT_TRUE(steer.second.m_slider || (steer.second.m_index != 2 && steer.second.m_index != 5)) << c.file;

        ControlScheme reloaded;
        reloaded.LoadXML(scheme.SaveXML("control_scheme"));
        // The comparison covers the whole scheme, including the controls the loop above found
        // unbound, which are saved with their empty slots.
        EXPECT_EQ(reloaded, scheme) << c.file;
    }
}

// The user's control files in a temporary home, beside the game's defaults.
class UserControls : public ::testing::Test
{
protected:
    // The environment variables are set by the member initialisers, so they are in place when the
    // body asks for the folders. A null value leaves XDG_DOCUMENTS_DIR unset, which keeps the real
    // setting out of the test.
    UserControls()
        : m_home("HOME", m_dir.Path() + "/home"), m_data("XDG_DATA_HOME", m_dir.Path() + "/data"),
          m_config("XDG_CONFIG_HOME", m_dir.Path() + "/config"), m_documents("XDG_DOCUMENTS_DIR", nullptr)
    {
        // Writing a file creates the home folder itself.
        m_dir.Write("home/.keep", "");
        LoadSaveSystem::Get()->InitFolders();
        Input()->m_defaultSchemeFolder = SourceSpreadsheets();
    }

    static InputSystem* Input() { return InputSystem::Get(); }
    std::string Controls() const { return Input()->GetControlsFolder(); }

    // Must stay the first member: the environment members build their values from its path, and it
    // outlives them on destruction.
    TempDir m_dir;
    ScopedEnv m_home;
    ScopedEnv m_data;
    ScopedEnv m_config;
    ScopedEnv m_documents;
    InitialisedLog m_log;
    TestSystems m_systems{"LoadSaveSystem", "InputSystem"};
};

TEST_F(UserControls, AMissingUserFileStartsFromItsDefault)
{
    Input()->LoadControlSchemes();
    for (int type = Scheme_PersonKeyboard; type <= Scheme_ShipJoystick; ++type)
    {
        // A copy is changed, not the default itself. The type has to be set because the user's
        // scheme carries its own type, and the comparison would fail on that alone.
        ControlScheme copy = *Input()->GetDefaultControlScheme(type + Scheme_DefaultOffset);
        copy.SetType(type);
        EXPECT_EQ(*Input()->GetControlScheme(type), copy) << type;
    }
    // This compares pointers: the active scheme is the person keyboard scheme itself and not a
    // copy of it.
    EXPECT_EQ(Input()->GetActiveControlScheme(), Input()->GetControlScheme(Scheme_PersonKeyboard));
    EXPECT_EQ(Input()->GetShipSchemeType(), Scheme_ShipKeyboard);
    EXPECT_EQ(m_log.Asserts(), 0);
}

TEST_F(UserControls, ChangedBindingsAndTheChosenSchemesAreKeptForTheUser)
{
    Input()->LoadControlSchemes();
    // In the default, E is in the first slot of Use, so this binding also empties that slot.
    Input()
        ->GetControlScheme(Scheme_PersonKeyboard)
        ->SetControlMapEntry(Entry(Control_Jump, {DeviceInput::Key(kKeyE)}));
    Input()->SetShipSchemeType(Scheme_ShipGamepad);
    Input()->SaveControlSchemes(true);

    const XmlElement controls = XML::OpenDocument(Controls() + "/controls.xml", "controls");
    EXPECT_STREQ(controls.GetChild("person_control_scheme").Text(), "PersonKeyboard");
    EXPECT_STREQ(controls.GetChild("ship_control_scheme").Text(), "ShipGamepad");

    // A new InputSystem holds none of the changes in memory, so what is checked below must come
    // from the files. The default folder belongs to the old instance and has to be set again.
    InputSystem::Destroy();
    InputSystem::Create();
    Input()->m_defaultSchemeFolder = SourceSpreadsheets();
    Input()->LoadControlSchemes();
    EXPECT_EQ(Input()->GetActiveControlScheme()->GetControlForKey(kKeyE), Control_Jump);
    // The emptied slot was saved as empty; the default for Use does not come back on loading.
    EXPECT_TRUE(Input()->GetActiveControlScheme()->GetControlMapEntry(Control_Use).m_inputs[0].IsEmpty());
    EXPECT_EQ(Input()->GetShipSchemeType(), Scheme_ShipGamepad);
    EXPECT_EQ(m_log.Asserts(), 0);
}

TEST_F(UserControls, BadUserFilesFallBackToTheDefaults)
{
    const struct
    {
        const char* what;
        const char* file;
        const char* text;
        const char* logged;
    } cases[] = {
        {"a damaged scheme", "controls_person_keyboard.xml", "<control_scheme><type>Person", "XML Parsing error"},
        {"no person scheme", "controls.xml",
         "<controls><person_control_scheme>None</person_control_scheme>"
         "<ship_control_scheme>ShipJoystick</ship_control_scheme></controls>",
         "person_control_scheme is not a person scheme"},
    };
    for (const auto& c : cases)
    {
        // Write takes a path relative to the temporary directory, while Controls() is absolute, so
        // the directory and the slash after it are cut off.
        m_dir.Write(Controls().substr(m_dir.Path().size() + 1) + "/" + c.file, c.text);
        // Files from earlier cases stay in place, so the second case also loads the damaged
        // scheme.
        Input()->LoadControlSchemes();
        ControlScheme copy = *Input()->GetDefaultControlScheme(Scheme_PersonKeyboardDefault);
        copy.SetType(Scheme_PersonKeyboard);
        EXPECT_EQ(*Input()->GetActiveControlScheme(), copy) << c.what;
        EXPECT_NE(m_log.Text().find(c.logged), std::string::npos) << c.what;
    }
    EXPECT_EQ(Input()->GetPersonSchemeType(), Scheme_PersonKeyboard);
    // The two choices are checked separately: the person scheme None is refused, but ShipJoystick
    // from the same file is kept.
    EXPECT_EQ(Input()->GetShipSchemeType(), Scheme_ShipJoystick);
}

TEST_F(UserControls, AFailedWriteIsLoggedAndChangesNothing)
{
    Input()->LoadControlSchemes();
    // The controls folder has to exist before a folder can be made inside it.
    LoadSaveSystem::CreateDirectory(Controls());
    // A folder where the file should go cannot be written.
    LoadSaveSystem::CreateDirectory(Controls() + "/controls.xml");
    Input()->SaveControlSchemes(false);
    EXPECT_NE(m_log.Text().find("XML Save Error (InputSystem::SaveControlSchemes):  "), std::string::npos);
    EXPECT_EQ(Input()->GetPersonSchemeType(), Scheme_PersonKeyboard);
}

TEST_F(UserControls, WithoutAWindowForTheInputLibraryTheGameEnds)
{
    TestSystems window({"GraphicsSystem"});
    // Without a display there is no window to hand to the input library, even though a
    // GraphicsSystem exists.
    ScopedEnv noDisplay("DISPLAY", nullptr);
    // Init ends the process, so EXPECT_EXIT runs it in a child process and checks the exit code
    // and the error output there. The escaped dot matches only a real full stop.
    EXPECT_EXIT(Input()->Init(), testing::ExitedWithCode(1), "Failed to initialize OIS\\.");
}
