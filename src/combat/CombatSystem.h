#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

#include <string>

#include <OgreVector3.h>

class Beam;
class Mobile;
class Person;
class Ship;

// Weapons use, difficulty and auto-aim.
class CombatSystem : public XML, public Singleton<CombatSystem>
{
public:
    CombatSystem();
    ~CombatSystem() override;

    // Logs the start and reads the player's difficulty settings.
    void Init();
    void Update();
    // The current scene is being deactivated.
    void OnSceneDeactivated();

    // The weapon effects that animation hooks set off. Guns, tendrils,
    // shields, rays and the powers come with the combat system: until then
    // each of these does nothing.
    void Fire(Person* person) {}
    void ChargeGun(Person* person, bool start) {}
    void FireChargedGun(Person* person) {}
    void AddAmmoToGun(Person* person) {}
    void StartTendril(Person* person) {}
    void StopTendril(Person* person) {}
    void StartShield(Person* person) {}
    void StopShield(Person* person) {}
    void CreateHeldBomb(Person* person) {}
    void CreateEarthCracks(Person* person) {}
    void FireLine(Person* person) {}
    void ShootRayStart(Person* person) {}
    void ShootRayEnd(Person* person) {}
    void Summon(Person* person) {}
    void UnleashRage(Person* person) {}
    // Per-frame upkeep of a person's tendril, shield and ray (none runs yet).
    void UpdateTendril(Person* person, float dt) {}
    void UpdateShield(Person* person) {}
    void UpdateRay(Person* person, float dt) {}
    // --- Ship weapons -----------------------------------------------------
    // A pair of bolts from two muzzles given in the ship's own frame, with
    // their muzzle flashes.
    void FireBeam(Beam* beam, const Ogre::Vector3& leftOffset, const Ogre::Vector3& rightOffset);
    // What a ship shoots at: the player's selection for the player's ship,
    // else its pilot's target (none without a pilot).
    Mobile* GetShipTarget(const Ship* ship) const;
    static constexpr const char* kShipMuzzleFlash = "bullet/muzzle_flash_ship";

    // Whether the item in the selected weapon slot may still fire: true
    // unless it holds a gun whose magazine is empty.
    bool HasAmmoInSelectedWeapon(const Mobile* mobile) const;
    // Whether b is an enemy of a: their factions are hostile.
    bool IsHostile(const Mobile* a, const Mobile* b) const;

    // The player's difficulties in space and on planets and in stations.
    enum Difficulty
    {
        DifficultyNone = 0,
        DifficultyEasy = 1,
        DifficultyMedium = 2,
        DifficultyHard = 3
    };
    static const char* const DifficultyName[];
    // The user's "difficulty.xml" in the Settings folder. Loading keeps the
    // current value of every key the file lacks, and every value when the
    // file is missing or damaged; saving writes all four, and a failed write
    // is logged and keeps the values.
    void LoadDifficultySettings();
    void SaveDifficultySettings();
    std::string GetDifficultySettingsPath() const;
    int GetSpaceDifficulty() const { return m_spaceDifficulty; }
    void SetSpaceDifficulty(int difficulty) { m_spaceDifficulty = difficulty; }
    int GetPlanetDifficulty() const { return m_planetDifficulty; }
    void SetPlanetDifficulty(int difficulty) { m_planetDifficulty = difficulty; }
    // Whether the player's shots bend toward their targets, in space and on
    // planets and in stations.
    bool IsSpaceAutoAim() const { return m_spaceAutoAim; }
    void SetSpaceAutoAim(bool on) { m_spaceAutoAim = on; }
    bool IsPlanetAutoAim() const { return m_planetAutoAim; }
    void SetPlanetAutoAim(bool on) { m_planetAutoAim = on; }

private:
    int m_spaceDifficulty = DifficultyMedium;
    int m_planetDifficulty = DifficultyMedium;
    bool m_spaceAutoAim = true;
    bool m_planetAutoAim = false;
};
