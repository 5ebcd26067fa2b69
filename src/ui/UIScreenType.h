#pragma once

// The number of each UI screen.
enum UIScreenType
{
    UIScreen_None = 0,
    UIScreen_Credits = 6,
    // The HUD.
    UIScreen_EnergyMeter = 29,
    UIScreen_ShieldMeter = 30,
    UIScreen_SpeedMeter = 31,
    UIScreen_ShipSlots = 32,
    UIScreen_IncomingMissile = 33,
    UIScreen_Landing = 34,
    UIScreen_Weapon = 39,
    UIScreen_Radar = 40,
    UIScreen_Selection = 44,
    UIScreen_Crosshairs = 45,
    UIScreen_NameTag = 60,
    UIScreen_Dialog = 55,
    UIScreen_TextMessage = 56,
    UIScreen_TimeLine = 64,
    UIScreen_SlideShow = 65,
    UIScreen_Count = 66
};
