/*
 * Builds, steers and fires a gun emplacement made of a chain of scene nodes: swivel, optional
 * lift, then barrels. Steer changes the swivel's speed or tilts the lift and raises a flag; the
 * next Update turns the swivel, brakes it if no command came, and clears the flags. Fire launches
 * bullets and starts the refire delay, which Update ends, and the same shot time drives the
 * recoil. Settings live in a parameter record shared with the template, while speeds, timers and
 * nodes belong to the single turret.
 */
#include "objects/Turret.h"

#include <OgreEntity.h>
#include <OgreSceneNode.h>

#include "ai/ActivitySystem.h"
#include "combat/Bullet.h"
#include "combat/BulletSystem.h"
#include "core/FieldCopier.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/GameRun.h"
#include "core/LogSystem.h"
#include "core/SaveGames.h"
#include "core/TimeSystem.h"
#include "objects/Engine.h"
#include "objects/TurretAutoControl.h"
#include "objects/TurretFactory.h"
#include "objects/TurretTargeting.h"
#include "physics/PhysicsFactory.h"
#include "sound/SoundSystem.h"
#include "strategy/ColonySystem.h"
#include "strategy/CommandSystem.h"
#include "travel/DropShipSystem.h"
#include "world/Scene.h"

namespace
{
// With the tech unlocked, a refire delay of 2 seconds becomes 1.2.
constexpr float kFirePowerDelayFactor = 0.6f;
constexpr float kFirePowerDamage = 1.5f;
constexpr float kFlashSize = 30.0f;
constexpr float kSoundFade = 0.5f;
// The lift tilts the guns up to 60 degrees up and 35 down.
constexpr float kHighestPitch = -60.0f;
constexpr float kLowestPitch = 35.0f;
// Recoil reaches its full kick in the first tenth of the refire delay.
constexpr float kKickShare = 0.1f;

// World pose of a part's node, composed from its ancestors' own poses:
// Ogre refreshes a child's cached world pose only when the scene graph is
// updated for drawing, while the guns aim between drawn frames.
Ogre::Quaternion WorldOrientation(const Ogre::Node* node)
{
    // Walks from the part outwards, so each parent's turn is multiplied on the left of what has
    // been gathered so far.
    Ogre::Quaternion q = Ogre::Quaternion::IDENTITY;
    for (; node; node = node->getParent())
        q = node->getOrientation() * q;
    return q;
}

Ogre::Vector3 WorldPoint(const Ogre::Node* node, const Ogre::Vector3& local)
{
    Ogre::Vector3 point = local;
    // Scale, then rotation, then translation is the order in which Ogre applies a node's own pose;
    // changing it would misplace muzzles on turned or scaled parents.
    for (; node; node = node->getParent())
        point = node->getOrientation() * (node->getScale() * point) + node->getPosition();
    return point;
}
}

template <class Io>
void Turret::BarrelPiece::Fields(Io& io)
{
    io.Field("mesh", m_mesh, kRequired);
    io.Field("offset", m_offset, kRequired);
    io.List("head", m_heads, kRequired);
}

void Turret::BarrelPiece::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

Turret::Turret() : Mobile(MobileType_Turret, true), m_params(std::make_shared<Params>())
{
    m_pathObstacle = true;
}

// The template is kept as a plain pointer that GetShotStats reads through, so it must outlive its
// copies.
Turret::Turret(const Turret& tmpl) : Mobile(tmpl), m_params(tmpl.m_params), m_template(&tmpl)
{
    FieldCopier::Copy(*this, tmpl);
}

Turret& Turret::operator=(const Turret& tmpl)
{
    if (&tmpl == this)
    {
        GAME_ASSERT_FAIL();
        return *this;
    }
    Mobile::operator=(tmpl);
    FieldCopier::Copy(*this, tmpl);
    m_params = tmpl.m_params;
    m_template = &tmpl;
    return *this;
}

// The turret's keys after its Mobile keys. Saved, only its template and
// colony: what the template gives (Params) is shared, not copied, and read
// into a record of the turret's own; a template must give all of it.
template <class Io>
void Turret::Fields(Io& io)
{
    if constexpr (Io::kWriting)
        io.Field("turret_instance", m_templateName);
    io.Field("colony_id", m_colonyId);
    if constexpr (Io::kReading)
    {
        const FieldFlags given{!io.Element().GetChild("turret_instance"), FieldWhen::Never, FieldWhen::Never};
        // The record is const and may be shared with the template and its other copies, so the
        // reading goes into a fresh one. It starts from the current values, so a key absent from a
        // saved turret keeps what the template gave.
        auto params = std::make_shared<Params>(*m_params);
        io.Field("turn_rate", params->turnRate, given);
        io.Field("fire_kickback_position", params->fireKickback, given);
        io.Field("fire_rotation", params->fireRotation, given);
        io.Field("steering_sound", params->steeringSound, given);
        io.Field("muzzle_flash_material", params->muzzleFlashMaterial, given);
        io.Record("weapon_stats", params->weaponStats, given);
        io.Field("alternate_fire", params->alternateFire, given);
        io.Field("secondary_mesh_swivel", params->swivelMesh, given);
        io.Field("secondary_mesh_swivel_offset", params->swivelOffset, given);
        io.Field("secondary_mesh_lift", params->liftMesh, given);
        io.Field("secondary_mesh_lift_offset", params->liftOffset, given);
        io.Records("barrel_piece", params->barrelPieces);
        io.Field("offset_from_ground", params->offsetFromGround, kReadOnly);
        m_params = std::move(params);
    }
}

Turret::~Turret()
{
    // The control was built with a pointer to this turret, so it goes first, while the turret is
    // still whole.
    m_autoControl.reset();
    // A load deletes the objects of the old game; their colonies are being
    // replaced and must not be touched.
    const bool quitting = GameRun::Get()->ShouldQuit();
    // Quitting is tested first, so that neither the save games nor the colonies are asked for
    // during shutdown.
    if (!quitting && !SaveGames::Get()->IsLoadingSaveGame())
        ColonySystem::Get()->OnTurretDestroyed(m_colonyId, m_MID);
}

void Turret::LoadXML(const XmlElement& e)
{
    // The template comes first so that the keys read by the next two calls land on top of its
    // values.
    ReadTemplateAndInstance(*this, e, "turret_instance", *TurretFactory::Get());
    Mobile::LoadXML(e);
    FieldReader::Load(*this, e);
}

XmlElement Turret::SaveXML(const std::string& name)
{
    XmlElement e = Mobile::SaveXML(name);
    FieldWriter<Turret> io(e, nullptr);
    Fields(io);
    return e;
}

Mobile* Turret::GetDescriptor() const
{
    return IsTemplate() ? nullptr : const_cast<Turret*>(TurretFactory::Get()->FindTemplate(m_templateName));
}

// A turret that was not copied from a template falls back on its own record.
const WeaponStats& Turret::GetShotStats() const
{
    return m_template ? m_template->m_params->weaponStats : m_params->weaponStats;
}

void Turret::EnsureAutoControl()
{
    if (!m_autoControl)
        m_autoControl = std::make_unique<TurretAutoControl>(this);
}

float Turret::TakeDamage(float amount, int damageType, MID attacker, int attackerFaction)
{
    if (m_autoControl)
        m_autoControl->SetLastAttacker(attacker);
    return Mobile::TakeDamage(amount, damageType, attacker, attackerFaction);
}

void Turret::OnKilled(int sourceA, MID killerMID, int sourceB)
{
    Mobile::OnKilled(sourceA, killerMID, sourceB);
    DropShipSystem::Get()->CountEnemyTurretDestroyed(this);
}

bool Turret::AddToScene(Scene* scene)
{
    if (!Mobile::AddToScene(scene))
        return false;
    // Kinematic: hits and bumps never push an emplacement off its place.
    PhysicsFactory::Get()->CreateMobilePhysics(this, scene, true);
    return true;
}

void Turret::RemoveFromScene()
{
    Mobile::RemoveFromScene();
    StopSteeringSound();
}

void Turret::Explode()
{
    Mobile::Explode();
    StopSteeringSound();
}

Ogre::SceneNode* Turret::CreatePart(Scene* scene, Ogre::SceneNode* parent, const std::string& part,
                                    const Ogre::Vector3& offset, const std::string& mesh, const std::string& key)
{
    // The node and its entity share this name. Ogre throws when a scene already has a node of the
    // same name, hence the catch below, which turns the exception into a null result.
    const std::string name = GetDebugName() + ": " + part;
    Ogre::SceneNode* node = nullptr;
    try
    {
        node = parent->createChildSceneNode(name, offset);
    }
    catch (const Ogre::Exception& e)
    {
        LogErr("Cannot create the turret part " + name + ": " + e.getDescription(), 2);
        return nullptr;
    }
    Ogre::Entity* entity = scene->Graph().CreateEntity(node, name, mesh);
    if (!entity)
        return nullptr;
    SceneParts().AddChildEntity(key, entity);
    return node;
}

bool Turret::CreateChildEntities(Scene* scene, Ogre::SceneNode* parentNode, const std::vector<ChildEntityDesc>&)
{
    if (!scene || !parentNode)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    m_swivelNode = CreatePart(scene, parentNode, "Swivel", m_params->swivelOffset, m_params->swivelMesh, "swivel");
    if (!m_swivelNode)
        return false;
    // Barrels hang on the lift if there is one, otherwise on the swivel, so they inherit every
    // turn made above them.
    Ogre::SceneNode* gunParent = m_swivelNode;
    if (HasLift())
    {
        m_liftNode = CreatePart(scene, m_swivelNode, "Lift", m_params->liftOffset, m_params->liftMesh, "lift");
        if (!m_liftNode)
            return false;
        gunParent = m_liftNode;
    }
    // The list gets its full size at once, so index i means the same piece here and in
    // barrelPieces; a piece not yet made reads as null.
    m_barrelNodes.assign(m_params->barrelPieces.size(), nullptr);
    for (size_t i = 0; i < m_params->barrelPieces.size(); ++i)
    {
        const BarrelPiece& piece = m_params->barrelPieces[i];
        const std::string index = std::to_string(i);
        m_barrelNodes[i] =
            CreatePart(scene, gunParent, "Barrel " + index, piece.m_offset, piece.m_mesh, "barrel" + index);
        if (!m_barrelNodes[i])
            return false;
    }
    return true;
}

bool Turret::DestroyChildEntities()
{
    // These pointers refer to nodes that go with the child entities. Clearing them makes
    // GetBarrelNode return null and lets Update skip the missing parts.
    const bool destroyed = Mobile::DestroyChildEntities();
    m_swivelNode = nullptr;
    m_liftNode = nullptr;
    m_barrelNodes.clear();
    return destroyed;
}

void Turret::Update(float dt)
{
    Mobile::Update(dt);
    if (ActivitySystem::Get()->IsAIDisabled() || IsDestroyed() || IsDeleteQueued())
        return;
    // The control runs ahead of the steps below, so that a steering command it gives takes effect
    // in this same frame.
    if (m_autoControl)
        m_autoControl->Update(dt);

    UpdateSteeringSound(m_swivelSteered || m_liftSteered);

    if (!m_swivelSteered)
    {
        // Braking mirrors the acceleration in Steer: at a turn rate of 30 and a dt of 0.1 the
        // speed drops by 3 degrees per second, from 30 to 27. The clamp at zero keeps a slow
        // swivel from being thrown into reverse.
        const float brake = m_params->turnRate * dt;
        m_swivelSpeed =
            m_swivelSpeed > 0.0f ? std::max(m_swivelSpeed - brake, 0.0f) : std::min(m_swivelSpeed + brake, 0.0f);
    }
    if (m_swivelNode)
        m_swivelNode->yaw(Ogre::Degree(m_swivelSpeed * dt));
    // A command lasts for one frame. Without this reset the swivel would never brake and the sound
    // would never stop.
    m_swivelSteered = false;
    m_liftSteered = false;

    const float now = TimeSystem::Get()->GetGameTime();
    if (m_firing)
    {
        float delay = m_params->weaponStats.GetFireDelay();
        if (CommandSystem::Get()->IsTechUnlocked(TechType_TurretFirePower))
            delay *= kFirePowerDelayFactor;
        // The end of the delay reopens Fire. The shot time goes back to -1, the mark for no shot
        // in progress that UpdateRecoil tests.
        if (now > m_timeLastFire + delay)
        {
            m_firing = false;
            m_timeLastFire = -1.0f;
        }
    }
    UpdateRecoil(now);
    UpdateBarrelSpin(dt);
}

void Turret::UpdateSteeringSound(bool steered)
{
    if (!steered)
    {
        StopSteeringSound();
        return;
    }
    // An id of 0 means that no sound is playing. The test keeps a turret steered over many frames
    // from starting a new loop on each of them.
    if (m_steeringSoundId != 0 || m_params->steeringSound.empty())
        return;
    m_steeringSoundId = SoundSystem::Get()->PlaySound3D(m_params->steeringSound, nullptr, GetPosition(), 75.0f, 0.6f,
                                                        0.7f, true, 1, -1.0f, -1.0f);
}

void Turret::StopSteeringSound()
{
    if (m_steeringSoundId == 0)
        return;
    SoundSystem::Get()->StopSound3D(m_steeringSoundId, kSoundFade);
    // Forgetting the id makes further calls harmless, as when a turret explodes and is then
    // removed from its scene.
    m_steeringSoundId = 0;
}

// Slides the barrels along the kickback by a factor that climbs from 0 to 1 and falls back. With a
// delay of 2 seconds it peaks at 0.2 seconds; at 1.1 seconds it is 1 - 0.9 / 1.8 = 0.5.
void Turret::UpdateRecoil(float now)
{
    if (m_params->fireKickback == Ogre::Vector3::ZERO)
        return;
    // Once the refire delay has run out the shot time is -1: the barrels
    // rest (the time since the shot would otherwise be counted from -1).
    const float d = m_params->weaponStats.GetFireDelay();
    const float t = now - m_timeLastFire;
    float factor = 0.0f;
    if (m_timeLastFire != -1.0f && d > 0.0f)
    {
        if (t < kKickShare * d)
            factor = t / (kKickShare * d);
        else if (t < d)
            factor = 1.0f - (t - kKickShare * d) / (d - kKickShare * d);
    }
    // The position is set from the rest offset and not added to the last one, so the kick cannot
    // build up from shot to shot.
    for (size_t i = 0; i < m_barrelNodes.size(); ++i)
        if (m_barrelNodes[i])
            m_barrelNodes[i]->setPosition(m_params->barrelPieces[i].m_offset + m_params->fireKickback * factor);
}

void Turret::UpdateBarrelSpin(float dt)
{
    if (m_params->fireRotation == 0.0f)
        return;
    const float delay = m_params->weaponStats.GetFireDelay();
    // The spin climbs to fireRotation over one refire delay and dies down at the same pace. For
    // 360 degrees per second, a delay of 2 and a dt of 0.1, each step adds 18, so full speed takes
    // 20 updates. A delay of zero gives full speed in one step and avoids the division.
    const float step = delay > 0.0f ? m_params->fireRotation * dt / delay : m_params->fireRotation;
    m_barrelSpin =
        m_firing ? std::min(m_barrelSpin + step, m_params->fireRotation) : std::max(m_barrelSpin - step, 0.0f);
    if (m_barrelSpin <= 0.0f)
        return;
    // Roll turns a node about its own z axis, the line the guns look along, so spinning does not
    // disturb the aim.
    for (Ogre::SceneNode* node : m_barrelNodes)
        if (node)
            node->roll(Ogre::Degree(m_barrelSpin * dt));
}

// A step is turnRate times dt, so the swivel needs one second of steady steering from rest to full
// speed, whatever its turn rate. Left is positive because a positive yaw turns counterclockwise
// seen from above. The lift has no speed of its own: it tilts by the step at once.
void Turret::Steer(float dt, int direction)
{
    const float step = m_params->turnRate * dt;
    switch (direction)
    {
    case Flight_Left:
        m_swivelSpeed = std::min(m_swivelSpeed + step, m_params->turnRate);
        m_swivelSteered = true;
        return;
    case Flight_Right:
        m_swivelSpeed = std::max(m_swivelSpeed - step, -m_params->turnRate);
        m_swivelSteered = true;
        return;
    case Flight_Up:
    case Flight_Down:
        if (!HasLift())
        {
            GAME_ASSERT_FAIL();
            return;
        }
        if (m_liftNode)
        {
            // Negative pitch raises the guns, so Up needs a pitch still above -60 and Down one
            // still below 35 before the step is applied.
            const float pitch = m_liftNode->getOrientation().getPitch().valueDegrees();
            if (direction == Flight_Up && pitch > kHighestPitch)
                m_liftNode->pitch(Ogre::Degree(-step));
            else if (direction == Flight_Down && pitch < kLowestPitch)
                m_liftNode->pitch(Ogre::Degree(step));
        }
        // Set even when the tilt is at its limit, so the steering sound goes on for as long as the
        // command is given.
        m_liftSteered = true;
        return;
    default:
        GAME_ASSERT_FAIL();
    }
}

void Turret::Fire(const Ogre::Vector3& targetPosition, Mobile* target)
{
    if (!target)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The flag stays set until Update sees the refire delay run out, so callers may ask to fire on
    // every frame.
    if (m_firing)
        return;
    ++m_shotsFired;
    // The head count starts anew with each shot but runs on across all the barrel pieces, so
    // alternation treats them as one row of heads.
    m_headCounter = 0;
    for (size_t i = 0; i < m_params->barrelPieces.size(); ++i)
        FireHeads(m_params->barrelPieces[i], GetBarrelNode(i), targetPosition, target);
    m_firing = true;
    m_timeLastFire = TimeSystem::Get()->GetGameTime();
}

void Turret::FireHeads(const BarrelPiece& piece, Ogre::SceneNode* node, const Ogre::Vector3& targetPosition,
                       Mobile* target)
{
    if (!node)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    BulletSystem* bullets = BulletSystem::Get();
    const WeaponStats& stats = GetShotStats();
    const bool powered = CommandSystem::Get()->IsTechUnlocked(TechType_TurretFirePower);
    for (const Ogre::Vector3& head : piece.m_heads)
    {
        const Ogre::Vector3 position = WorldPoint(node, head);
        // On the first shot head 1 gives 1 + 1 = 2 and fires, while head 2 gives 3 and is skipped.
        // On the second shot head 1 gives 3 and head 2 gives 4, so the two swap.
        if (m_params->alternateFire && (++m_headCounter + m_shotsFired) % 2 != 0)
            continue;
        // Each head aims from its own position, so shots from barrels set apart converge on the
        // target before the inaccuracy is applied.
        const Ogre::Vector3 direction = DeviateShot((targetPosition - position).normalisedCopy(),
                                                    stats.GetDegreesInaccuracy(), Ogre::Vector3::UNIT_Y);
        Bullet* bullet = bullets->FireBullet(this, position, direction, target, stats, 1.0f, false, false);
        // The bonus goes on the bullet because the weapon stats are shared with other turrets. No
        // bullet means no bonus, but the flash below still appears.
        if (bullet && powered)
            bullet->m_damageMultiplier = kFirePowerDamage;
        if (!m_params->muzzleFlashMaterial.empty())
            bullets->CreateMuzzleFlash(m_params->muzzleFlashMaterial, position, nullptr, Ogre::ColourValue::White,
                                       kFlashSize);
    }
}

// Without a barrel node or a head this asserts and returns the world origin, so call it only while
// the turret's parts exist.
Ogre::Vector3 Turret::GetMuzzlePosition() const
{
    if (m_params->barrelPieces.empty() || !GetBarrelNode(0) || m_params->barrelPieces[0].m_heads.empty())
    {
        GAME_ASSERT_FAIL();
        return Ogre::Vector3::ZERO;
    }
    return WorldPoint(GetBarrelNode(0), m_params->barrelPieces[0].m_heads[0]);
}

Ogre::Vector3 Turret::GetBarrelPosition() const
{
    if (!GetBarrelNode(0))
    {
        GAME_ASSERT_FAIL();
        return GetPosition();
    }
    return WorldPoint(GetBarrelNode(0), Ogre::Vector3::ZERO);
}

// Without a swivel node the turret's own orientation stands in.
Ogre::Quaternion Turret::GetSwivelOrientation() const
{
    return m_swivelNode ? WorldOrientation(m_swivelNode) : GetOrientation();
}

// The lift hangs on the swivel, so this world orientation already includes the swivel's turn and
// must not be combined with it again.
Ogre::Quaternion Turret::GetLiftOrientation() const
{
    return m_liftNode ? WorldOrientation(m_liftNode) : Ogre::Quaternion::IDENTITY;
}
