#pragma once
#include <memory>

#include "combat/WeaponStats.h"
#include "objects/Mobile.h"

class SpaceTurretAutoControl;

// A gun platform on a mount point of a battleship or a station. It has no
// moving parts: it fires along any direction inside an optional cone about
// its fire axis, and its automatic control leads hostile ships in bursts.
class SpaceTurret : public Mobile
{
public:
    SpaceTurret();
    // A copy of a template: the template link is set, the copy has no
    // automatic control of its own yet.
    SpaceTurret(const SpaceTurret& tmpl);
    SpaceTurret& operator=(const SpaceTurret& tmpl);
    // Tells the mounting ship's gun array during play; not while a save
    // loads or the game quits.
    ~SpaceTurret() override;

    // A saved turret ("spaceturret_instance") starts as a copy of its
    // template.
    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    // The turret's own keys, after its Mobile keys.
    template <class Io>
    void Fields(Io& io);
    Mobile* GetDescriptor() const override;
    void Update(float dt) override;
    // Physics (none for battleship turrets) and the automatic control.
    bool AddToScene(Scene* scene) override;
    void RemoveFromScene() override;

    // One shot at the aim point on behalf of the target; 1 when fired, 0
    // while the gun reloads or without a target.
    int FireAt(Mobile* target, const Ogre::Vector3& aimPoint);
    // Where to shoot so that a shot meets the target: its flight time, moved
    // by a random share of the jitter either way (never below 0), ahead of
    // the target. Even turrets lead the ship the player flies by its recorded
    // course; the others, and every other target, by a straight line along
    // its heading at its speed.
    Ogre::Vector3 LeadPoint(const Mobile& target, float jitter) const;
    // The muzzle: the turret's position plus its turned fire offset.
    Ogre::Vector3 GetFirePosition() const;
    bool HasAutoControl() const { return m_autoControl != nullptr; }
    SpaceTurretAutoControl* GetAutoControl() const { return m_autoControl.get(); }

    MID GetMountedToShip() const { return m_params.mountedToShip; }
    void SetMountedToShip(MID ship) { m_params.mountedToShip = ship; }
    bool IsBattleshipTurret() const { return m_params.battleshipTurret; }
    const WeaponStats& GetWeaponStats() const { return m_params.weaponStats; }
    // The record every shot carries: the template's.
    const WeaponStats& GetTemplateWeaponStats() const;
    const Ogre::Vector3& GetFireOffset() const { return m_params.fireOffset; }
    const Ogre::Vector3& GetFireAxis() const { return m_params.fireAxis; }
    float GetMaxFireAngle() const { return m_params.maxFireAngle; }
    bool HasMaxFireAngle() const { return m_params.maxFireAngle > 0.0f; }
    bool IgnoresShipPhysicsForLineOfFire() const { return m_params.losIgnoreShipPhysics; }
    float GetTimeLastFire() const { return m_timeLastFire; }

private:
    // What a template gives its copies.
    struct Params
    {
        MID mountedToShip = 0;
        bool battleshipTurret = false;
        float turnRate = 30.0f;
        std::string steeringSound;
        bool autoControlled = true;
        std::string muzzleFlashMaterial;
        WeaponStats weaponStats;
        bool noFireSound = false;
        Ogre::Vector3 fireOffset = Ogre::Vector3::ZERO;
        Ogre::Vector3 fireAxis = Ogre::Vector3::ZERO;
        float maxFireAngle = -1.0f;
        bool losIgnoreShipPhysics = false;
    };

    Params m_params;
    float m_timeLastFire = -1.0f;
    std::unique_ptr<SpaceTurretAutoControl> m_autoControl;
    const SpaceTurret* m_template = nullptr;
};
