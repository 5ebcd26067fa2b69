#pragma once
#include <OgreQuaternion.h>

#include "core/XML.h"
#include "objects/CustomScript.h"

namespace Ogre
{
class Bone;
}
class WeaponStats;

// A gun turret a player built from a kit: it turns the two bones of its
// skeleton toward the nearest hostile it can hit, fires the kit turret gun
// and takes itself apart three minutes after it was put down.
class ConstructedTurretCustomScript : public CustomScript
{
public:
    using CustomScript::CustomScript;

    void Update(float dt) override;
    void PostAddToScene(Scene* scene) override;
    void OnSceneCleared() override;
    void OnDamage(float amount) override;

    // The gun whose statistics the turret shoots with.
    static constexpr const char* kGunName = "ZidConstructedTurret";
    // How long a turret stands before it takes itself apart.
    static constexpr float kLifeSeconds = 180.0f;

private:
    bool FindBones();
    void Dismantle();
    // The gun template's statistics; null (reported) without the gun.
    const WeaponStats* GetWeapon() const;
    void SearchTarget(const WeaponStats& weapon);
    // Turns toward the target; true when the aim was within tolerance before
    // this frame's turn.
    bool Aim(Mobile* target, float dt);
    void Fire(Mobile* target, const WeaponStats& weapon);
    void Idle(float dt);
    void SetYaw(float degrees);
    void SetPitch(float degrees);

    MID m_target = 0;
    float m_timeLastSearch = -1.0f;
    Ogre::Bone* m_horizontalBone = nullptr;
    Ogre::Bone* m_verticalBone = nullptr;
    Ogre::Quaternion m_horizontalInitial = Ogre::Quaternion::IDENTITY;
    Ogre::Quaternion m_verticalInitial = Ogre::Quaternion::IDENTITY;
    float m_yaw = 0.0f;
    float m_targetYaw = 0.0f;
    float m_pitch = 0.0f;
    float m_targetPitch = 0.0f;
    float m_timeNextShot = -1.0f;
    bool m_dismantled = false;
};
