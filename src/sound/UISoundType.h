/*
 * Numbers the interface sounds consecutively from 0 to 18; PlayUISound takes its type as a plain
 * int, so these values themselves are what reaches it.
 */
#pragma once

// The UI sounds every screen plays (SoundSystem::PlayUISound).
enum UISoundType
{
    UISound_None = 0,
    UISound_Open = 1,
    UISound_Close = 2,
    UISound_Select = 3,
    UISound_Accept = 4,
    UISound_Cancel = 5,
    UISound_Modify = 6,
    UISound_Hover = 7,
    UISound_Attention = 8,
    UISound_AimOn = 9,
    UISound_AimOff = 10,
    UISound_SwitchWeapon = 11,
    UISound_BadWeaponSlot = 12,
    UISound_Error = 13,
    UISound_Scan = 14,
    UISound_MissionAcquired = 15,
    UISound_MissionSolved = 16,
    UISound_CreditTransfer = 17,
    UISound_RankUp = 18
};
