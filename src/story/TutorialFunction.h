#pragma once

// What a tutorial step asks the player to do next (0: nothing asked); the
// steps the input controllers gate panel presses by.
enum TutorialFunction
{
    TutorialFunction_None = 0,
    TutorialFunction_CentralMenuOpened = 15,
    TutorialFunction_EquipmentPanelOpened = 16,
    TutorialFunction_EquipmentPanelClosed = 21,
    TutorialFunction_FlightInstructorTag1 = 48,
    TutorialFunction_FlightInstructorTag2 = 49,
    TutorialFunction_FlightInstructorTag3 = 50,
    TutorialFunction_ScannerPanelOpened = 54,
    TutorialFunction_AsteroidJumpEngaged = 56,
    TutorialFunction_StationJumpEngaged = 64,
    TutorialFunction_StationHailed = 65
};

// The names of the steps (entry v names value v), as conversation scripts
// and saves name them.
extern const char* const TutorialFunctionName[];
