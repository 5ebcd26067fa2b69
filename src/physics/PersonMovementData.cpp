/*
 * Holds the settings and running state of a person's movement, and carries out two visible
 * effects, dust and leaning with the ground. Loading, saving and copying share the one list in
 * Fields, so a new setting is added there. The dust effect is created silent in OnAddToScene,
 * switched on by SetDustEmitting, timed out by UpdateDust and destroyed in OnRemoveFromScene.
 * AlignToSlope turns the remembered slope normal a little per call and tilts the entity's node to
 * match. Footstep queries go through FootstepIndex, which turns a material into an array slot.
 */
#include "physics/PersonMovementData.h"

#include <cmath>

#include <OgreMath.h>
#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreEntity.h>

#include "core/FieldCopier.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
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
// The order here sets the order of reading, not of storage, since the slot comes from the
// material. The suffixes are part of the data format: "vege" gives keys such as
// sound_footstep_left_vege, although the material is named "vegetation" above.
const FootstepKeys kFootstepKeys[] = {
    {"metal", SurfaceMaterial_Metal},
    {"snow", SurfaceMaterial_Snow},
    {"rock", SurfaceMaterial_Rock},
    {"vege", SurfaceMaterial_Vegetation},
};

}

PersonMovementData::PersonMovementData(Mobile* owner) : MobileData(MobileData_PersonMovement)
{
    m_owner = owner;
}

PersonMovementData::PersonMovementData(const PersonMovementData& t, Mobile* owner)
    : MobileData(MobileData_PersonMovement)
{
    // Fields does not list the owner, so the copy cannot supply it. The dust pointers are not
    // listed either, which keeps two persons from sharing one effect.
    m_owner = owner;
    FieldCopier::Copy(*this, t);
}

PersonMovementData::~PersonMovementData() = default;

// A template's sizes, speeds and footsteps are required. An instance saves
// what differs from its template: the speeds, the fall, jump and dust under
// way and getting unstuck; the rest comes from the template. A person that
// does not move reads no more than the first two keys. A copy takes the
// settings but none of the movement under way.
template <class Io>
void PersonMovementData::Fields(Io& io)
{
    // Without an owner nothing is required. The flag goes into both sets below, so one line can
    // demand a key from a template and let an instance leave it out.
    const bool req = m_owner && m_owner->IsTemplate();
    const FieldFlags readOnly{req, FieldWhen::Never, FieldWhen::Never};
    const FieldFlags delta{req, FieldWhen::Always, FieldWhen::Changed};
    io.Field("ground_offset_tweak", ground_offset_tweak, kReadOnly);
    io.Field("non_moving", non_moving, kReadOnly);
    if constexpr (Io::kReading)
    {
        // Stops reading only; saving and copying still run through the whole list.
        if (non_moving)
            return;
    }

    io.Field("extended_bullet_physics_box", extended_bullet_physics_box, kReadOnly);
    io.Field("capsule_radius", capsule_radius, readOnly);
    io.Field("capsule_height", capsule_height, readOnly);
    io.Field("box_width", box_width, readOnly);
    io.Field("box_height", box_height, readOnly);
    io.Field("box_depth", box_depth, readOnly);

    io.Field("walk_speed", walk_speed, delta);
    io.Field("walk_backwards_speed", walk_backwards_speed, delta);
    io.Field("run_speed", run_speed, delta);
    io.Field("walk_speed_mult", walk_speed_mult, kDelta);
    if constexpr (Io::kReading)
    {
        // These defaults must come after walk_speed is read and before the stuck keys further
        // down, which may replace them. A walk speed of 3 gives distances of 3 and 6.
        stuck_distance = walk_speed;
        stuck_escape_distance = 2.0f * walk_speed;
    }

    io.Field("npc_turn_rate", npc_turn_rate, kDelta);
    io.Field("vel_strafe", vel_strafe, NotCopied(kDelta));
    io.Field("time_fall_start", time_fall_start, NotCopied(kDelta));
    io.Field("seconds_jump", seconds_jump, delta);
    io.Field("time_jump_start", time_jump_start, NotCopied(kDelta));

    io.List("align_to_slope_check_point", align_to_slope_check_point, kDelta);

    io.Field("sec_stuck_timeout", sec_stuck_timeout, kDelta);
    io.Field("stuck_distance", stuck_distance, kDelta);
    io.Field("stuck_escape_distance", stuck_escape_distance, kDelta);
    io.Field("jump_when_stuck", jump_when_stuck, kDelta);

    // A template must have at least one sound a side.
    const auto footstepList = [&io, req, readOnly](const std::string& key, std::vector<std::string>& sounds) {
        if constexpr (Io::kReading)
        {
            // Checked while reading a template; the list is still read after the assertion.
            if (req && io.Element().CountChildren(key) == 0)
                GAME_ASSERT_FAIL();
        }
        io.List(key, sounds, readOnly);
    };
    for (const FootstepKeys& keys : kFootstepKeys)
    {
        Footsteps& steps = m_footsteps[FootstepIndex(keys.material)];
        const std::string suffix = keys.suffix;
        footstepList("sound_footstep_left_" + suffix, steps.left);
        footstepList("sound_footstep_right_" + suffix, steps.right);
        io.Field("footstep_dist_full_vol_" + suffix, steps.distFullVolume, readOnly);
        io.Field("footstep_vol_" + suffix, steps.volume, kReadOnly);
    }

    io.Field("time_stop_dust", time_stop_dust, NotCopied(kDelta));
    io.Field("disable_strafe_controls", disable_strafe_controls, kDelta);
    io.Field("disable_walk_backwards", disable_walk_backwards, kDelta);
    io.Copied("slope_normal", m_slopeNormal);
}

void PersonMovementData::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

// Saves against the movement data of the owner's template, so that values equal to the template's
// can be left out. If the template cannot be found, the result is an element with nothing but its
// name.
XmlElement PersonMovementData::SaveXML(const std::string& name)
{
    const Person* tmpl = nullptr;
    if (m_owner)
        tmpl = PersonFactory::Get()->FindTemplate(m_owner->GetTemplateName());
    if (!tmpl || !tmpl->GetMovementData())
    {
        GAME_ASSERT_FAIL();
        return XmlElement::Create(name);
    }
    return FieldWriter<PersonMovementData>::Save(*this, name, tmpl->GetMovementData());
}

float PersonMovementData::GetTurnRate() const
{
    // Player control is tested first, so it wins even while a tactic is running.
    if (PhysicsSystem::IsControlledMobile(m_owner))
        return kPlayerTurnRate;
    const Person* person = m_owner && m_owner->IsMobileType(MobileType_Person) ? m_owner->AsPerson() : nullptr;
    if (person && person->IsTacticRunning())
        return npc_turn_rate;
    return kIdleTurnRate;
}

// Relies on the materials from metal to vegetation having consecutive values: metal gives 0, the
// next one 1. Anything outside that range raises the assertion and falls back to metal, which
// keeps the array access within bounds.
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

// Picks at random, so the same sound can come twice in a row. With three sounds, a random value of
// 7 picks index 1. An empty list returns an empty name, which callers must expect.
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

// Answers true on every path: a person without dust still counts as added.
bool PersonMovementData::OnAddToScene(Scene* scene)
{
    if (!SceneSystem::Get()->IsCurrentScene(scene))
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    if (scene->GetDustParticles().empty())
        return true;
    // A second effect would overwrite the pointers to the first, which could then no longer be
    // destroyed here.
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
        // As a child of the owner's node, the dust moves along with the person.
        m_dustNode = ownerNode->createChildSceneNode(name, Ogre::Vector3(0.0f, 1.0f, 0.0f));
        m_dust = manager->createParticleSystem(name, scene->GetDustParticles());
        m_dustNode->attachObject(m_dust);
    }
    catch (const Ogre::Exception& ex)
    {
        GAME_ASSERT_FAIL();
        LogErr("PersonMovementData::OnAddToScene: " + ex.getDescription(), 2);
        // The node may already exist when creating the particle system throws. It is destroyed so
        // that no empty node is left under this name.
        if (m_dustNode)
            m_dustNode->getCreator()->destroySceneNode(m_dustNode);
        m_dustNode = nullptr;
        m_dust = nullptr;
        return true;
    }
    const float r = m_owner->GetBoundingRadius();
    // Particle size grows with the square of the radius, depth and speed in proportion to it. A
    // radius of 2 gives particles of 4 by 4, a speed of 1 and an emitter 1 below the dust node,
    // which is level with the owner's origin.
    m_dust->setDefaultDimensions(r * r, r * r);
    if (m_dust->getNumEmitters() > 0)
    {
        Ogre::ParticleEmitter* emitter = m_dust->getEmitter(0);
        emitter->setPosition(Ogre::Vector3(0.0f, -0.5f * r, 0.0f));
        emitter->setParticleVelocity(0.5f * r, 0.5f * r);
    }
    // The effect stays in place but silent until SetDustEmitting turns it on.
    SetDustRate(0.0f);
    return true;
}

// The owner must still know its scene when this runs, because the effect is destroyed through that
// scene's manager. The pointers and both times are reset whatever happens, with -1 meaning that
// nothing is under way.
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

// Forgets the effect without destroying it. Called while the effect still exists, it would leave
// the particle system and node behind with no pointer to them; OnRemoveFromScene is the one that
// destroys.
void PersonMovementData::OnSceneCleared()
{
    m_dust = nullptr;
    m_dustNode = nullptr;
    time_stop_dust = -1.0f;
    time_fall_start = -1.0f;
}

// Steers the first emitter, the same one OnAddToScene places, and skips the call when the rate is
// already right.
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
        // Each call with true moves the stop time forward, so repeated calls keep the dust going
        // without a gap.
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
    // While the owner has a parent, a due stop waits; it is carried out on the first update after
    // the parent is gone.
    if (m_owner && m_owner->GetParent())
        return;
    if (time_stop_dust != -1.0f && TimeSystem::Get()->GetGameTime() > time_stop_dust && m_dust)
    {
        SetDustRate(0.0f);
        time_stop_dust = -1.0f;
    }
}

// AlignToSlope depends on all of these tests: the owner and scene are used unchecked there, the
// scene is taken as a landscape, and the number of check points is a divisor.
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

// Both directions must have unit length, since their dot product is taken as the cosine of the
// angle. With 25 degrees between them and a limit of 10, successive calls turn by 10 and 10 and
// then return the target itself, so the turn never overshoots.
Ogre::Vector3 PersonMovementData::TurnTowards(const Ogre::Vector3& from, const Ogre::Vector3& to, float maxDegrees)
{
    // Rounding can push the product just past 1, where acos would give no number.
    const float cosine = MathUtil::Clamp(from.dotProduct(to), -1.0f, 1.0f);
    const float degrees = Ogre::Radian(std::acos(cosine)).valueDegrees();
    if (degrees <= maxDegrees)
        return to;
    Ogre::Vector3 axis = from.crossProduct(to);
    // Opposite directions have no cross product to turn about, so any perpendicular axis will do.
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
        // The check points are in the owner's space and turn with it; only x and z matter for the
        // terrain lookup.
        const Ogre::Vector3 world = position + orientation * point;
        sum += landscape->GetTerrainNormal(world.x, world.z);
    }
    Ogre::Vector3 target = sum / static_cast<float>(align_to_slope_check_point.size());
    // Normals that cancel out give no direction, so the last tilt is kept.
    if (target.isZeroLength())
        return;
    target.normalise();
    // The limit is scaled by the time step, which makes the turning speed independent of the frame
    // rate.
    m_slopeNormal = TurnTowards(m_slopeNormal, target, kAlignDegreesPerSecond * dt);
    // The tilt is set relative to the owner, so the world normal is first brought into the owner's
    // space. For an owner turned 90 degrees about Y, a normal leaning towards world +X leans
    // towards local +Z.
    const Ogre::Vector3 local = orientation.Inverse() * m_slopeNormal;
    // Replaces the node's orientation instead of adding to it, so errors do not build up over
    // calls.
    node->setOrientation(Ogre::Vector3::UNIT_Y.getRotationTo(local));
}
