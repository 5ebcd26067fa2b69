#include "physics/PersonMovementData.h"

#include <cmath>

#include <OgreMath.h>
#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreEntity.h>

#include "core/MathUtil.h"
#include "objects/Mobile.h"
#include "core/TimeSystem.h"
#include "physics/PhysicsSystem.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "world/Landscape.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

const char* const SurfaceMaterialName[] = {"none", "metal", "rock", "snow", "vegetation", ""};

namespace
{
// The key suffixes of the footstep groups, in reading order, with the
// material each belongs to.
struct FootstepKeys
{
    const char* suffix;
    int material;
};
const FootstepKeys kFootstepKeys[] = {
    {"metal", SurfaceMaterial_Metal},
    {"snow", SurfaceMaterial_Snow},
    {"rock", SurfaceMaterial_Rock},
    {"vege", SurfaceMaterial_Vegetation},
};

// Reads a repeated key; a template must have at least one entry.
void ReadRequiredList(const XmlElement& e, const std::string& key, std::vector<std::string>& values, bool required)
{
    if (required && e.CountChildren(key) == 0)
        GAME_ASSERT_FAIL();
    XML::ReadStringVector(e, key, values, required);
}

}

PersonMovementData::PersonMovementData(Mobile* owner) : MobileData(MobileData_PersonMovement)
{
    m_owner = owner;
}

PersonMovementData::PersonMovementData(const PersonMovementData& t, Mobile* owner)
    : MobileData(MobileData_PersonMovement)
{
    m_owner = owner;
    extended_bullet_physics_box = t.extended_bullet_physics_box;
    capsule_radius = t.capsule_radius;
    capsule_height = t.capsule_height;
    box_width = t.box_width;
    box_height = t.box_height;
    box_depth = t.box_depth;
    non_moving = t.non_moving;
    walk_speed = t.walk_speed;
    walk_backwards_speed = t.walk_backwards_speed;
    run_speed = t.run_speed;
    walk_speed_mult = t.walk_speed_mult;
    npc_turn_rate = t.npc_turn_rate;
    seconds_jump = t.seconds_jump;
    align_to_slope_check_point = t.align_to_slope_check_point;
    m_slopeNormal = t.m_slopeNormal;
    sec_stuck_timeout = t.sec_stuck_timeout;
    stuck_distance = t.stuck_distance;
    stuck_escape_distance = t.stuck_escape_distance;
    jump_when_stuck = t.jump_when_stuck;
    ground_offset_tweak = t.ground_offset_tweak;
    for (int i = 0; i < 4; ++i)
        m_footsteps[i] = t.m_footsteps[i];
    disable_strafe_controls = t.disable_strafe_controls;
    disable_walk_backwards = t.disable_walk_backwards;
}

PersonMovementData::~PersonMovementData() = default;

void PersonMovementData::LoadXML(const XmlElement& e)
{
    const bool req = m_owner && m_owner->IsTemplate();
    ReadFloat(e, "ground_offset_tweak", ground_offset_tweak, false);
    ReadBool(e, "non_moving", non_moving, false);
    if (non_moving)
        return;

    ReadVector3(e, "extended_bullet_physics_box", extended_bullet_physics_box, false);
    ReadFloat(e, "capsule_radius", capsule_radius, req);
    ReadFloat(e, "capsule_height", capsule_height, req);
    ReadFloat(e, "box_width", box_width, req);
    ReadFloat(e, "box_height", box_height, req);
    ReadFloat(e, "box_depth", box_depth, req);

    ReadFloat(e, "walk_speed", walk_speed, req);
    ReadFloat(e, "walk_backwards_speed", walk_backwards_speed, req);
    ReadFloat(e, "run_speed", run_speed, req);
    ReadFloat(e, "walk_speed_mult", walk_speed_mult, false);
    stuck_distance = walk_speed;
    stuck_escape_distance = 2.0f * walk_speed;

    ReadFloat(e, "npc_turn_rate", npc_turn_rate, false);
    ReadFloat(e, "vel_strafe", vel_strafe, false);
    ReadFloat(e, "time_fall_start", time_fall_start, false);
    ReadFloat(e, "seconds_jump", seconds_jump, req);
    ReadFloat(e, "time_jump_start", time_jump_start, false);

    ReadVector3List(e, "align_to_slope_check_point", align_to_slope_check_point, false);

    ReadFloat(e, "sec_stuck_timeout", sec_stuck_timeout, false);
    ReadFloat(e, "stuck_distance", stuck_distance, false);
    ReadFloat(e, "stuck_escape_distance", stuck_escape_distance, false);
    ReadBool(e, "jump_when_stuck", jump_when_stuck, false);

    for (const FootstepKeys& keys : kFootstepKeys)
    {
        Footsteps& steps = m_footsteps[FootstepIndex(keys.material)];
        const std::string suffix = keys.suffix;
        ReadRequiredList(e, "sound_footstep_left_" + suffix, steps.left, req);
        ReadRequiredList(e, "sound_footstep_right_" + suffix, steps.right, req);
        ReadFloat(e, "footstep_dist_full_vol_" + suffix, steps.distFullVolume, req);
        ReadFloat(e, "footstep_vol_" + suffix, steps.volume, false);
    }

    ReadFloat(e, "time_stop_dust", time_stop_dust, false);
    ReadBool(e, "disable_strafe_controls", disable_strafe_controls, false);
    ReadBool(e, "disable_walk_backwards", disable_walk_backwards, false);
}

XmlElement PersonMovementData::SaveXML(const std::string& name)
{
    XmlElement e = XmlElement::Create(name);
    const Person* tmpl = nullptr;
    if (m_owner)
        tmpl = PersonFactory::Get()->FindTemplate(m_owner->GetTemplateName());
    if (!tmpl || !tmpl->GetMovementData())
    {
        GAME_ASSERT_FAIL();
        return e;
    }
    const PersonMovementData& t = *tmpl->GetMovementData();
    auto floatKey = [&e](const char* key, float value, float templateValue) {
        if (value != templateValue)
            WriteFloat(e, key, value);
    };
    auto boolKey = [&e](const char* key, bool value, bool templateValue) {
        if (value != templateValue)
            WriteBool(e, key, value);
    };
    floatKey("walk_speed", walk_speed, t.walk_speed);
    floatKey("walk_backwards_speed", walk_backwards_speed, t.walk_backwards_speed);
    floatKey("run_speed", run_speed, t.run_speed);
    floatKey("walk_speed_mult", walk_speed_mult, t.walk_speed_mult);
    floatKey("npc_turn_rate", npc_turn_rate, t.npc_turn_rate);
    floatKey("vel_strafe", vel_strafe, t.vel_strafe);
    floatKey("time_fall_start", time_fall_start, t.time_fall_start);
    floatKey("seconds_jump", seconds_jump, t.seconds_jump);
    floatKey("time_jump_start", time_jump_start, t.time_jump_start);
    if (align_to_slope_check_point != t.align_to_slope_check_point)
    {
        for (const Ogre::Vector3& point : align_to_slope_check_point)
            WriteVector3(e, "align_to_slope_check_point", point);
    }
    floatKey("sec_stuck_timeout", sec_stuck_timeout, t.sec_stuck_timeout);
    floatKey("stuck_distance", stuck_distance, t.stuck_distance);
    floatKey("stuck_escape_distance", stuck_escape_distance, t.stuck_escape_distance);
    boolKey("jump_when_stuck", jump_when_stuck, t.jump_when_stuck);
    floatKey("time_stop_dust", time_stop_dust, t.time_stop_dust);
    boolKey("disable_strafe_controls", disable_strafe_controls, t.disable_strafe_controls);
    boolKey("disable_walk_backwards", disable_walk_backwards, t.disable_walk_backwards);
    return e;
}

float PersonMovementData::GetTurnRate() const
{
    if (PhysicsSystem::IsControlledMobile(m_owner))
        return kPlayerTurnRate;
    const Person* person = m_owner && m_owner->IsMobileType(MobileType_Person) ? m_owner->AsPerson() : nullptr;
    if (person && person->IsTacticRunning())
        return npc_turn_rate;
    return kIdleTurnRate;
}

int PersonMovementData::FootstepIndex(int material)
{
    if (material < SurfaceMaterial_Metal || material > SurfaceMaterial_Vegetation)
    {
        GAME_ASSERT_FAIL();
        material = SurfaceMaterial_Metal;
    }
    return material - SurfaceMaterial_Metal;
}

const PersonMovementData::Footsteps& PersonMovementData::GetFootsteps(int material) const
{
    return m_footsteps[FootstepIndex(material)];
}

const std::vector<std::string>& PersonMovementData::GetFootstepList(int material, bool right) const
{
    const Footsteps& steps = GetFootsteps(material);
    return right ? steps.right : steps.left;
}

std::string PersonMovementData::PickFootstep(int material, bool right) const
{
    const std::vector<std::string>& list = GetFootstepList(material, right);
    if (list.empty())
    {
        GAME_ASSERT_FAIL();
        return std::string();
    }
    return list[static_cast<size_t>(MathUtil::Rand()) % list.size()];
}

int PersonMovementData::GroundMaterialOf(const Scene& scene)
{
    const int material = scene.GetSurface();
    if (material < SurfaceMaterial_Metal || material > SurfaceMaterial_Vegetation)
        return SurfaceMaterial_Metal;
    return material;
}

std::string PersonMovementData::GetFootstepSoundLeft(int material) const
{
    return PickFootstep(material, false);
}

std::string PersonMovementData::GetFootstepSoundRight(int material) const
{
    return PickFootstep(material, true);
}

float PersonMovementData::GetFootstepVolume(int material) const
{
    return GetFootsteps(material).volume;
}

float PersonMovementData::GetFootstepDistFullVolume(int material) const
{
    return GetFootsteps(material).distFullVolume;
}

bool PersonMovementData::OnAddToScene(Scene* scene)
{
    if (!SceneSystem::Get()->IsCurrentScene(scene))
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    if (scene->GetDustParticles().empty())
        return true;
    if (m_dust)
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    Ogre::SceneManager* manager = scene->GetSceneManager();
    Ogre::SceneNode* ownerNode = m_owner->GetSceneNode();
    if (!manager || !ownerNode)
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    const std::string name = m_owner->GetDebugName() + ": Dust Particles";
    try
    {
        m_dustNode = ownerNode->createChildSceneNode(name, Ogre::Vector3(0.0f, 1.0f, 0.0f));
        m_dust = manager->createParticleSystem(name, scene->GetDustParticles());
        m_dustNode->attachObject(m_dust);
    }
    catch (const Ogre::Exception& ex)
    {
        GAME_ASSERT_FAIL();
        LogErr("PersonMovementData::OnAddToScene: " + ex.getDescription(), 2);
        if (m_dustNode)
            m_dustNode->getCreator()->destroySceneNode(m_dustNode);
        m_dustNode = nullptr;
        m_dust = nullptr;
        return true;
    }
    const float r = m_owner->GetBoundingRadius();
    m_dust->setDefaultDimensions(r * r, r * r);
    if (m_dust->getNumEmitters() > 0)
    {
        Ogre::ParticleEmitter* emitter = m_dust->getEmitter(0);
        emitter->setPosition(Ogre::Vector3(0.0f, -0.5f * r, 0.0f));
        emitter->setParticleVelocity(0.5f * r, 0.5f * r);
    }
    SetDustRate(0.0f);
    return true;
}

void PersonMovementData::OnRemoveFromScene()
{
    if (m_dust)
    {
        Scene* scene = m_owner ? m_owner->GetScene() : nullptr;
        if (SceneSystem::Get()->IsCurrentScene(scene))
        {
            Ogre::SceneManager* manager = scene->GetSceneManager();
            GAME_ASSERT(manager);
            if (manager)
            {
                manager->destroyParticleSystem(m_dust);
                if (m_dustNode)
                    manager->destroySceneNode(m_dustNode);
            }
        }
        else
        {
            GAME_ASSERT_FAIL();
        }
    }
    m_dust = nullptr;
    m_dustNode = nullptr;
    time_stop_dust = -1.0f;
    time_fall_start = -1.0f;
}

void PersonMovementData::OnSceneCleared()
{
    m_dust = nullptr;
    m_dustNode = nullptr;
    time_stop_dust = -1.0f;
    time_fall_start = -1.0f;
}

void PersonMovementData::SetDustRate(float rate)
{
    if (m_dust && m_dust->getNumEmitters() > 0)
    {
        Ogre::ParticleEmitter* emitter = m_dust->getEmitter(0);
        if (emitter->getEmissionRate() != rate)
            emitter->setEmissionRate(rate);
    }
}

void PersonMovementData::SetDustEmitting(bool on)
{
    if (!m_dust)
        return;
    if (on)
    {
        SetDustRate(kDustEmissionRate);
        time_stop_dust = TimeSystem::Get()->GetGameTime() + kDustSeconds;
    }
    else
    {
        SetDustRate(0.0f);
        time_stop_dust = -1.0f;
    }
}

void PersonMovementData::UpdateDust()
{
    if (m_owner && m_owner->GetParent())
        return;
    if (time_stop_dust != -1.0f && TimeSystem::Get()->GetGameTime() > time_stop_dust && m_dust)
    {
        SetDustRate(0.0f);
        time_stop_dust = -1.0f;
    }
}

bool PersonMovementData::CanAlignToSlope() const
{
    const Scene* scene = m_owner ? m_owner->GetScene() : nullptr;
    return !align_to_slope_check_point.empty() && scene && scene->GetKind() == Scene::KindLandscape;
}

Ogre::SceneNode* PersonMovementData::GetEntityNode() const
{
    Ogre::Entity* entity = m_owner ? m_owner->GetEntity() : nullptr;
    if (!entity)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return entity->getParentSceneNode();
}

Ogre::Vector3 PersonMovementData::TurnTowards(const Ogre::Vector3& from, const Ogre::Vector3& to, float maxDegrees)
{
    const float cosine = MathUtil::Clamp(from.dotProduct(to), -1.0f, 1.0f);
    const float degrees = Ogre::Radian(std::acos(cosine)).valueDegrees();
    if (degrees <= maxDegrees)
        return to;
    Ogre::Vector3 axis = from.crossProduct(to);
    if (axis.isZeroLength())
        axis = from.perpendicular();
    axis.normalise();
    return Ogre::Quaternion(Ogre::Degree(maxDegrees), axis) * from;
}

void PersonMovementData::AlignToSlope(float dt)
{
    if (!CanAlignToSlope())
        return;
    Ogre::SceneNode* node = GetEntityNode();
    if (!node)
        return;
    Landscape* landscape = m_owner->GetScene()->AsLandscape();
    const Ogre::Vector3 position = m_owner->GetPosition();
    const Ogre::Quaternion orientation = m_owner->GetOrientation();
    Ogre::Vector3 sum = Ogre::Vector3::ZERO;
    for (const Ogre::Vector3& point : align_to_slope_check_point)
    {
        const Ogre::Vector3 world = position + orientation * point;
        sum += landscape->GetTerrainNormal(world.x, world.z);
    }
    Ogre::Vector3 target = sum / static_cast<float>(align_to_slope_check_point.size());
    if (target.isZeroLength())
        return;
    target.normalise();
    m_slopeNormal = TurnTowards(m_slopeNormal, target, kAlignDegreesPerSecond * dt);
    const Ogre::Vector3 local = orientation.Inverse() * m_slopeNormal;
    node->setOrientation(Ogre::Vector3::UNIT_Y.getRotationTo(local));
}
