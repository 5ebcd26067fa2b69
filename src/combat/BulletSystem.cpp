/*
 * Keeps the shots in flight: makes them, moves them, tests their way for hits, ends them and looks
 * after the billboards, particles and sounds that show them. FireBullet and ThrowBomb enter a
 * Bullet into m_bullets under its serial; UpdateBullets then steers and moves it and hands the new
 * stretch of its path to TestBulletCollision, which picks a handler by what was met. A hit that
 * stops the shot leads to EndBullet, which merely marks it while m_updating is set and otherwise
 * destroys it at once, so a Bullet pointer may be dead afterwards. Shots with a physics actor are
 * followed and tested in UpdatePhysicsBullets instead. Init has to fill m_descriptions before a
 * shot can be made, and ClearAll drops what points into a scene that goes away.
 */
#include "combat/BulletSystem.h"

#include <algorithm>

#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreMaterial.h>
#include <OgreMaterialManager.h>
#include <OgreParticle.h>
#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>
#include <OgrePass.h>
#include <OgreRenderQueue.h>
#include <OgreRibbonTrail.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSimpleSpline.h>
#include <OgreStringConverter.h>
#include <OgreTechnique.h>

#include "combat/Bullet.h"
#include "combat/CombatSystem.h"
#include "combat/DamageSystem.h"
#include "combat/DetectSystem.h"
#include "combat/ExplosionSystem.h"
#include "combat/HealthData.h"
#include "combat/WeaponStats.h"
#include "console/DiagnosticsSystem.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/MediaPaths.h"
#include "core/PlayerControl.h"
#include "objects/Mobile.h"
#include "core/OptionSystem.h"
#include "core/TimeSystem.h"
#include "world/UniverseSystem.h"
#include "missions/MissionSystem.h"
#include "missions/SkillSystem.h"
#include "objects/Person.h"
#include "objects/Ship.h"
#include "combat/CombatData.h"
#include "world/Landscape.h"
#include "physics/ActorUserData.h"
#include "physics/Debris.h"
#include "physics/PhysicsFactory.h"
#include "physics/PhysicsSystem.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/particles/ParticleManager.h"
#include "platform/physics/Actor.h"
#include "platform/physics/Shape.h"
#include "render/CameraSystem.h"
#include "sound/SoundSystem.h"
#include "travel/WormholeSystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

namespace
{
// Ogre draws queue groups in rising order, so shots (93) are drawn after muzzle flashes (92) and
// after the impact sparks, which use 90 or 60.
constexpr int kBulletRenderQueue = 93;
constexpr int kMuzzleFlashRenderQueue = 92;
// Tied to the fade in UpdateMuzzleFlashes: at 4 per second a full colour channel needs 0.25 s to
// reach zero, so a flash is black when it is removed. Change both together.
constexpr float kMuzzleFlashLife = 0.25f;

Scene* CurrentScene()
{
    return SceneSystem::Get()->GetCurrentScene();
}

// The script of the mother ship's star system.
constexpr const char* kAlienStellarScript = "AlienStellar";

// A null scene counts as not stellar, so callers can pass CurrentScene() without a check.
bool IsStellar(const Scene* scene)
{
    return scene && scene->GetKind() == Scene::KindStellar;
}

// The model's forward axis is negative Z, here turned into world space.
Ogre::Vector3 Facing(const Mobile* mobile)
{
    return mobile->GetOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
}

// Angle in degrees between two directions of any length.
float DegreesBetween(const Ogre::Vector3& a, const Ogre::Vector3& b)
{
    return a.angleBetween(b).valueDegrees();
}
}

// Only puts the path together; the file is opened in Init.
BulletSystem::BulletSystem() : m_descriptionPath(kSpreadsheetFolder + std::string("bullet.xml")) {}

BulletSystem::~BulletSystem()
{
    // The records are deleted directly and not through DestroyBullet, which insists on a current
    // scene that may be gone by now.
    for (auto& entry : m_bullets)
        delete entry.second;
}

void BulletSystem::Init()
{
    LogMsg("BulletSystem::Init", 3);
    std::string error;
    const XmlElement root = XML::TryOpenDocument(m_descriptionPath, "bullets", error);
    if (!root)
    {
        // The error names the file and the line; the game goes on without
        // shots rather than stop on a broken description file.
        LogErr(error);
        return;
    }
    LoadXML(root);
}

void BulletSystem::LoadXML(const XmlElement& e)
{
    // The elements are read into a list first and then filed by name. Names that do not occur in
    // this element keep the description they had, so a second load adds to the table instead of
    // resetting it.
    std::vector<BulletDesc> descriptions;
    XML::ReadValueObjectVector(e, "bullet", descriptions);
    // A later description of the same name replaces the earlier one.
    for (const BulletDesc& desc : descriptions)
        m_descriptions[desc.m_name] = desc;
}

// The result points into m_descriptions and stays the system's. An unknown name asserts and gives
// null, which the firing methods turn into "no shot".
const BulletDesc* BulletSystem::LookupBulletDesc(const std::string& name) const
{
    const auto found = m_descriptions.find(name);
    if (found == m_descriptions.end())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return &found->second;
}

void BulletSystem::Update(float dt)
{
    DiagnosticsSystem* diagnostics = DiagnosticsSystem::Get();
    diagnostics->StartTimer("BulletSys");
    // Shots go before detached particles: an effect let go in this walk with a lifetime of 0 is
    // then already due and goes in the same update.
    UpdateBullets(dt);
    UpdateMuzzleFlashes(dt);
    UpdateDetachedParticles();
    diagnostics->StopTimer("BulletSys");
}

// --- Firing ---------------------------------------------------------------

namespace
{
// The scene a shot of the shooter flies in: the current one. None when
// shots are switched off, and none with an assertion for no shooter or one
// outside the current scene.
Scene* SceneToFireIn(Mobile* shooter)
{
    if (!shooter)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    // Switched off is a normal state, so this returns without an assertion, and ahead of the scene
    // check that would raise one.
    if (OptionSystem::Get()->m_noBullets)
        return nullptr;
    Scene* scene = shooter->GetScene();
    if (!SceneSystem::Get()->IsCurrentScene(scene))
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return scene;
}
}

// Makes a straight-flying shot and returns it, or null when none could be made; the shot stays the
// system's property. The shot keeps the address of the weapon stats, so these must outlive it.
// Position and direction are taken by value because both are adjusted here.
Bullet* BulletSystem::FireBullet(Mobile* shooter, Ogre::Vector3 position, Ogre::Vector3 direction, Mobile* target,
                                 const WeaponStats& weapon, float charge, bool pushOutOfShooter, bool silent)
{
    Scene* scene = SceneToFireIn(shooter);
    const BulletDesc* desc = scene ? LookupBulletDesc(weapon.m_bulletDesc) : nullptr;
    if (!desc)
        return nullptr;
    // Counted up only once the shot is certain to be made. The serial is the key in m_bullets and
    // part of the names of the shot's scene objects, such as "Bullet 12", so no two live shots may
    // share one.
    ++m_bulletCounter;
    if (pushOutOfShooter)
        PushOutOfShooter(shooter, position);
    // GetBulletVelocity multiplies this by the weapon's speed, so any other length than one would
    // change how fast the shot flies.
    direction.normalise();

    auto bullet = std::make_unique<Bullet>();
    bullet->m_serial = m_bulletCounter;
    bullet->m_descName = desc->m_name;
    // Needs the serial for the object names, and m_descName must be set as well, since the
    // billboards are later found and removed through it.
    CreateShotObjects(*bullet, *desc, position, direction, shooter, false);

    // Measured from the pushed-out position, the one the shot really starts at.
    const float range = GetBulletRange(scene, shooter, weapon, target, position);
    const Ogre::Vector3 velocity = GetBulletVelocity(shooter, direction, weapon, charge);
    const float now = GameNow();
    bullet->m_shooterMID = shooter->GetMID();
    bullet->m_shooterKind = shooter->GetMobileType();
    bullet->m_shooterFaction = shooter->GetFaction();
    bullet->m_timeFired = now;
    bullet->m_targetMID = target ? target->GetMID() : 0;
    bullet->m_weapon = &weapon;
    bullet->m_startPosition = position;
    bullet->m_lastTestedPosition = position;
    bullet->m_initialVelocity = velocity;
    // The life is range over the weapon's bare speed: a range of 300 at speed 600 gives 0.5 s. The
    // shooter's own speed and the charge factor are left out, so they change the distance flown
    // and not the time. With no speed the shot is due at once and goes in the next walk.
    bullet->m_timeExpiry = weapon.m_speed > 0.0f ? now + range / weapon.m_speed : now;
    // Sets m_velocity, from which ApplyPlayerAutoAim measures its angle below, so it has to come
    // before that call.
    bullet->SetDirection(velocity);
    // From here m_bullets owns the shot; until now the unique_ptr would have freed it.
    Bullet* made = bullet.release();
    m_bullets[made->m_serial] = made;

    // A shot that has an actor is left alone by the movement in UpdateBullets;
    // UpdatePhysicsBullets copies its place from the actor instead.
    if (weapon.m_affectedByGravity)
        PhysicsFactory::Get()->CreateBulletActor(made, scene);
    if (shooter->IsMobileType(MobileType_Person))
        made->m_damageMultiplier = SkillSystem::Get()->GetDamageMultiplier(static_cast<const Person*>(shooter));
    // The -1 asks PlayFireSound for the weapon's own volume.
    if (!silent)
        PlayFireSound(weapon, shooter, position, IsStellar(CurrentScene()), -1.0f);
    ApplyPlayerAutoAim(shooter, target, made, weapon);
    // A raised shield may meet the shot anywhere along its way.
    if (const Person* person = target && target->IsMobileType(MobileType_Person) ? target->AsPerson() : nullptr;
        person && person->GetCombatData()->IsShieldRaised())
        made->m_alwaysTest = true;
    MissionSystem::Get()->CountPlayerShotFired(shooter->GetMID());
    // With an owner set, GetAttackerMID names the builder, for instance the one who put up a
    // turret, while m_shooterMID still keeps the shot from hitting the gun itself.
    if (shooter->GetConstructedBy() != 0)
        made->m_ownerMID = shooter->GetConstructedBy();
    return made;
}

// Makes a shot that follows a three-point curve to a fixed place instead of flying by its
// velocity. For a person the bomb effect leaves the hand and becomes the shot's own. As in
// FireBullet, the weapon stats must outlive the shot and the system keeps the result.
Bullet* BulletSystem::ThrowBomb(Mobile* thrower, MID targetMID, Ogre::Vector3 start,
                                const Ogre::Vector3& targetPosition, const WeaponStats& weapon)
{
    Scene* scene = SceneToFireIn(thrower);
    const BulletDesc* desc = scene ? LookupBulletDesc(weapon.m_bulletDesc) : nullptr;
    if (!desc)
        return nullptr;
    ++m_bulletCounter;
    PushOutOfShooter(thrower, start);
    // Taken after the push, so that it runs from the place the throw really starts at.
    const Ogre::Vector3 direction = (targetPosition - start).normalisedCopy();

    auto bullet = std::make_unique<Bullet>();
    bullet->m_serial = m_bulletCounter;
    bullet->m_descName = desc->m_name;
    // The last argument forces a scene node even if the description needs none, because the held
    // bomb is hung on it below.
    CreateShotObjects(*bullet, *desc, start, direction, thrower, true);

    // Far throws fly faster, so that no throw takes long.
    const float dist = targetPosition.distance(start);
    const float range = weapon.GetRange();
    // The factor runs from 0.4 at no distance to 1.0 at full range. With range 50 and speed 20, a
    // throw of 25 gets 0.7 and flies at 14, for about 1.8 s; one of 50 flies at 20 for 2.5 s. A
    // weapon without range uses its plain speed.
    const float speed = (range > 0.0f ? dist * 0.6f / range + 0.4f : 1.0f) * weapon.m_speed;
    const float now = GameNow();
    bullet->m_shooterMID = thrower->GetMID();
    bullet->m_shooterKind = thrower->GetMobileType();
    bullet->m_shooterFaction = thrower->GetFaction();
    bullet->m_timeFired = now;
    bullet->m_targetMID = targetMID;
    bullet->m_weapon = &weapon;
    bullet->m_startPosition = start;
    bullet->m_lastTestedPosition = start;
    bullet->m_initialVelocity = direction * speed;
    bullet->SetDirection(direction * speed);
    Bullet* made = bullet.release();
    m_bullets[made->m_serial] = made;

    // The bomb in the thrower's hand is what flies.
    Ogre::Vector3 from = start;
    // For a thrower that is not a person the curve begins at the pushed-out start and no bomb
    // effect is taken over.
    if (thrower->IsMobileType(MobileType_Person))
    {
        Person* person = static_cast<Person*>(thrower);
        made->m_damageMultiplier = SkillSystem::Get()->GetDamageMultiplier(person);
        CombatSystem* combat = CombatSystem::Get();
        // The throw counts on a bomb already being in the hand. If there is none it asserts, then
        // has one made so that the throw can go on.
        if (!person->GetCombatData()->GetHeldBomb())
        {
            GAME_ASSERT_FAIL();
            combat->CreateHeldBomb(person);
        }
        particles::ParticleEffect* held = person->GetCombatData()->GetHeldBomb();
        if (held && held->GetSystem() && held->GetSystem()->getParentNode())
        {
            // A bone's tag point gives its place in the world.
            from = held->GetSystem()->getParentNode()->_getDerivedPosition();
            // Both places move together. If the last tested one stayed behind, the first ray would
            // run from the old start to the hand and on, through things the bomb never passes.
            made->SetPosition(from);
            made->m_lastTestedPosition = from;
        }
        else
            GAME_ASSERT_FAIL();
        // The effect leaves the person and goes to the shot, so it is cleaned up or left to die
        // out with the shot's other objects.
        if (particles::ParticleEffect* bomb = combat->DetachHeldBomb(person))
        {
            if (made->m_node)
                bomb->AttachToNode(made->m_node);
            GAME_ASSERT(bomb->GetSystem() && bomb->GetSystem()->isAttached());
            made->SetParticles(bomb);
        }
    }
    auto spline = std::make_unique<Ogre::SimpleSpline>();
    // Tangents are worked out once after the last point instead of after each one; without the
    // recalcTangents call below, interpolate would have none to use.
    spline->setAutoCalculate(false);
    spline->addPoint(from);
    // The middle point is halfway and raised by a quarter of the distance, so a throw over 20
    // units rises 5 above the midpoint. The end lies 0.5 below the target position.
    spline->addPoint((from + targetPosition) * 0.5f + Ogre::Vector3(0.0f, dist * 0.25f, 0.0f));
    spline->addPoint(targetPosition - Ogre::Vector3(0.0f, 0.5f, 0.0f));
    spline->recalcTangents();
    made->SetSpline(std::move(spline));
    // The time comes from the straight distance, and UpdateBullets spreads the whole curve over
    // it. The bomb's real speed along the curve is therefore somewhat higher than the figure
    // computed above.
    made->m_timeExpiry = speed > 0.0f ? now + dist / speed : now;
    PlayFireSound(weapon, thrower, start, IsStellar(CurrentScene()), -1.0f);
    MissionSystem::Get()->CountPlayerShotFired(thrower->GetMID());
    return made;
}

// No Bullet is made for a flame: the person's CombatData runs it, and this adds the firing sound.
// Unlike FireBullet, it does not look at the option that switches shots off.
void BulletSystem::FireFlame(Mobile* person, const WeaponStats& weapon, const Ogre::Vector3& position)
{
    if (!person || !SceneSystem::Get()->IsCurrentScene(person->GetScene()) || !person->IsMobileType(MobileType_Person))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    static_cast<Person*>(person)->GetCombatData()->StartFlame(weapon);
    // Checked after the flame has started, so a weapon without a sound, or one too far off to
    // hear, still burns.
    if (weapon.m_soundFire.empty() || !IsAudible(position, weapon.m_soundDistFireFullVol))
        return;
    // What the camera follows gets top priority. Others get a tenth of their full-volume distance,
    // at most 0.5: a distance of 3 gives 0.3, and 8 gives 0.5.
    const float priority = CameraSystem::Get()->IsWatching(person)
                               ? 1.0f
                               : Ogre::Math::Clamp(weapon.m_soundDistFireFullVol / 10.0f, 0.0f, 0.5f);
    SoundSystem::Get()->PlaySound3DAt(weapon.GetRandomFireSound(), position, weapon.m_soundDistFireFullVol, priority,
                                      weapon.m_soundFireVol, false, -1.0f, -1.0f);
}

// Moves the start forward until a tiny sphere there no longer touches the shooter's actor. The
// steps follow the shooter's facing and not the direction of fire. Without an actor the position
// stays as it is.
void BulletSystem::PushOutOfShooter(Mobile* shooter, Ogre::Vector3& position) const
{
    if (!shooter)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const physics::Actor* actor = shooter->Body().GetActor();
    if (!actor)
        return;
    // A hundred steps reach at most 300 units in space and 30 elsewhere, which bounds the search
    // for large ships and for persons.
    const Ogre::Vector3 step = Facing(shooter) * (IsStellar(shooter->GetScene()) ? 3.0f : 0.3f);
    for (int i = 0; i < 100; ++i)
    {
        if (!PhysicsSystem::ActorOverlapsSphere(position, actor, 0.01f))
            return;
        position += step;
    }
    // The loop tests before it steps, so the place reached by the hundredth step has not been
    // looked at yet.
    GAME_ASSERT(!PhysicsSystem::ActorOverlapsSphere(position, actor, 0.01f));
}

// Gives the distance from which FireBullet derives the shot's life. The weapon's full range
// applies outside space, without a target, for the mother ship's turrets and for targets the
// player controls; the rest is fitted to the distance.
float BulletSystem::GetBulletRange(const Scene* scene, const Mobile* shooter, const WeaponStats& weapon,
                                   const Mobile* target, const Ogre::Vector3& position) const
{
    if (!scene || !shooter)
    {
        GAME_ASSERT_FAIL();
        return 1.0f;
    }
    const float range = weapon.GetRange();
    // The mother ship's turrets reach as far as their weapons do.
    const bool alienTurret =
        shooter->IsMobileType(MobileType_SpaceTurret) && scene->GetSceneScriptName() == kAlienStellarScript;
    if (!IsStellar(scene) || alienTurret || !target || PlayerControl::Get()->IsControlled(target))
        return range;
    const float d = position.distance(target->GetPosition());
    const bool bigTarget = (target->IsMobileType(MobileType_SpaceTurret) && target->GetFaction() != 7) ||
                           (target->IsMobileType(MobileType_Ship) && target->AsShip()->IsStation());
    // Large targets just out of reach can still be hit: with a range of 1000 and a station 1200
    // away the shot gets 1700. Nearer ones fall through to the rule below, where a range of 1000
    // gives 600 for a target at 400, 250 for one at 100 and 1000 for one at 900.
    if (d >= range && bigTarget)
        return range * 1.7f;
    // Shots at computer-run targets live only a little longer than they need.
    return Ogre::Math::Clamp(1.5f * d, 0.25f * range, range);
}

// Expects a direction of length one. The shooter's own speed is added along its facing, so a shot
// does not fall behind a fast ship.
Ogre::Vector3 BulletSystem::GetBulletVelocity(const Mobile* shooter, const Ogre::Vector3& direction,
                                              const WeaponStats& weapon, float charge) const
{
    if (!shooter)
    {
        GAME_ASSERT_FAIL();
        return Ogre::Vector3::ZERO;
    }
    const Ogre::Vector3 velocity = direction * weapon.m_speed + Facing(shooter) * shooter->Body().GetVelocity();
    // The factor scales the shooter's share as well. With a charge factor of 0.6 and a base of
    // 0.4, a charge of 0.5 gives 0.7 of the velocity and a full charge gives all of it.
    return velocity * (weapon.m_chargeVelocityFactor * charge + weapon.m_baseVelocityFactor);
}

// Sets the homing target and strength that SteerBullet uses later; nothing is turned here. It
// reads the shot's velocity and position, so both must be set before the call.
void BulletSystem::ApplyPlayerAutoAim(const Mobile* shooter, const Mobile* target, Bullet* bullet,
                                      const WeaponStats& weapon) const
{
    if (!shooter || !bullet)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Help is for the player's shots at a chosen target. A weapon already marked as auto-aimed
    // gets none on top.
    if (!PlayerControl::Get()->IsControlled(shooter) || !target || weapon.m_autoAimed)
        return;
    const CombatSystem* combat = CombatSystem::Get();
    // Ships and persons each have their own switch and their own kinds of target. A controlled
    // shooter of another kind passes both branches and goes straight to the angle test.
    if (shooter->IsMobileType(MobileType_Ship))
    {
        const bool aimable = target->IsMobileType(MobileType_Asteroid) ||
                             target->IsMobileType(MobileType_SpaceTurret) ||
                             (target->IsMobileType(MobileType_Ship) && target->AsShip()->IsFleetShip());
        if (!combat->IsSpaceAutoAim() || !aimable)
            return;
    }
    else if (shooter->IsMobileType(MobileType_Person))
    {
        if (!combat->IsPlanetAutoAim() || !target->IsMobileType(MobileType_Person))
            return;
    }
    if (!CurrentScene())
        return;
    const float a = DegreesBetween(bullet->m_velocity, target->GetPosition() - bullet->GetPosition());
    // The strength falls with the error of aim: 1 for a perfect shot, 0.75 at 5 degrees, 0.5 at 10
    // and 0 at 20. Beyond that the value is negative and the shot flies unaided.
    const float strength = 1.0f - a / 20.0f;
    if (strength >= 0.0f)
    {
        bullet->m_autoAimStrength = strength;
        bullet->m_homingTargetMID = target->GetMID();
    }
}

// Turns the velocity towards the homing target by at most the angle allowed for this step and
// keeps the speed. A weapon's own homing and the player's aiming help share this path; an
// m_autoAimStrength above 0 selects the second.
void BulletSystem::SteerBullet(Bullet* bullet, float dt)
{
    Scene* scene = CurrentScene();
    if (!bullet || bullet->m_homingTargetMID == 0 || !scene)
        return;
    // The target is looked up afresh by its number, so one that has left the scene just ends the
    // homing and the shot flies straight on.
    const Mobile* target = scene->GetMobile(bullet->m_homingTargetMID);
    if (!target)
    {
        bullet->m_homingTargetMID = 0;
        return;
    }
    const Ogre::Vector3 p = bullet->GetPosition();
    Ogre::Vector3 t = target->GetPosition();
    // The offset is in the target's own axes, so it is turned with the target before it is added.
    if (target->Look().GetSelectionBracketOffset() != Ogre::Vector3::ZERO)
        t += target->GetOrientation() * target->Look().GetSelectionBracketOffset();
    const float s = bullet->m_velocity.length();
    if (s <= 0.0f)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const Ogre::Vector3 u = bullet->m_velocity / s;
    // Aiming help in space leads the target by the shot's flight time. At 600 units and a shot
    // speed of 300 that is 2 s, so a target moving at 50 is aimed at 100 units ahead of its place.
    if (bullet->m_autoAimStrength > 0.0f && IsStellar(scene))
        t += Facing(target) * target->Body().GetVelocity() * ((t - p).length() / s);
    Ogre::Vector3 w = t - p;
    // Closer than 0.001 units there is no usable direction left, and normalising would only
    // magnify rounding errors.
    if (w.squaredLength() < 0.000001f)
        return;
    w.normalise();
    const float a = DegreesBetween(u, w);
    // The largest turn in degrees for this step: 90 degrees per second over 0.02 s with a factor
    // of 1 allows 1.8. Without weapon stats no turn is allowed.
    float m = bullet->m_weapon ? bullet->m_weapon->m_maxSteerAnglePerSec * bullet->m_steeringFactor * dt : 0.0f;
    if (bullet->m_autoAimStrength > 0.0f)
    {
        // A target already passed is not chased: the help would otherwise swing the shot round.
        if (a > 90.0f)
            return;
        const OptionSystem* options = OptionSystem::Get();
        const bool stellar = IsStellar(scene);
        const float curve = stellar ? options->m_degSpaceAutoAimCurve : options->m_degPlanetAutoAimCurve;
        const float duration = stellar ? options->m_secSpaceAutoAimDuration : options->m_secPlanetAutoAimDuration;
        const float remaining = duration - (GameNow() - bullet->m_timeFired);
        if (remaining <= 0.0f)
            return;
        // The help fades as its time runs out. With a curve of 60, a step of 0.02 s, 0.5 s left
        // and a strength of 0.75 the turn is 0.45 degrees. It replaces the weapon's own limit
        // worked out above.
        m = curve * dt * remaining * bullet->m_autoAimStrength;
        if (m <= 0.0f)
            return;
    }
    Ogre::Vector3 direction = w;
    // If the limit covers the whole angle the shot points straight at the target. Otherwise it
    // turns by the share m / a, so 1.8 of 10 degrees is 0.18 of the way. The test for a above 0
    // keeps the division valid.
    if (m < a && a > 0.0f)
    {
        const Ogre::Quaternion from = Ogre::Vector3::NEGATIVE_UNIT_Z.getRotationTo(u);
        const Ogre::Quaternion to = Ogre::Vector3::NEGATIVE_UNIT_Z.getRotationTo(w);
        const Ogre::Quaternion turned = Ogre::Quaternion::Slerp(m / a, from, to, true);
        direction = turned * Ogre::Vector3::NEGATIVE_UNIT_Z;
        if (std::fabs(direction.squaredLength() - 1.0f) > 0.0001f)
        {
            // One flag serves all shots, so this long message is written once per run and cannot
            // flood the log.
            static bool logged = false;
            if (!logged)
            {
                logged = true;
                using Ogre::StringConverter;
                LogErr("dirBullet = " + StringConverter::toString(u) + ", dirTarget = " + StringConverter::toString(w) +
                           ", rotBullet = " + StringConverter::toString(from) + ", rotTarget = " +
                           StringConverter::toString(to) + ", rotBulletNew = " + StringConverter::toString(turned) +
                           ", fDegMaxAngleDelta = " + StringConverter::toString(m) +
                           ", fDegAngleToTarget = " + StringConverter::toString(a) +
                           ", IsPlayerDifficultyAutoAimed = " + (bullet->m_autoAimStrength > 0.0f ? "1" : "0") +
                           ", posBullet = " + StringConverter::toString(p) +
                           ", posTarget = " + StringConverter::toString(t),
                       2);
            }
        }
    }
    else if (std::fabs(direction.squaredLength() - 1.0f) > 0.0001f)
        GAME_ASSERT_FAIL();
    // A turn off unit length would change the shot's speed: it keeps its own.
    if (std::fabs(direction.squaredLength() - 1.0f) > 0.0001f)
        direction.normalise();
    // The direction has length one by now, so multiplying by the old speed leaves the speed
    // unchanged.
    bullet->SetDirection(direction * s);
    // The trail billboard is drawn along its own direction and does not follow the node, so it has
    // to be turned separately.
    if (bullet->m_trail)
        bullet->m_trail->mDirection = direction;
}

// --- The walk -------------------------------------------------------------

void BulletSystem::UpdateBullets(float dt)
{
    Scene* scene = CurrentScene();
    // A step without time, as when the game stands still, would move nothing and leave the shots
    // without a direction of travel.
    if (!scene || dt <= 0.0f)
        return;
    if (!scene->GetSceneManager() || !scene->GetPhysicsScene())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // While this is set EndBullet only marks shots as dead. Erasing them from the map in the
    // middle of the walk could destroy the very entry the iterator stands on.
    m_updating = true;
    const float now = GameNow();
    size_t handled = 0;
    for (auto it = m_bullets.begin(); it != m_bullets.end();)
    {
        // Breaking out rather than returning still reaches the line that clears m_updating.
        if (++handled > kMaxBulletsPerUpdate)
        {
            GAME_ASSERT_FAIL();
            break;
        }
        Bullet* bullet = it->second;
        if (!bullet)
        {
            GAME_ASSERT_FAIL();
            it = m_bullets.erase(it);
            continue;
        }
        // Noted before the move: a shot whose time is up still makes its last step, and the test
        // is forced so that no untested stretch is left at the end.
        const bool expired = bullet->m_timeExpiry <= now;
        // A shot may have been marked dead earlier in this walk, by another one that struck it,
        // and waits here only for removal.
        if (!bullet->m_dead)
            SteerBullet(bullet, dt);
        if (!bullet->m_dead && !bullet->m_physicsObject)
        {
            const Ogre::Vector3 old = bullet->GetPosition();
            Ogre::Vector3 next;
            if (bullet->m_spline)
            {
                const float span = bullet->m_timeExpiry - bullet->m_timeFired;
                // The curve is run 5 percent fast and then held at its end: over a span of 2 s, 1
                // s gives 0.525 and the end is reached after about 1.9 s. A span of zero goes to
                // the end at once.
                const float f =
                    span > 0.0f ? Ogre::Math::Clamp((now - bullet->m_timeFired) / span * 1.05f, 0.0f, 1.0f) : 1.0f;
                next = bullet->m_spline->interpolate(f);
                // A curved flight has no steady velocity to show, so the trail follows the last
                // step. If the shot did not move there is no direction, and the trail keeps the
                // old one.
                if (bullet->m_trail && next != old)
                    bullet->m_trail->mDirection = (next - old).normalisedCopy();
            }
            else
            {
                GAME_ASSERT(bullet->m_velocity.squaredLength() > 0.00001f);
                next = old + bullet->m_velocity * dt;
            }
            bullet->SetPosition(next);
            // The position is set before the test, which may mark the shot dead. The trail grows
            // and the passing sound plays only for a shot that flies on.
            if (!TestBulletCollision(bullet, scene, next, expired) && !bullet->m_dead)
            {
                GrowTrail(bullet, dt);
                if (!bullet->m_spline)
                    PlayWhoosh(old, bullet, next);
            }
        }
        if (bullet->m_dead || expired)
        {
            // Taken out of the map first, which also moves the iterator on, and then destroyed
            // with false so that DestroyBullet leaves the map alone. A shot that merely ran out
            // ends here without an impact or explosion.
            it = m_bullets.erase(it);
            DestroyBullet(bullet, false);
            continue;
        }
        ++it;
    }
    m_updating = false;
}

// A serial can be kept across calls that may free the shot, which a pointer cannot; null means
// that it is gone.
Bullet* BulletSystem::FindLive(uint32_t serial) const
{
    const auto found = m_bullets.find(serial);
    return found == m_bullets.end() ? nullptr : found->second;
}

// The list is a copy but the shots are still the system's. A pointer taken from it is dead once
// that shot ends outside the walk.
std::vector<Bullet*> BulletSystem::GetBullets() const
{
    std::vector<Bullet*> bullets;
    bullets.reserve(m_bullets.size());
    for (const auto& entry : m_bullets)
        bullets.push_back(entry.second);
    return bullets;
}

// Counts the shots fired at the object, not those that home on it. The mean is that of the places
// they were fired from, so two shots from x = 0 and x = 10 give 5 wherever they are now. With no
// shots it is zero.
int BulletSystem::CountIncomingBullets(MID mid, Ogre::Vector3* meanPosition) const
{
    int count = 0;
    Ogre::Vector3 sum = Ogre::Vector3::ZERO;
    for (const auto& entry : m_bullets)
        if (entry.second->m_targetMID == mid)
        {
            ++count;
            sum += entry.second->m_startPosition;
        }
    if (meanPosition)
        *meanPosition = count ? sum / static_cast<float>(count) : Ogre::Vector3::ZERO;
    return count;
}

// Releases the shot's objects, its actor and then the record, and clears the caller's pointer. The
// shot must have weapon stats and a known description, and a scene must be current. Pass false
// when the entry has already been taken out of m_bullets.
void BulletSystem::DestroyBullet(Bullet*& bullet, bool eraseFromSet)
{
    if (!bullet || !bullet->m_weapon)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const auto found = m_descriptions.find(bullet->m_descName);
    if (!CurrentScene() || found == m_descriptions.end())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Must run before the delete below, since it works from the pointers held in the shot.
    DestroyShotObjects(*bullet, &found->second);
    if (bullet->m_physicsObject)
        PhysicsFactory::Get()->ReleaseBulletActor(bullet);
    if (eraseFromSet)
    {
        const auto live = m_bullets.find(bullet->m_serial);
        GAME_ASSERT(live != m_bullets.end() && live->second == bullet);
        // The entry is removed only if it holds this very shot, so a wrong serial cannot drop
        // another one.
        if (live != m_bullets.end() && live->second == bullet)
            m_bullets.erase(live);
    }
    delete bullet;
    bullet = nullptr;
}

void BulletSystem::DestroyAllBullets()
{
    // Ending one shot may end others (a blast): take them one by one from
    // the front, in firing order.
    while (!m_bullets.empty())
    {
        Bullet* bullet = m_bullets.begin()->second;
        // Taken out before it is destroyed, so that FindLive no longer finds it: an EndBullet
        // reached meanwhile would mark it and not free it a second time.
        m_bullets.erase(m_bullets.begin());
        if (bullet)
            DestroyBullet(bullet, false);
    }
}

bool BulletSystem::IsMissileTargetOnCooldown(MID mid)
{
    const float now = GameNow();
    // The table keeps only what may still matter once it grows.
    if (m_missileTargetCooldowns.size() > 100)
        for (auto it = m_missileTargetCooldowns.begin(); it != m_missileTargetCooldowns.end();)
            it = it->second <= now ? m_missileTargetCooldowns.erase(it) : std::next(it);
    const auto found = m_missileTargetCooldowns.find(mid);
    // The wait is over at the exact moment it was set for, since the end time must be greater than
    // now. An object without an entry is not waiting.
    return found != m_missileTargetCooldowns.end() && found->second > now;
}

// Sets the time before which IsMissileTargetOnCooldown answers yes, replacing any earlier one for
// the same object.
void BulletSystem::StartMissileTargetCooldown(MID mid)
{
    const int difficulty = CombatSystem::Get()->GetSpaceDifficulty();
    const float least = difficulty == CombatSystem::DifficultyEasy   ? 7.5f
                        : difficulty == CombatSystem::DifficultyHard ? 4.125f
                                                                     : 5.0f;
    // The wait lies between the least value and 15 s. On the way to the final battle it is
    // stretched by 1.7, so the hard setting then gives about 7 to 25.5 s.
    float wait = MathUtil::RandomFloat(least, 15.0f);
    if (WormholeSystem::Get()->IsPlayerOnPathToFinalBattle())
        wait *= 1.7f;
    m_missileTargetCooldowns[mid] = GameNow() + wait;
}

// For use when the scene goes: it frees the records and forgets sets, flashes and particles
// without touching the scene. Pointers kept past this would lead into a destroyed scene. The
// serial counter and the missile waits are kept.
void BulletSystem::ClearAll()
{
    for (auto& entry : m_bullets)
    {
        // The scene's world and its actors' records go with the scene.
        delete entry.second;
    }
    m_bullets.clear();
    m_billboardSets.clear();
    m_detachedParticles.clear();
    m_muzzleFlashSets.clear();
    m_muzzleFlashes.clear();
    // Null makes the next impact build a new particle system in the scene that is then current.
    m_impactParticles = nullptr;
}

// --- Hits -----------------------------------------------------------------

bool BulletSystem::ShouldTestCollision(const Scene* scene, const Bullet* bullet, bool force) const
{
    // Decides whether a ray is worth casting in this step. Waiting loses nothing, because the next
    // ray starts at the last tested place: a shot at 100 units per second tested every 0.1 s would
    // cast rays of 10 units.
    if (!scene || !bullet)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    if (force || bullet->m_alwaysTest)
        return true;
    // On a landscape, shots aimed at what the camera follows are tested at every step, so that
    // their hits come without delay.
    if (scene->GetKind() == Scene::KindLandscape && bullet->m_targetMID != 0 &&
        bullet->m_targetMID == CameraSystem::Get()->GetWatchedMID())
        return true;
    float interval = kTestIntervalOther;
    if (scene->GetKind() == Scene::KindLandscape)
        interval = kTestIntervalLandscape;
    else if (scene->GetKind() == Scene::KindStation)
        interval = kTestIntervalStation;
    return GameNow() - bullet->m_timeLastTest >= interval;
}

// Casts a ray over the stretch flown since the last test and acts on what it meets. True means
// that something was struck; false means that the shot flies on, also when a shield sent it back.
// After true, outside the walk, the shot may already be freed.
bool BulletSystem::TestBulletCollision(Bullet* bullet, Scene* scene, const Ogre::Vector3& newPosition, bool force)
{
    if (!scene || !bullet)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    if (OptionSystem::Get()->m_noBulletRaycast || !ShouldTestCollision(scene, bullet, force))
        return false;
    // Start and time move on together before the ray is cast, so the stretches join without gap or
    // overlap and the interval counts from this test.
    const Ogre::Vector3 start = bullet->m_lastTestedPosition;
    bullet->m_lastTestedPosition = newPosition;
    bullet->m_timeLastTest = GameNow();
    if (!scene->GetPhysicsScene())
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    Ogre::Vector3 d = newPosition - start;
    // Without movement there is no direction for a ray.
    if (d == Ogre::Vector3::ZERO)
        return false;
    const float length = d.normalise();

    // A shot never meets its own shooter, nor its own actor.
    Mobile* shooter = UniverseSystem::Get()->GetMobileInActiveScene(bullet->m_shooterMID);
    PhysicsSystem* physics = PhysicsSystem::Get();
    const bool leaveShooterOut = shooter && shooter->Body().GetActor();
    if (leaveShooterOut)
        physics->SetMobileGroupsMask(shooter, false);
    Ogre::Vector3 point;
    Mobile* hitMobile = nullptr;
    physics::Actor* actor = nullptr;
    const bool hit = DetectSystem::Get()->RayCast(start, d, length, kHitRayGroups, false, point, hitMobile, &actor,
                                                  bullet->m_physicsObject);
    // Restored straight after the ray and ahead of all the returns below; otherwise the shooter
    // would stay out of later queries.
    if (leaveShooterOut)
        physics->SetMobileGroupsMask(shooter, true);
    if (!hit || OptionSystem::Get()->m_noBulletCollision || !actor)
        return false;
    // From here the record attached to the actor decides, and the first field that is set wins.
    // Actors without a record and triggers do not stop a shot.
    const ActorUserData* data = PhysicsSystem::GetActorUserData(actor);
    if (!data || data->m_pTrigger)
        return false;
    if (data->m_pBullet == bullet)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // Two shots met: the handler deals with both, so neither may be used after it.
    if (data->m_pBullet)
    {
        OnBulletHitBullet(bullet, data->m_pBullet, point);
        return true;
    }
    if (data->m_pDebris)
    {
        OnBulletHitEntity(bullet, data->m_pDebris->GetEntity(), point);
        return true;
    }
    if (data->m_pEntity)
    {
        OnBulletHitEntity(bullet, data->m_pEntity, point);
        return true;
    }
    if (data->m_pLandscape)
    {
        OnBulletHitLandscape(bullet, data->m_pLandscape, point);
        return true;
    }
    if (Mobile* mobile = data->m_pMobile)
    {
        // Neither the shooter nor the second object to be passed through stops the shot, for
        // example the ship a turret stands on.
        if (mobile->GetMID() == bullet->m_shooterMID || mobile->GetMID() == bullet->m_ignoredMID)
            return false;
        // A turret's shots pass the devices of its own side.
        if (mobile->IsMobileType(MobileType_Device) && shooter && shooter->IsMobileType(MobileType_SpaceTurret) &&
            shooter->GetFaction() == mobile->GetFaction())
            return false;
        OnBulletHitMobile(bullet, mobile, point);
        return true;
    }
    // An extra body that stands in for an object: a hit on it is treated as a hit on its owner.
    if (Mobile* owner = data->m_pExtendedBulletPhysicsOwner)
    {
        if (owner->GetMID() == bullet->m_shooterMID)
            return false;
        OnBulletHitMobile(bullet, owner, point);
        return true;
    }
    if (data->m_bPagedGeometry)
    {
        OnBulletHitPagedGeometry(bullet, point);
        return true;
    }
    if (data->m_midShieldUser != 0)
    {
        // Sent back, the shot flies on; otherwise the shield stops it.
        if (OnBulletHitShield(data->m_midShieldUser, bullet, point))
            return false;
        if (!bullet->m_dead)
            EndBullet(bullet);
        return true;
    }
    // An actor of none of the kinds above still stops the shot, but without spark or damage.
    EndBullet(bullet);
    return true;
}

// The counterpart of the walk for shots that have an actor; Update does not call it. It brings the
// visible objects to the actor's place and tests the stretch flown.
void BulletSystem::UpdatePhysicsBullets()
{
    Scene* scene = CurrentScene();
    if (!scene || !scene->GetPhysicsScene())
        return;
    // A hit here ends shots at once (one or two of them), so the walk goes
    // by firing number and looks each shot up again.
    std::vector<uint32_t> serials;
    for (const auto& entry : m_bullets)
        if (entry.second->m_physicsObject)
            serials.push_back(entry.first);
    for (uint32_t serial : serials)
    {
        Bullet* bullet = FindLive(serial);
        if (!bullet || bullet->m_dead || !bullet->m_physicsObject)
            continue;
        const Ogre::Vector3 position = PhysicsSystem::GetActorPosition(bullet->m_physicsObject);
        bullet->SetPosition(position);
        // m_updating is not set here, so a hit frees the shot at once; it must not be touched
        // after this call. The test is not forced and keeps to the usual interval.
        TestBulletCollision(bullet, scene, position, false);
    }
}

// The one way for a hit to finish a shot. During the walk the mark is enough and the walk removes
// the shot; at other times the shot is freed here, so callers should make this their last use of
// it.
void BulletSystem::EndBullet(Bullet* bullet)
{
    if (!bullet)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    bullet->m_dead = true;
    // Outside the walk a live shot goes at once; a shot that is not (or no
    // longer) one of ours is only marked.
    if (!m_updating && FindLive(bullet->m_serial) == bullet)
        DestroyBullet(bullet, true);
}

// Shows the explosion and deals its damage but leaves the shot alive, because the callers still
// need it and end it themselves. Shots that are not explosive pass through without effect.
void BulletSystem::ExplodeBullet(Bullet* bullet, const Ogre::Vector3& point)
{
    if (!bullet->IsExplosive())
        return;
    ExplosionSystem::Get()->CreateBombExplosion(*bullet, point);
    DamageSystem::Get()->ApplyBlastDamage(bullet, point);
}

// Both shots explode while both still exist, since the blast is worked out from the shot itself.
// Only then are they ended.
void BulletSystem::OnBulletHitBullet(Bullet* bullet, Bullet* other, const Ogre::Vector3& point)
{
    if (!bullet || !other)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    ExplodeBullet(other, point);
    ExplodeBullet(bullet, point);
    // Outside the walk the first end frees the other shot: end it by its
    // number only while it is still alive.
    const uint32_t serial = bullet->m_serial;
    EndBullet(other);
    if (Bullet* still = m_updating ? bullet : FindLive(serial))
        EndBullet(still);
}

// Checks that there is an entity and then treats the hit like one on any lifeless surface.
void BulletSystem::OnBulletHitEntity(Bullet* bullet, Ogre::Entity* entity, const Ogre::Vector3& point)
{
    if (!entity)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    OnBulletHitPagedGeometry(bullet, point);
}

void BulletSystem::OnBulletHitLandscape(Bullet* bullet, Landscape* landscape, const Ogre::Vector3& point)
{
    if (!landscape)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    OnBulletHitPagedGeometry(bullet, point);
}

// The common end for hits on things that take no damage here: an explosive shot shows its
// explosion, any other a spark. The check for dead keeps a shot that was already ended from doing
// so twice.
void BulletSystem::OnBulletHitPagedGeometry(Bullet* bullet, const Ogre::Vector3& point)
{
    if (!bullet)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (bullet->m_dead)
        return;
    if (bullet->IsExplosive())
        ExplodeBullet(bullet, point);
    else
        CreateImpact(bullet, point);
    EndBullet(bullet);
}

// Works out the damage, hands it on, shows the effects, counts the hit for the missions and ends
// the shot. Hits on the shot's own shooter are ignored here too, whatever way the call came.
void BulletSystem::OnBulletHitMobile(Bullet* bullet, Mobile* mobile, const Ogre::Vector3& point)
{
    if (!bullet || !mobile)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (bullet->m_dead)
        return;
    if (!mobile->GetScene() || !bullet->m_weapon)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (mobile->GetMID() == bullet->m_shooterMID)
        return;
    const WeaponStats& weapon = *bullet->m_weapon;
    float damage = weapon.m_damage * bullet->m_damageMultiplier;
    // At most one of these factors applies, the first that fits. A damage of 40 with a multiplier
    // of 1.25 makes 50, and an explosive shot on a battleship then makes 75.
    if (mobile->IsMobileType(MobileType_Building) || mobile->IsMobileType(MobileType_Turret))
        damage *= weapon.m_buildingDamageMultiplier;
    else if (mobile->IsMobileType(MobileType_Flier))
        damage *= weapon.m_flierDamageMultiplier;
    else if (weapon.IsExplosive() && mobile->IsMobileType(MobileType_Ship) && mobile->AsShip()->IsBattleship())
        damage *= 1.5f;
    else if (mobile->IsMobileType(MobileType_Person) && mobile->AsPerson()->GetCombatData() &&
             mobile->AsPerson()->GetCombatData()->IsMech())
        damage *= weapon.m_mechDamageMultiplier;
    if (const Ship* player = PlayerControl::Get()->GetControlledShip())
        if (player->IsJumpEngaged())
            damage *= 0.25f;
    // A shot a shield sent back hits as the shield gun's.
    const WeaponStats* credited = &weapon;
    // Only the weapon named in the report changes. Damage and damage type still come from the
    // weapon that fired the shot.
    if (bullet->m_reflected)
        if (const Mobile* sender = mobile->GetScene()->GetMobile(bullet->m_shooterMID);
            sender && sender->IsMobileType(MobileType_Person))
            if (const WeaponStats* shield = CombatSystem::Get()->GetEquippedShieldGunStats(sender->AsPerson()))
                credited = shield;
    // The attacker is the builder if there is one, while kind and faction remain those of the
    // shooter.
    DamageSystem::Get()->ApplyDamage(mobile, damage, weapon.m_damageType, bullet->GetAttackerMID(),
                                     bullet->m_shooterKind, bullet->m_shooterFaction, true, point,
                                     weapon.m_colourDamageShader, credited);
    // The blast comes on top of the direct hit, so an explosive shot can hurt its target twice.
    ExplodeBullet(bullet, point);
    if (mobile->IsMobileType(MobileType_Asteroid) || mobile->IsMobileType(MobileType_Wormhole))
        CreateImpact(bullet, point);
    if (HealthData* health = mobile->GetHealthData())
        health->AddHitPoint(point);
    // Called for shots of any shooter, with its number passed along. A hit within the same faction
    // counts as friendly fire and not as a hit.
    MissionSystem* missions = MissionSystem::Get();
    if (bullet->m_shooterFaction == mobile->GetFaction())
        missions->CountPlayerFriendlyFire(bullet->m_shooterMID);
    else
        missions->CountPlayerShotHit(bullet->m_shooterMID);
    // Comes last because it may free the shot, which all the steps above still read.
    EndBullet(bullet);
}

// True tells TestBulletCollision that the shot was sent back and flies on; on false the caller
// ends it.
bool BulletSystem::OnBulletHitShield(MID shieldUser, Bullet* bullet, const Ogre::Vector3& point)
{
    if (!bullet || shieldUser == 0)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // A shot already sent back by this shield ends on it.
    if (bullet->m_dead || (bullet->m_reflected && bullet->m_shooterMID == shieldUser))
        return false;
    Scene* scene = CurrentScene();
    Mobile* mobile = scene ? scene->GetMobile(shieldUser) : nullptr;
    if (!mobile || !mobile->IsMobileType(MobileType_Person))
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    Person* person = static_cast<Person*>(mobile);
    CombatData& combat = *person->GetCombatData();
    const float now = TimeSystem::Get()->GetGameTime();
    // The shield reacts to each shot it turns back, but its sound is held to one per interval, so
    // that rapid fire does not pile up sounds.
    combat.SetShieldImpactTime(now);
    combat.PlayDeflect();
    if (now > combat.GetLastDeflectSound() + kDeflectSoundInterval)
    {
        combat.SetLastDeflectSound(now);
        SoundSystem::Get()->PlaySound3DAt(kDeflectSound, point, 4.0f, 0.7f, 0.8f, false, 0.0f, 0.0f);
    }
    CombatSystem::Get()->ReflectBullet(bullet, person, point);
    return true;
}

// One system serves all impacts of a scene, made at the first one. It sits at the origin without
// rotation, so particles can be placed in world coordinates. A second call while it exists
// asserts.
void BulletSystem::CreateImpactParticleSystem(Scene* scene)
{
    if (m_impactParticles)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Ogre::SceneNode* node =
        scene->Graph().CreateSceneNode("BulletImpact", Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    m_impactParticles =
        scene->Graph().CreateOgreParticleSystem(node, "BulletImpact", scene->GetBulletImpactParticles());
    if (!m_impactParticles)
        return;
    // Both numbers lie below the shots' own queue, so sparks are drawn before the shots.
    m_impactParticles->setRenderQueueGroup(IsStellar(scene) ? 90 : 60);
    // The scene's first hit shows its spark too.
    particles::PrimeParticlePool(m_impactParticles);
}

// Shows a spark and plays the impact sound. It does nothing in scenes without impact particles,
// and it neither ends the shot nor deals damage.
void BulletSystem::CreateImpact(const Bullet* bullet, const Ogre::Vector3& point)
{
    if (!bullet)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Scene* scene = CurrentScene();
    if (!scene || !scene->HasBulletImpactParticles() || !scene->GetSceneManager())
        return;
    const bool stellar = IsStellar(scene);
    if (!m_impactParticles)
        CreateImpactParticleSystem(scene);
    if (!m_impactParticles)
        return;
    // A system with no particle free shows no impact and plays no sound.
    Ogre::Particle* particle = m_impactParticles->createParticle();
    if (!particle)
        return;
    {
        // The particle is taken by hand and not sent out by an emitter, so its life, place, turn
        // and size are all set here. Remaining and total life start equal, as for a fresh
        // particle.
        particle->mTimeToLive = 0.5f;
        particle->mTotalTimeToLive = 0.5f;
        // Set back against the flight so that the spark does not sink into the surface: a shot
        // flying along x that hits at 100 in space shows it at 95.
        particle->mPosition = point - bullet->m_velocity.normalisedCopy() * (stellar ? 5.0f : 0.3f);
        const Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(
            m_impactParticles->getMaterialName(), m_impactParticles->getResourceGroupName());
        Ogre::Technique* technique = material ? material->getBestTechnique() : nullptr;
        // With this blend factor the colour is not scaled by its alpha, so the colour itself
        // decides how much the particle adds to the picture. Such a particle starts black.
        if (technique && technique->getNumPasses() > 0 &&
            technique->getPass(0)->getSourceBlendFactor() == Ogre::SBF_ONE)
            particle->mColour = Ogre::ColourValue(0, 0, 0, 1);
        particle->mRotation = Ogre::Radian(MathUtil::Random01() * Ogre::Math::PI);
        particle->setDimensions(m_impactParticles->getDefaultWidth(), m_impactParticles->getDefaultHeight());
    }
    const WeaponStats& weapon = *bullet->m_weapon;
    // Impact sounds use the same scale as firing sounds: a tenth of the full-volume distance, at
    // most 0.5.
    if (!weapon.m_soundImpact.empty() && IsAudible(point, weapon.m_soundDistImpactFullVol))
        SoundSystem::Get()->PlaySound3DAt(weapon.m_soundImpact, point, weapon.m_soundDistImpactFullVol,
                                          Ogre::Math::Clamp(weapon.m_soundDistImpactFullVol / 10.0f, 0.0f, 0.5f),
                                          weapon.m_soundImpactVol, false, -1.0f, -1.0f);
}

// --- Looks ----------------------------------------------------------------

Ogre::BillboardSet* BulletSystem::GetSet(const std::string& name, const std::string& material, int renderQueue)
{
    // Makes a new set under its own node at the origin, so billboard positions are world
    // positions. It does not look for an existing one: callers must keep the result and not ask
    // for the same name twice in a scene.
    Scene* scene = CurrentScene();
    if (!scene)
        return nullptr;
    Ogre::SceneNode* node = scene->Graph().CreateSceneNode(name, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    Ogre::BillboardSet* set = node ? scene->Graph().CreateBillboardSet(name, 100, material) : nullptr;
    if (!set)
    {
        GAME_ASSERT_FAIL();
        // The node is removed again, so that a later try can use the name.
        if (node)
            scene->Graph().DestroySceneNodeByName(name);
        return nullptr;
    }
    node->attachObject(set);
    // The 100 above is only the first size; the set grows when more shots are in the air.
    set->setAutoextend(true);
    set->setSortingEnabled(false);
    set->setCullIndividually(true);
    // Shots fly anywhere, so the set as a whole is never culled and its bounds need no updates.
    // Billboards out of view are sorted out one by one instead.
    set->setBounds(Ogre::AxisAlignedBox(Ogre::AxisAlignedBox::EXTENT_INFINITE), Ogre::Math::POS_INFINITY);
    set->setCastShadows(false);
    set->setRenderQueueGroup(static_cast<Ogre::uint8>(renderQueue));
    // This is a setting of the whole queue group, so it holds for everything else drawn in it too.
    scene->GetSceneManager()
        ->getRenderQueue()
        ->getQueueGroup(static_cast<Ogre::uint8>(renderQueue))
        ->setShadowsEnabled(false);
    return set;
}

// All shots of one description share a set for heads and another for trails, made when first
// needed. DestroyShotObjects and GrowTrail build the same ": Head" and ": Trail" names, so all
// three places must agree.
Ogre::BillboardSet* BulletSystem::GetBulletSet(const BulletDesc& desc, bool head)
{
    const std::string name = desc.m_name + (head ? ": Head" : ": Trail");
    const auto found = m_billboardSets.find(name);
    if (found != m_billboardSets.end())
        return found->second;
    Ogre::BillboardSet* set = GetSet(name, head ? desc.m_headMaterial : desc.m_trailMaterial, kBulletRenderQueue);
    if (!set)
        return nullptr;
    if (head)
    {
        set->setDefaultDimensions(desc.m_headWidth, desc.m_headLength);
        set->setBillboardType(Ogre::BBT_POINT);
    }
    else
    {
        set->setDefaultDimensions(desc.m_trailWidth, desc.m_trailLength);
        // Each trail lies along its own direction and hangs from the middle of its top edge. It
        // thus stretches backwards from the shot, and growing it moves only the far end.
        set->setBillboardType(Ogre::BBT_ORIENTED_SELF);
        set->setBillboardOrigin(Ogre::BBO_TOP_CENTER);
        set->setUseAccurateFacing(true);
    }
    m_billboardSets[name] = set;
    return set;
}

// An empty material simply means that this part does not exist and gives null without an
// assertion. The set owns the billboard.
Ogre::Billboard* BulletSystem::CreateBillboard(const BulletDesc& desc, bool head, const Ogre::Vector3& position,
                                               const Ogre::Vector3& direction)
{
    if ((head ? desc.m_headMaterial : desc.m_trailMaterial).empty() || !CurrentScene())
        return nullptr;
    Ogre::BillboardSet* set = GetBulletSet(desc, head);
    Ogre::Billboard* billboard = set ? set->createBillboard(Ogre::Vector3::ZERO, Ogre::ColourValue::White) : nullptr;
    if (!billboard)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    // A trail that has to grow gets a size of its own. GrowTrail takes that as the sign that it is
    // not finished; the others use the set's size from the start.
    if (!head && desc.m_trailLength > desc.m_trailInitialLength)
        billboard->setDimensions(desc.m_trailWidth, desc.m_trailInitialLength);
    billboard->setColour(desc.m_colour);
    billboard->setPosition(position);
    billboard->mDirection = direction;
    return billboard;
}

// Head and trail stand on their own, while ribbon, mesh, particles and sound need the node.
// Without a node the rest is skipped, which is the normal case for plain shots.
void BulletSystem::CreateShotObjects(Bullet& bullet, const BulletDesc& desc, const Ogre::Vector3& position,
                                     const Ogre::Vector3& direction, const Mobile* shooter, bool alwaysNode)
{
    bullet.m_head = CreateHeadBillboard(desc, position, direction);
    bullet.m_trail = CreateTrailBillboard(desc, position, direction);
    bullet.m_node = CreateBulletNode(desc, bullet.m_serial, position, alwaysNode);
    if (!bullet.m_node)
        return;
    bullet.m_ribbonTrail = CreateRibbonTrail(desc, bullet.m_serial, bullet.m_node);
    bullet.m_entity = CreateBulletEntity(desc, bullet.m_serial, bullet.m_node);
    bullet.m_particles = CreateBulletParticles(desc, bullet.m_serial, bullet.m_node);
    const bool watched = !desc.m_sound.empty() && CameraSystem::Get()->IsWatching(shooter);
    bullet.m_flightSound = PlayBulletSound(desc, bullet.m_node, watched);
}

Ogre::Billboard* BulletSystem::CreateHeadBillboard(const BulletDesc& desc, const Ogre::Vector3& position,
                                                   const Ogre::Vector3& direction)
{
    return CreateBillboard(desc, true, position, direction);
}

Ogre::Billboard* BulletSystem::CreateTrailBillboard(const BulletDesc& desc, const Ogre::Vector3& position,
                                                    const Ogre::Vector3& direction)
{
    return CreateBillboard(desc, false, position, direction);
}

// The node is named after the serial and made when the description needs one or when the caller
// forces it, as for bombs.
Ogre::SceneNode* BulletSystem::CreateBulletNode(const BulletDesc& desc, uint32_t serial, const Ogre::Vector3& position,
                                                bool force)
{
    Scene* scene = CurrentScene();
    if ((!force && !desc.NeedsNode()) || !scene)
        return nullptr;
    Ogre::SceneNode* node = scene->Graph().CreateSceneNode("Bullet " + std::to_string(serial), Ogre::Vector3::ZERO,
                                                           Ogre::Quaternion::IDENTITY);
    if (!node)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    node->setPosition(position);
    return node;
}

Ogre::RibbonTrail* BulletSystem::CreateRibbonTrail(const BulletDesc& desc, uint32_t serial, Ogre::SceneNode* node)
{
    Scene* scene = CurrentScene();
    if (desc.m_ribbonTrailMaterial.empty() || !scene)
        return nullptr;
    if (!node)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    const std::string name = "Bullet RibbonTrail" + std::to_string(serial);
    Ogre::NameValuePairList params;
    params["numberOfChains"] = "1";
    params["maxElements"] = "20";
    // Ogre reports trouble here, such as a name already in use, by exception. The shot then flies
    // without its ribbon.
    try
    {
        auto* ribbon = static_cast<Ogre::RibbonTrail*>(
            scene->GetSceneManager()->createMovableObject(name, "RibbonTrail", &params));
        ribbon->setMaterialName(desc.m_ribbonTrailMaterial, Ogre::RGN_AUTODETECT);
        ribbon->setTrailLength(static_cast<float>(desc.m_ribbonTrailLength));
        // The 0 is the index of the chain, and numberOfChains is 1 because one node is followed.
        // The two change values are taken off per second, which makes the ribbon fade and narrow.
        ribbon->setInitialColour(0, desc.m_ribbonTrailColourStart);
        ribbon->setColourChange(0, desc.m_ribbonTrailColourDelta);
        ribbon->setInitialWidth(0, desc.m_ribbonTrailWidthStart);
        ribbon->setWidthChange(0, desc.m_ribbonTrailWidthDelta);
        ribbon->addNode(node);
        ribbon->setRenderQueueGroup(kBulletRenderQueue);
        // The ribbon follows the shot's node but builds its strip in world space, so it hangs on a
        // second node at the origin. That node bears the ribbon's name, by which
        // DestroyShotObjects finds it.
        if (Ogre::SceneNode* own =
                scene->Graph().CreateSceneNode(name, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY))
            own->attachObject(ribbon);
        return ribbon;
    }
    catch (const Ogre::Exception& e)
    {
        LogErr("BulletSystem:  no ribbon trail " + name + ": " + e.getDescription());
        GAME_ASSERT_FAIL();
        return nullptr;
    }
}

Ogre::Entity* BulletSystem::CreateBulletEntity(const BulletDesc& desc, uint32_t serial, Ogre::SceneNode* node)
{
    Scene* scene = CurrentScene();
    if (desc.m_mesh.empty() || !scene)
        return nullptr;
    if (!node)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return scene->Graph().CreateEntity(node, "Bullet Entity " + std::to_string(serial), desc.m_mesh);
}

particles::ParticleEffect* BulletSystem::CreateBulletParticles(const BulletDesc& desc, uint32_t serial,
                                                               Ogre::SceneNode* node)
{
    Scene* scene = CurrentScene();
    if (desc.m_particles.empty() || !scene)
        return nullptr;
    if (!node)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    particles::ParticleEffect* effect = scene->Graph().CreateParticleSystem(
        "Bullet Particles " + std::to_string(serial), desc.m_particles, node, true, 0.0f);
    if (effect)
    {
        effect->SetRenderQueueGroup(kBulletRenderQueue);
        if (effect->GetSystem())
            effect->GetSystem()->setCastShadows(false);
    }
    return effect;
}

// Returns the handle that StopBulletSound needs, or 0 when nothing plays. Shots of the shooter the
// camera follows get a higher priority.
int BulletSystem::PlayBulletSound(const BulletDesc& desc, Ogre::SceneNode* node, bool watched)
{
    if (desc.m_sound.empty())
        return 0;
    if (!node)
    {
        GAME_ASSERT_FAIL();
        return 0;
    }
    return SoundSystem::Get()->PlaySound3DOnNode(desc.m_sound, node, desc.m_soundDistFullVolume, watched ? 0.8f : 0.3f,
                                                 desc.m_soundVolume, false, SoundSystem::Group3D, -1.0f, -1.0f);
}

void BulletSystem::StopBulletSound(Bullet& bullet)
{
    if (!bullet.m_flightSound)
        return;
    SoundSystem::Get()->StopSound3D(bullet.m_flightSound, 1.0f);
    // Cleared so that a second call does nothing.
    bullet.m_flightSound = 0;
}

// Removes all that shows the shot, and clears the pointers as it goes. It needs a current scene,
// which DestroyBullet has checked. Things that hang on the node go before the node itself.
void BulletSystem::DestroyShotObjects(Bullet& bullet, const BulletDesc* desc)
{
    Scene* scene = CurrentScene();
    // A billboard belongs to its set and must be removed through it. If the set is no longer
    // known, the pointer is just dropped.
    const auto removeFrom = [this](Ogre::Billboard*& billboard, const std::string& setName) {
        if (!billboard)
            return;
        const auto set = m_billboardSets.find(setName);
        if (set != m_billboardSets.end())
            set->second->removeBillboard(billboard);
        billboard = nullptr;
    };
    removeFrom(bullet.m_head, bullet.m_descName + ": Head");
    removeFrom(bullet.m_trail, bullet.m_descName + ": Trail");
    Ogre::SceneManager* manager = scene->GetSceneManager();
    if (bullet.m_ribbonTrail && manager)
    {
        // Copied first, because the name is needed for the second node after the ribbon is gone.
        const std::string name = bullet.m_ribbonTrail->getName();
        manager->destroyMovableObject(bullet.m_ribbonTrail);
        scene->Graph().DestroySceneNodeByName(name);
        bullet.m_ribbonTrail = nullptr;
    }
    if (bullet.m_entity)
    {
        scene->Graph().DestroyEntity(bullet.m_entity);
        bullet.m_entity = nullptr;
    }
    // Particles left behind die out on the bullet's node, which stays for
    // them.
    const bool detached = bullet.m_particles && desc && desc->m_detachParticlesOnCollision;
    if (detached)
        DetachBulletParticles(bullet);
    else
        DestroyBulletParticles(bullet);
    StopBulletSound(bullet);
    // The node now belongs to the particles left behind, and UpdateDetachedParticles destroys
    // both. Destroying it here would take their place from them.
    if (detached)
        bullet.m_node = nullptr;
    else
        DestroyBulletNode(bullet);
}

void BulletSystem::DetachBulletParticles(Bullet& bullet)
{
    if (!bullet.m_particles)
        return;
    GAME_ASSERT(bullet.m_particles->GetSystem() && bullet.m_particles->GetSystem()->getParentNode());
    // The emitters stop and the particles in flight die out.
    float life = 0.0f;
    // The longest-lived emitter decides how long the effect is kept.
    for (size_t i = 0; i < bullet.m_particles->GetNumEmitters(); ++i)
        if (Ogre::ParticleEmitter* emitter = bullet.m_particles->GetEmitter(i))
        {
            emitter->setEnabled(false);
            life = std::max(life, emitter->getMaxTimeToLive());
        }
    // Half as long again leaves a margin for the last particles: a longest life of 2 s keeps the
    // effect for 3 s. An effect without emitters is due at once.
    m_detachedParticles.push_back({GameNow() + life * 1.5f, bullet.m_particles});
    bullet.m_particles = nullptr;
}

// Destroys the effect together with the shot. It insists that the effect hangs directly on the
// shot's node, so it must run while that node still exists.
void BulletSystem::DestroyBulletParticles(Bullet& bullet)
{
    if (!bullet.m_particles)
        return;
    Scene* scene = CurrentScene();
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const Ogre::ParticleSystem* system = bullet.m_particles->GetSystem();
    if (!bullet.m_node || !system || system->getParentNode() != bullet.m_node)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    scene->Graph().DestroyParticleSystem(bullet.m_particles);
    bullet.m_particles = nullptr;
}

void BulletSystem::DestroyBulletNode(Bullet& bullet)
{
    Scene* scene = CurrentScene();
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (bullet.m_node)
    {
        // Sounds tied to the node are stopped while it is still there to identify them.
        SoundSystem::Get()->StopSoundsOnNode(bullet.m_node);
        scene->Graph().DestroySceneNodeByName(bullet.m_node->getName());
    }
    bullet.m_node = nullptr;
}

// Ends the effects that DetachBulletParticles left behind once their time is up, along with the
// shot's node that still carries them.
void BulletSystem::UpdateDetachedParticles()
{
    Scene* scene = CurrentScene();
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const float now = GameNow();
    for (auto it = m_detachedParticles.begin(); it != m_detachedParticles.end();)
    {
        if (it->timeToDestroy > now)
        {
            ++it;
            continue;
        }
        Ogre::SceneNode* node = it->system->GetSystem() ? it->system->GetSystem()->getParentSceneNode() : nullptr;
        // Copied before the effect is destroyed. The check below asks the scene by name whether
        // the node is still there before removing it.
        const std::string nodeName = node ? node->getName() : std::string();
        scene->Graph().DestroyParticleSystem(it->system);
        if (node)
        {
            SoundSystem::Get()->StopSoundsOnNode(node);
            if (scene->Graph().HasSceneNode(nodeName))
                scene->Graph().DestroySceneNodeByName(nodeName);
        }
        it = m_detachedParticles.erase(it);
    }
}

void BulletSystem::GrowTrail(Bullet* bullet, float dt) const
{
    if (!bullet)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Ogre::Billboard* trail = bullet->m_trail;
    // No size of its own means that the trail is already at full length or never had to grow.
    if (!trail || !trail->hasOwnDimensions())
        return;
    const auto set = m_billboardSets.find(bullet->m_descName + ": Trail");
    if (set == m_billboardSets.end())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const float full = set->second->getDefaultHeight();
    // It grows by two thirds of the distance flown: at a speed of 300 and a step of 0.02 s that is
    // 4 units.
    const float h = trail->getOwnHeight() + bullet->m_velocity.length() * dt / 1.5f;
    if (h < full)
    {
        trail->setDimensions(trail->getOwnWidth(), h);
        return;
    }
    trail->setDimensions(trail->getOwnWidth(), full);
    // Back to the size shared by the set, which is also the sign that growing is over and lets
    // later calls return early.
    trail->resetDimensions();
}

// Reaches the shared head and trail sets only; ribbons, meshes and particles keep their state.
void BulletSystem::SetBulletsVisible(bool visible)
{
    for (auto& entry : m_billboardSets)
        entry.second->setVisible(visible);
}

// --- Sounds ---------------------------------------------------------------

bool BulletSystem::IsAudible(const Ogre::Vector3& position, float fullVolumeDistance) const
{
    // A sound with a large full-volume distance passes at any range; others must be near the
    // camera. Outside space, a value of 5 is heard at 80 units but not at 120, while 12 is heard
    // at 500. In space both limits are 20 times as large.
    float limit = 10.0f;
    float reach = 100.0f;
    if (IsStellar(CurrentScene()))
    {
        limit = 200.0f;
        reach = 2000.0f;
    }
    return fullVolumeDistance > limit ||
           CameraSystem::Get()->GetCameraPosition().squaredDistance(position) <= reach * reach;
}

void BulletSystem::PlayFireSound(const WeaponStats& weapon, const Mobile* shooter, const Ogre::Vector3& position,
                                 bool isStellar, float volumeOverride)
{
    if (!shooter)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (weapon.m_soundFire.empty() || !IsAudible(position, weapon.m_soundDistFireFullVol))
        return;
    const CameraSystem* camera = CameraSystem::Get();
    const bool watched = camera->IsWatching(shooter);
    if (!watched)
    {
        // Distant guns of others: at most one fire sound per 0.15 s.
        const float now = TimeSystem::Get()->GetRealTime();
        // 100 is a squared distance, so near means within 10 units. Near sounds are not held back,
        // but they do restart the 0.15 s for the distant ones. A negative last time means that
        // none has been played yet.
        const bool near = camera->GetCameraPosition().squaredDistance(position) <= 100.0f;
        if (!near && m_lastFireSoundTime >= 0.0f && now - m_lastFireSoundTime < 0.15f)
            return;
        m_lastFireSoundTime = now;
    }
    // A full-volume distance of 4 gives 0.4, or 0.04 in space. The watched shooter overrides both
    // below, so the order matters.
    float priority = Ogre::Math::Clamp(weapon.m_soundDistFireFullVol / 10.0f, 0.0f, 0.5f);
    if (isStellar)
        priority /= 10.0f;
    if (watched)
        priority = 1.0f;
    // Exactly -1 stands for the weapon's own volume; any other value replaces it, even 0.
    const float volume = volumeOverride != -1.0f ? volumeOverride : weapon.m_soundFireVol;
    const std::string sound = weapon.GetRandomFireSound();
    SoundSystem* sounds = SoundSystem::Get();
    // The guns of the ship the camera follows are played flat and a little quieter, so their
    // loudness does not depend on where the muzzle is.
    if (watched && shooter->IsMobileType(MobileType_Ship))
        sounds->PlaySound2D(sound, SoundSystem::Group3D, priority, volume * 0.85f, 0.0f, false);
    else
        sounds->PlaySound3DAt(sound, position, weapon.m_soundDistFireFullVol, priority, volume, false, -1.0f, -1.0f);
}

// Plays the sound of a shot passing the one the camera follows, at most once per shot and not for
// that one's own shots.
void BulletSystem::PlayWhoosh(const Ogre::Vector3& oldPosition, Bullet* bullet, const Ogre::Vector3& newPosition)
{
    if (!bullet)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const MID watched = CameraSystem::Get()->GetWatchedMID();
    if (bullet->m_whooshPlayed || watched == 0 || watched == bullet->m_shooterMID)
        return;
    Scene* scene = CurrentScene();
    const Mobile* listener = scene ? scene->GetMobile(watched) : nullptr;
    if (!listener)
        return;
    const bool stellar = IsStellar(scene);
    const float r = stellar ? 125.0f : 5.0f;
    const Ogre::Vector3 l = listener->GetPosition();
    // It waits for the first step that leads away from the listener and begins within r. With r at
    // 5, a step from 3 to 2 units is still an approach, while one from 2 to 2.4 plays the sound.
    if (l.squaredDistance(oldPosition) > l.squaredDistance(newPosition) || l.squaredDistance(oldPosition) > r * r)
        return;
    const float now = TimeSystem::Get()->GetRealTime();
    // At most about three such sounds per second of real time. A shot turned away here is not
    // marked, so it may still be heard in a later step while it is in reach.
    if (m_lastWhooshTime >= 0.0f && now - m_lastWhooshTime < 0.33f)
        return;
    m_lastWhooshTime = now;
    static const char* const kSpace[] = {
        "weapon/woosh/DopplerSciFi 8006_10_2.ogg", "weapon/woosh/DopplerSciFi 8006_10_2_pitchup.ogg",
        "weapon/woosh/DopplerSciFi 8006_10_3.ogg", "weapon/woosh/DopplerSciFi 8006_10_3_pitchup.ogg"};
    if (stellar)
        SoundSystem::Get()->PlaySound3DAt(kSpace[MathUtil::RandomInt(1, 4) - 1], oldPosition, r * 0.5f, 0.3f, 0.3f,
                                          false, -1.0f, -1.0f);
    else
        SoundSystem::Get()->PlaySound3DAt(MathUtil::RandomBool() ? "weapon/woosh/Zip 8004_94_1.ogg"
                                                                 : "weapon/woosh/Zip 8004_94_2.ogg",
                                          oldPosition, r * 0.5f, 0.3f, 0.6f, false, -1.0f, -1.0f);
    bullet->m_whooshPlayed = true;
}

// --- Muzzle flashes -------------------------------------------------------

void BulletSystem::CreateMuzzleFlash(const std::string& material, const Ogre::Vector3& offset, const Mobile* mobile,
                                     const Ogre::ColourValue& colour, float size)
{
    Scene* scene = CurrentScene();
    if (!scene || !scene->GetSceneManager() || !scene->GetPhysicsScene())
        return;
    // The lookup creates an empty entry that the reference fills in. If no set can be made, the
    // entry is erased again so that no null set stays in the table.
    Ogre::BillboardSet*& set = m_muzzleFlashSets[material];
    if (!set)
    {
        set = GetSet("Muzzle Flashes: " + material, material, kMuzzleFlashRenderQueue);
        if (!set)
        {
            m_muzzleFlashSets.erase(material);
            return;
        }
        set->setBillboardType(Ogre::BBT_POINT);
    }
    const Ogre::Vector3 position = mobile ? mobile->GetPosition() + mobile->GetOrientation() * offset : offset;
    Ogre::Billboard* billboard = set->createBillboard(position, colour);
    if (!billboard)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    billboard->setDimensions(size, size);
    // The object is remembered by number and not by pointer, since it may vanish before its flash
    // does.
    m_muzzleFlashes.push_back({billboard, set, GameNow() + kMuzzleFlashLife, mobile ? mobile->GetMID() : 0, offset});
}

void BulletSystem::UpdateMuzzleFlashes(float dt)
{
    Scene* scene = CurrentScene();
    const float now = GameNow();
    for (auto it = m_muzzleFlashes.begin(); it != m_muzzleFlashes.end();)
    {
        if (!it->billboard || !it->set)
        {
            GAME_ASSERT_FAIL();
            it = m_muzzleFlashes.erase(it);
            continue;
        }
        if (it->timeToRemove <= now)
        {
            it->set->removeBillboard(it->billboard);
            it = m_muzzleFlashes.erase(it);
            continue;
        }
        // The flash moves with its gun. If the object is gone, it stays at its last place until
        // its time is up.
        if (const Mobile* mobile = it->mobile && scene ? scene->GetMobile(it->mobile) : nullptr)
            it->billboard->setPosition(mobile->GetPosition() + mobile->GetOrientation() * it->offset);
        Ogre::ColourValue colour = it->billboard->getColour();
        // Each channel loses 4 per second and stops at 0, so a colour of 1, 0.5, 0 is 0.5, 0, 0
        // after 0.125 s. Alpha is left as it is.
        colour.r = std::max(0.0f, colour.r - 4.0f * dt);
        colour.g = std::max(0.0f, colour.g - 4.0f * dt);
        colour.b = std::max(0.0f, colour.b - 4.0f * dt);
        it->billboard->setColour(colour);
        ++it;
    }
}
