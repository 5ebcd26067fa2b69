#pragma once
#include <string>

#include "core/XML.h"

// How a hand-held weapon is handled by the person who wields it, read from
// the same "weapon_stats" element as the weapon's statistics: the action
// played to attack, how a shot kicks the view, how the charge and the reload
// look and sound, and the tendril and bomb settings. Keys of other kinds of
// weapon are not read, so each keeps its default.
// It is part of the weapon's statistics (`WeaponStats::m_handling`), so a
// copy of them carries it along.
class GunHandling
{
public:
    // The keys of the weapon's statistics that handling takes, for a weapon
    // of that kind of fire (FireType), in the list of WeaponStats::Fields.
    template <class Io>
    void Fields(Io& io, int fireType);

    int m_attackAction = 0;
    float m_degreesRecoil = 0.5f;
    float m_addedPitchRecoilPerSec = 0.0f;
    float m_addedHeadingRecoilPerSec = 0.0f;
    float m_maxPitchRecoil = 0.0f;
    float m_maxHeadingRecoil = 0.0f;
    float m_reflectDamageMultiplier = 1.0f;
    bool m_useAltBulletOffset = false;
    std::string m_chargeUpParticles;
    bool m_needFullChargeToFire = false;
    std::string m_soundChargeUp;
    float m_soundChargeUpVol = 0.5f;
    std::string m_soundNoAmmo;
    std::string m_soundReload;
    float m_soundReloadVol = 0.8f;
    // The tendril gun.
    std::string m_tendrilMaterial;
    std::string m_tendrilParticles;
    int m_maxTendrils = 1;
    float m_secTendrilPulse = 1.0f;
    std::string m_soundTendrilActivate;
    std::string m_soundTendrilLoop;
    std::string m_soundTendrilDrain;
    // The flame gun: its flame, spread, reach, burning time and how many
    // times one flame looks for persons to set alight.
    std::string m_flameParticles;
    float m_flameSpreadDegrees = 0.0f;
    float m_flameDistance = 0.0f;
    float m_flameDurationSec = 0.0f;
    int m_flameDetectPulses = 0;
    // The bomb held in the hand before the throw.
    std::string m_bombParticles;
    std::string m_bombAttachBone;
    float m_bombMaxRenderDistance = -1.0f;
};
