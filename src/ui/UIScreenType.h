/*
 * Fixes the number by which code refers to a screen.
 */
#pragma once

// The number of each UI screen.
enum UIScreenType
{
    UIScreen_None = 0,
    UIScreen_Credits = 6,
    UIScreen_Communicate = 19,
    UIScreen_ScanDetails = 27,
    UIScreen_ChargeUp = 42,
    UIScreen_Selection = 44,
    UIScreen_Shop = 48,
    UIScreen_Dialog = 55,
    UIScreen_TextMessage = 56,
    UIScreen_TimeLine = 64,
    UIScreen_SlideShow = 65,
    // One above the highest number, 65; the numbers have gaps.
    UIScreen_Count = 66
};
