// The texts the player sees for bindings: key, mouse button, pad button and
// image, stick and D-pad names.
#include <map>

#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "input/InputSystem.h"

namespace
{
// Shorthand for the text table lookup; the methods below copy the result into the string they
// return.
const std::string& Text(const std::string& id)
{
    return TextDirectory::Get()->LookupText(id);
}

// Works on a copy, because InsertVar changes the string it is given and the table's text must keep
// its $NUMBER$ for the next call.
std::string Numbered(const std::string& id, int number)
{
    std::string text = Text(id);
    TextDirectory::InsertVar(text, "$NUMBER$", number);
    return text;
}

// A pad button's picture drawn in the text. The UI library names an image
// "set/image" in its markup; the older "set:... image:..." form draws nothing.
std::string PadImage(const char* image)
{
    // The size and colour tags stand before the image tag because they apply to what follows them.
    // For "XBoxButtonA" the string ends in [image='TaharezLook/XBoxButtonA'].
    return std::string("[image-width='25'][image-height='25'][colour='FFFFFFFF'][image='TaharezLook/") + image + "']";
}

// Key codes with a translated name.
const std::map<int, const char*> kKeyTextIds = {
    {1, "KEYBOARD_ESCAPE"},
    {2, "KEYBOARD_1"},
    {3, "KEYBOARD_2"},
    {4, "KEYBOARD_3"},
    {5, "KEYBOARD_4"},
    {6, "KEYBOARD_5"},
    {7, "KEYBOARD_6"},
    {8, "KEYBOARD_7"},
    {9, "KEYBOARD_8"},
    {10, "KEYBOARD_9"},
    {11, "KEYBOARD_0"},
    {12, "KEYBOARD_SUBTRACT"},
    {13, "KEYBOARD_EQUALS"},
    {14, "KEYBOARD_BACKSPACE"},
    {15, "KEYBOARD_TAB"},
    {16, "KEYBOARD_Q"},
    {17, "KEYBOARD_W"},
    {18, "KEYBOARD_E"},
    {19, "KEYBOARD_R"},
    {20, "KEYBOARD_T"},
    {21, "KEYBOARD_Y"},
    {22, "KEYBOARD_U"},
    {23, "KEYBOARD_I"},
    {24, "KEYBOARD_O"},
    {25, "KEYBOARD_P"},
    {26, "KEYBOARD_LEFT_BRACKET"},
    {27, "KEYBOARD_RIGHT_BRACKET"},
    {28, "KEYBOARD_ENTER"},
    {29, "KEYBOARD_LEFT_CONTROL"},
    {30, "KEYBOARD_A"},
    {31, "KEYBOARD_S"},
    {32, "KEYBOARD_D"},
    {33, "KEYBOARD_F"},
    {34, "KEYBOARD_G"},
    {35, "KEYBOARD_H"},
    {36, "KEYBOARD_J"},
    {37, "KEYBOARD_K"},
    {38, "KEYBOARD_L"},
    {39, "KEYBOARD_SEMI_COLON"},
    {40, "KEYBOARD_SINGLE_QUOTE"},
    {41, "KEYBOARD_BACKTICK"},
    {42, "KEYBOARD_LEFT_SHIFT"},
    {43, "KEYBOARD_BACKSLASH"},
    {44, "KEYBOARD_Z"},
    {45, "KEYBOARD_X"},
    {46, "KEYBOARD_C"},
    {47, "KEYBOARD_V"},
    {48, "KEYBOARD_B"},
    {49, "KEYBOARD_N"},
    {50, "KEYBOARD_M"},
    {51, "KEYBOARD_COMMA"},
    {52, "KEYBOARD_PERIOD"},
    {53, "KEYBOARD_SLASH"},
    {54, "KEYBOARD_RIGHT_SHIFT"},
    {55, "KEYBOARD_ASTERISK"},
    {56, "KEYBOARD_LEFT_ALT"},
    {57, "KEYBOARD_SPACEBAR"},
    {58, "KEYBOARD_CAPS_LOCK"},
    {59, "KEYBOARD_F1"},
    {60, "KEYBOARD_F2"},
    {61, "KEYBOARD_F3"},
    {62, "KEYBOARD_F4"},
    {63, "KEYBOARD_F5"},
    {64, "KEYBOARD_F6"},
    {65, "KEYBOARD_F7"},
    {66, "KEYBOARD_F8"},
    {67, "KEYBOARD_F9"},
    {68, "KEYBOARD_F10"},
    {69, "KEYBOARD_NUM_LOCK"},
    {70, "KEYBOARD_SCROLL_LOCK"},
    {71, "KEYBOARD_NUMPAD_7"},
    {72, "KEYBOARD_NUMPAD_8"},
    {73, "KEYBOARD_NUMPAD_9"},
    {74, "KEYBOARD_NUMPAD_SUBTRACT"},
    {75, "KEYBOARD_NUMPAD_4"},
    {76, "KEYBOARD_NUMPAD_5"},
    {77, "KEYBOARD_NUMPAD_6"},
    {78, "KEYBOARD_NUMPAD_ADD"},
    {79, "KEYBOARD_NUMPAD_1"},
    {80, "KEYBOARD_NUMPAD_2"},
    {81, "KEYBOARD_NUMPAD_3"},
    {82, "KEYBOARD_NUMPAD_0"},
    {83, "KEYBOARD_NUMPAD_PERIOD"},
    {87, "KEYBOARD_F11"},
    {88, "KEYBOARD_F12"},
    {100, "KEYBOARD_F13"},
    {101, "KEYBOARD_F14"},
    {102, "KEYBOARD_F15"},
    // The numeric pad's equals key reads like its minus key.
    {141, "KEYBOARD_NUMPAD_SUBTRACT"},
    {144, "KEYBOARD_PREV_TRACK"},
    {149, "KEYBOARD_STOP"},
    {153, "KEYBOARD_NEXT_TRACK"},
    {156, "KEYBOARD_NUMPAD_ENTER"},
    {157, "KEYBOARD_RIGHT_CONTROL"},
    {160, "KEYBOARD_MUTE"},
    {161, "KEYBOARD_CALCULATOR"},
    {162, "KEYBOARD_PLAY_PAUSE"},
    {164, "KEYBOARD_MEDIA_STOP"},
    {174, "KEYBOARD_VOLUME_DOWN"},
    {176, "KEYBOARD_VOLUME_UP"},
    {178, "KEYBOARD_WEB_HOME"},
    {179, "KEYBOARD_NUMPAD_COMMA"},
    {181, "KEYBOARD_NUMPAD_SLASH"},
    {183, "KEYBOARD_SYS_RQ"},
    {184, "KEYBOARD_RIGHT_ALT"},
    {197, "KEYBOARD_PAUSE"},
    {199, "KEYBOARD_HOME"},
    {200, "KEYBOARD_ARROW_UP"},
    {201, "KEYBOARD_PAGE_UP"},
    {203, "KEYBOARD_ARROW_LEFT"},
    {205, "KEYBOARD_ARROW_RIGHT"},
    {207, "KEYBOARD_END"},
    {208, "KEYBOARD_ARROW_DOWN"},
    {209, "KEYBOARD_PAGE_DOWN"},
    {210, "KEYBOARD_INSERT"},
    {211, "KEYBOARD_DELETE"},
    {219, "KEYBOARD_LEFT_WINDOWS"},
    {220, "KEYBOARD_RIGHT_WINDOWS"},
    {221, "KEYBOARD_APP_MENU"},
};

// Key codes shown by their plain name in every language.
const std::map<int, const char*> kKeyLiteralNames = {
    {86, "OEM_102"},
    {112, "Kana"},
    {115, "ABNT_C1"},
    {121, "Convert"},
    {123, "No Convert"},
    {125, "Yen"},
    {126, "ABNT_C2"},
    {145, "@"},
    {146, ":"},
    {147, "_"},
    {148, "kanji"},
    {150, "AX"},
    {151, "unlabeled"},
    {222, "Power"},
    {223, "Sleep"},
    {227, "Wake"},
    {229, "web search"},
    {230, "web favorites"},
    {231, "web refresh"},
    {232, "web stop"},
    {233, "web forward"},
    {234, "web back"},
    {235, "my computer"},
    {236, "mail"},
    {237, "media select"},
};
}

// Picks the text by the device of the input in that slot. A slot outside the entry's inputs gives
// an empty string, so a caller may ask for more slots than are bound. A null scheme is a caller's
// error and asserts.
std::string InputSystem::GetBindingText(ControlScheme* scheme, int control, int slot) const
{
    if (!scheme)
    {
        GAME_ASSERT_FAIL();
        return std::string();
    }
    const ControlMapEntry& entry = scheme->GetControlMapEntry(control);
    // The size is cast to int so that the comparison stays signed; with two inputs, slots 0 and 1
    // pass and 2 gives the empty string.
    if (slot < 0 || slot >= static_cast<int>(entry.m_inputs.size()))
        return std::string();
    const DeviceInput& input = entry.m_inputs[slot];
    switch (input.m_device)
    {
    case Device_Keyboard:
        return GetKeyName(input.m_keyCode);
    case Device_Mouse:
        return GetMouseButtonText(input.m_button);
    case Device_JoyStick:
        if (input.IsJoyStickButton())
            return GetJoyStickButtonText(input.m_button);
        // A binding stores an axis without a direction, so 0 is passed and the neutral text comes
        // back: axis 0 of an Xbox pad reads as the left stick, not as left or right.
        if (input.IsJoyStickAxis())
            return GetSteerInputText(JoyStickSteerInput(false, input.m_axis, false), 0);
        GAME_ASSERT_FAIL();
        return std::string();
    case Device_DPad:
        // For the D-pad, m_button holds a PovDirection value instead of a button number: 256 reads
        // as right.
        return GetDPadText(input.m_button);
    // Inputs of other devices have no text; the empty string is not treated as an error.
    default:
        return std::string();
    }
}

// Looks in the translated names first, then in the plain ones. No code stands in both tables, so a
// new key belongs in just one of them.
std::string InputSystem::GetKeyName(int keyCode) const
{
    const auto id = kKeyTextIds.find(keyCode);
    if (id != kKeyTextIds.end())
        return Text(id->second);
    const auto literal = kKeyLiteralNames.find(keyCode);
    if (literal != kKeyLiteralNames.end())
        return literal->second;
    // A code in neither table asserts, yet the player still gets a readable text.
    GAME_ASSERT_FAIL();
    return Text("KEYBOARD_UNKNOWN");
}

// Buttons count from 0, but the text shows them from 1: button 3 has no name of its own and
// appears as number 4.
std::string InputSystem::GetMouseButtonText(int button) const
{
    switch (button)
    {
    case 0:
        return Text("MOUSE_LEFT_MOUSE_BUTTON");
    case 1:
        return Text("MOUSE_RIGHT_MOUSE_BUTTON");
    case 2:
        return Text("MOUSE_MIDDLE_MOUSE_BUTTON");
    default:
        return Numbered("MOUSE_BUTTON_X", button + 1);
    }
}

// An Xbox pad's buttons get pictures or names from one of two tables, chosen by the numbering in
// use. On other pads, and for numbers without a case, the generic numbered text at the end is
// used.
std::string InputSystem::GetJoyStickButtonText(int button) const
{
    if (IsXboxPadInUse())
    {
        // The two numberings differ for the same button: A is 0 in the first table and 8 in the
        // second. A number must therefore be looked up in the table that matches how the pad
        // reports it.
        if (UsesDirectInputPadNumbering())
        {
            switch (button)
            {
            case 0:
                return PadImage("XBoxButtonA");
            case 1:
                return PadImage("XBoxButtonB");
            case 2:
                return PadImage("XBoxButtonX");
            case 3:
                return PadImage("XBoxButtonY");
            case 4:
                return Text("GAMEPAD_LEFT_BUMPER");
            case 5:
                return Text("GAMEPAD_RIGHT_BUMPER");
            case 6:
                return PadImage("XBoxButtonBack");
            case 7:
                return PadImage("XBoxButtonStart");
            case 9:
                return Text("GAMEPAD_LEFT_STICK_CLICK");
            case 10:
                return Text("GAMEPAD_RIGHT_STICK_CLICK");
            // Here the D-pad directions arrive as buttons 11 to 14. They use the same text ids as
            // GetDPadText, so a direction reads alike whether it comes as a button or as a hat.
            case 11:
                return Text("DPAD_LEFT");
            case 12:
                return Text("DPAD_RIGHT");
            case 13:
                return Text("DPAD_UP");
            case 14:
                return Text("DPAD_DOWN");
            default:
                break;
            }
        }
        else
        {
            switch (button)
            {
            case 0:
                return PadImage("XBoxButtonStart");
            case 1:
                return PadImage("XBoxButtonBack");
            case 2:
                return Text("GAMEPAD_LEFT_STICK_CLICK");
            case 3:
                return Text("GAMEPAD_RIGHT_STICK_CLICK");
            case 4:
                return Text("GAMEPAD_LEFT_BUMPER");
            case 5:
                return Text("GAMEPAD_RIGHT_BUMPER");
            case 8:
                return PadImage("XBoxButtonA");
            case 9:
                return PadImage("XBoxButtonB");
            case 10:
                return PadImage("XBoxButtonX");
            case 11:
                return PadImage("XBoxButtonY");
            default:
                break;
            }
        }
    }
    // Reached by breaking out of the switches above as well as by other pads. Button 8 of an Xbox
    // pad in the first table has no case and is shown as number 9.
    return Numbered("BUTTON_NUMBER", button + 1);
}

// Adds to GetSteerInputText the check that the joystick really has this axis or slider. No open
// joystick or an invalid input also gives an empty string.
std::string InputSystem::GetAxisText(const JoyStickSteerInput& input, int direction) const
{
    const OIS::JoyStick* joystick = GetJoyStick();
    if (!joystick || !input.IsValid())
        return "";
    // Sliders and axes are counted separately, so the index is compared with the count of its own
    // kind. With six axes, index 5 is the last one that gets a text.
    const int count = joystick->getNumberOfComponents(input.m_slider ? OIS::OIS_Slider : OIS::OIS_Axis);
    return input.m_index < count ? GetSteerInputText(input, direction) : "";
}

// Turns an axis or slider into the name of the way it is pushed. It does not check that the device
// has the input; GetAxisText does that first.
std::string InputSystem::GetSteerInputText(const JoyStickSteerInput& input, int direction) const
{
    // Flipped once here, so that everything below works with the physical direction. A direction
    // of 0 stays 0.
    if (input.m_invert)
        direction = -direction;
    // The lambda copies direction when it is created, so it has to come after the flip. For an
    // inverted axis 0 in the first numbering, +1 becomes -1 and the text is left stick left.
    const auto pick = [direction](const char* plus, const char* zero, const char* minus) {
        return Text(direction > 0 ? plus : direction < 0 ? minus : zero);
    };
    if (IsXboxPadInUse())
    {
        const bool directInput = UsesDirectInputPadNumbering();
        // The index alone decides the name on an Xbox pad. Where the two numberings disagree, the
        // case picks by directInput: index 2 is the left trigger in one and the right stick's
        // vertical axis in the other.
        switch (input.m_index)
        {
        case 0:
            return directInput ? pick("GAMEPAD_LEFT_STICK_RIGHT", "GAMEPAD_LEFT_STICK", "GAMEPAD_LEFT_STICK_LEFT")
                               : pick("GAMEPAD_LEFT_STICK_UP", "GAMEPAD_LEFT_STICK", "GAMEPAD_LEFT_STICK_DOWN");
        case 1:
            return directInput ? pick("GAMEPAD_LEFT_STICK_UP", "GAMEPAD_LEFT_STICK", "GAMEPAD_LEFT_STICK_DOWN")
                               : pick("GAMEPAD_LEFT_STICK_RIGHT", "GAMEPAD_LEFT_STICK", "GAMEPAD_LEFT_STICK_LEFT");
        case 2:
            // A trigger is pulled one way only, so its name ignores the direction.
            return directInput ? Text("GAMEPAD_LEFT_TRIGGER")
                               : pick("GAMEPAD_RIGHT_STICK_UP", "GAMEPAD_RIGHT_STICK", "GAMEPAD_RIGHT_STICK_DOWN");
        case 3:
            // Index 3 is the right stick's horizontal axis in both numberings and needs no choice.
            return pick("GAMEPAD_RIGHT_STICK_RIGHT", "GAMEPAD_RIGHT_STICK", "GAMEPAD_RIGHT_STICK_LEFT");
        case 4:
            return directInput ? pick("GAMEPAD_RIGHT_STICK_UP", "GAMEPAD_RIGHT_STICK", "GAMEPAD_RIGHT_STICK_DOWN")
                               : Text("GAMEPAD_LEFT_TRIGGER");
        case 5:
            return Text("GAMEPAD_RIGHT_TRIGGER");
        default:
            break;
        }
    }
    // Reached on other joysticks, and on an Xbox pad for an index above 5.
    if (input.m_slider)
        return pick("JOYSTICK_SLIDER_FORWARD", "JOYSTICK_SLIDER", "JOYSTICK_SLIDER_BACKWARD");
    // Which way a plain joystick axis moves is not named: both directions share one text, and only
    // 0 gives the neutral one.
    return pick("JOYSTICK_MOTION", "JOYSTICK", "JOYSTICK_MOTION");
}

// Matches the whole value, not single bits. A diagonal is the sum of its two directions, so
// north-east is 1 + 256 = 257 and has its own case.
std::string InputSystem::GetDPadText(int direction) const
{
    switch (direction)
    {
    case Pov_Centered:
        return Text("DPAD_CENTER");
    case Pov_North:
        return Text("DPAD_UP");
    case Pov_South:
        return Text("DPAD_DOWN");
    case Pov_East:
        return Text("DPAD_RIGHT");
    case Pov_West:
        return Text("DPAD_LEFT");
    case Pov_NorthEast:
        return Text("DPAD_NE");
    case Pov_SouthEast:
        return Text("DPAD_SE");
    case Pov_NorthWest:
        return Text("DPAD_NW");
    case Pov_SouthWest:
        return Text("DPAD_SW");
    // A value that is no PovDirection, such as 17 for north and south together, asserts and then
    // reads as the centre.
    default:
        GAME_ASSERT_FAIL();
        return Text("DPAD_CENTER");
    }
}
