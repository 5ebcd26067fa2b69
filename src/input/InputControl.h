#pragma once

// The game's controls: everything a binding can trigger. Stored by name
// (EnumMap::InputControl); 0 is no control.
enum InputControl
{
    Control_None = 0,
    Control_Forward = 1,
    Control_Backward = 2,
    Control_StrafeLeft = 3,
    Control_StrafeRight = 4,
    Control_Clockwise = 5,
    Control_CounterClockwise = 6,
    Control_TurnUp = 7,
    Control_TurnDown = 8,
    Control_TurnLeft = 9,
    Control_TurnRight = 10,
    Control_Fast = 11,
    Control_RunLock = 12,
    Control_Use = 13,
    Control_Jump = 14,
    Control_RotateCamera = 15,
    Control_ZoomIn = 16,
    Control_ZoomOut = 17,
    Control_DetachCamera = 18,
    Control_SelectNext = 19,
    Control_SelectNextEnemy = 20,
    Control_Fire = 21,
    Control_Aim = 22,
    Control_Reload = 23,
    Control_Weapon1 = 24,
    Control_Weapon2 = 25,
    Control_Weapon3 = 26,
    Control_NextWeapon = 27,
    Control_PreviousWeapon = 28,
    Control_Slot1 = 29,
    Control_Slot8 = 36,
    Control_NextSlot = 37,
    Control_PreviousSlot = 38,
    Control_UseSlot = 39,
    Control_Construct = 40,
    Control_CentralMenu = 41,
    Control_MissionPanel = 42,
    Control_ShipPanel = 43,
    Control_ItemsPanel = 44,
    Control_SkillPanel = 45,
    Control_CommunicatePanel = 46,
    Control_GalaxyMapPanel = 47,
    Control_BioPanel = 48,
    Control_ScannerPanel = 49,
    Control_WeaponPanel = 50,
    Control_RadarPanel = 51,
    Control_MainMenu = 52,
    Control_UIVisibility = 53,
    Control_ScreenShot = 54,
    Control_Pause = 55,
    Control_Console = 56,
    Control_FrameRate = 57,
    Control_Position = 58,
    Control_Diagnostics = 59,
    Control_Restore = 60,
    Control_TerrainQuality = 61,
    Control_Count = 62
};

// The six schemes a user picks from, and the defaults they are reset from
// (default of type t is t + 6). Stored by name (EnumMap::ControlSchemeType).
enum ControlSchemeType
{
    Scheme_None = 0,
    Scheme_PersonKeyboard = 1,
    Scheme_PersonGamepad = 2,
    Scheme_PersonJoystick = 3,
    Scheme_ShipKeyboard = 4,
    Scheme_ShipGamepad = 5,
    Scheme_ShipJoystick = 6,
    Scheme_PersonKeyboardDefault = 7,
    Scheme_ShipJoystickDefault = 12,
    Scheme_DefaultOffset = 6
};

// The kind of physical input a binding slot holds (EnumMap::InputDevice).
enum InputDeviceKind
{
    Device_None = 0,
    Device_Keyboard = 1,
    Device_Mouse = 2,
    Device_JoyStick = 3,
    Device_DPad = 4
};
