#pragma once
#include <string>
#include <vector>

#include <OgreVector.h>

#include "objects/MobileData.h"

namespace Ogre
{
class ParticleSystem;
class SceneNode;
}
namespace physics
{
class Actor;
class CharacterController;
}

// Ground materials of a scene; the value is the index in SurfaceMaterialName.
enum SurfaceMaterial
{
    SurfaceMaterial_None = 0,
    SurfaceMaterial_Metal = 1,
    SurfaceMaterial_Rock = 2,
    SurfaceMaterial_Snow = 3,
    SurfaceMaterial_Vegetation = 4,
};

extern const char* const SurfaceMaterialName[];

// How a person walks: the size and shape of its character controller, its
// speeds, a fall or jump in progress, getting unstuck, footstep sounds per
// ground material, the body's tilt to the terrain and the dust at its feet.
class PersonMovementData : public MobileData
{
public:
    static constexpr float kPlayerTurnRate = 150.0f;
    static constexpr float kIdleTurnRate = 90.0f;
    // Seconds the dust keeps going after the last movement command.
    static constexpr float kDustSeconds = 0.5f;
    static constexpr float kDustEmissionRate = 10.0f;
    // Fastest tilt of the body towards the terrain, in degrees per second.
    static constexpr float kAlignDegreesPerSecond = 80.0f;

    // Footstep sounds and their loudness on one ground material.
    struct Footsteps
    {
        std::vector<std::string> left;
        std::vector<std::string> right;
        float volume = 0.5f;
        float distFullVolume = 0.0f;
        bool operator==(const Footsteps& o) const
        {
            return left == o.left && right == o.right && volume == o.volume && distFullVolume == o.distFullVolume;
        }
    };

    // A template's data: every setting at its default.
    explicit PersonMovementData(Mobile* owner);
    // A copy of a template's settings for a new owner, with nothing running.
    PersonMovementData(const PersonMovementData& tmpl, Mobile* owner);
    ~PersonMovementData() override;

    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);
    // Writes what differs from the owner's template.
    XmlElement SaveXML(const std::string& name) override;
    bool OnAddToScene(Scene* scene) override;
    void OnRemoveFromScene() override;
    void OnSceneCleared() override;

    bool HasExtendedBulletBox() const { return extended_bullet_physics_box != Ogre::Vector3::ZERO; }
    bool HasCapsuleSize() const { return capsule_radius >= 0.0f && capsule_height >= 0.0f; }
    bool HasBoxSize() const { return box_width > 0.0f && box_height > 0.0f && box_depth > 0.0f; }

    physics::CharacterController* GetController() const { return m_controller; }
    void SetController(physics::CharacterController* controller) { m_controller = controller; }
    physics::Actor* GetExtendedBulletBox() const { return m_extendedBulletBox; }
    void SetExtendedBulletBox(physics::Actor* actor) { m_extendedBulletBox = actor; }

    const Ogre::Vector3& GetPush() const { return m_push; }
    void SetPush(const Ogre::Vector3& push) { m_push = push; }
    void ClearPush() { m_push = Ogre::Vector3::ZERO; }
    float GetStuckDistanceSquared() const { return stuck_distance * stuck_distance; }
    float GetStuckEscapeDistanceSquared() const { return stuck_escape_distance * stuck_escape_distance; }

    // Degrees of turn per unit of a turn command.
    float GetTurnRate() const;

    // A sound of the material's list, chosen at random; materials outside
    // metal..vegetation are reported and count as metal.
    std::string GetFootstepSoundLeft(int material) const;
    std::string GetFootstepSoundRight(int material) const;
    float GetFootstepVolume(int material) const;
    float GetFootstepDistFullVolume(int material) const;
    const std::vector<std::string>& GetFootstepList(int material, bool right) const;
    const Footsteps& GetFootsteps(int material) const;

    // The dust runs while the person moves.
    void SetDustEmitting(bool on);
    void UpdateDust();
    Ogre::ParticleSystem* GetDustEffect() const { return m_dust; }

    // Tilting the body to the terrain (landscapes only).
    bool CanAlignToSlope() const;
    void AlignToSlope(float dt);
    Ogre::SceneNode* GetEntityNode() const;
    const Ogre::Vector3& GetSlopeNormal() const { return m_slopeNormal; }
    // Turns `from` towards `to` by at most maxDegrees (both unit vectors).
    static Ogre::Vector3 TurnTowards(const Ogre::Vector3& from, const Ogre::Vector3& to, float maxDegrees);

    // Settings (XML keys) and run-time state.
    Ogre::Vector3 extended_bullet_physics_box = Ogre::Vector3::ZERO;
    float capsule_radius = -1.0f;
    float capsule_height = -1.0f;
    float box_width = -1.0f;
    float box_height = -1.0f;
    float box_depth = -1.0f;
    bool non_moving = false;
    float walk_speed = 10.0f;
    float walk_backwards_speed = 5.0f;
    float run_speed = 20.0f;
    float walk_speed_mult = 1.0f;
    float npc_turn_rate = 135.0f;
    float vel_strafe = 0.0f;
    float time_fall_start = -1.0f;
    float seconds_jump = 0.0f;
    float time_jump_start = -1.0f;
    std::vector<Ogre::Vector3> align_to_slope_check_point;
    float sec_stuck_timeout = 5.0f;
    float stuck_distance = 10.0f;
    float stuck_escape_distance = 20.0f;
    bool jump_when_stuck = true;
    float ground_offset_tweak = 0.0f;
    float time_stop_dust = -1.0f;
    bool disable_strafe_controls = false;
    bool disable_walk_backwards = false;

private:
    // Index into m_footsteps for a material (metal for unknown ones).
    static int FootstepIndex(int material);
    std::string PickFootstep(int material, bool right) const;
    void SetDustRate(float rate);

    physics::CharacterController* m_controller = nullptr;
    physics::Actor* m_extendedBulletBox = nullptr;
    Ogre::Vector3 m_push = Ogre::Vector3::ZERO;
    Ogre::Vector3 m_slopeNormal = Ogre::Vector3::UNIT_Y;
    // Metal, rock, snow, vegetation.
    Footsteps m_footsteps[4];
    Ogre::ParticleSystem* m_dust = nullptr;
    Ogre::SceneNode* m_dustNode = nullptr;
};
