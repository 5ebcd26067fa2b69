/*
 * Runs a stationary gun from its owner's per-frame update: it stands for a fixed time, picks a
 * hostile every two seconds, turns two skeleton bones toward it and shoots. Update drives this in
 * order, from finding the bones through expiry and search to either Aim and Fire or Idle.
 * SearchTarget hands on its choice as a mobile id, which is looked up again each frame. Aim, Idle,
 * the recoil in Fire and the jolt in OnDamage all go through SetYaw and SetPitch, which keep the
 * stored angles and the bones in step. Player rank scales both health and bullet damage.
 */
#include "objects/ConstructedTurretCustomScript.h"

#include <OgreBone.h>
#include <OgreEntity.h>
#include <OgreMath.h>
#include <OgreSkeletonInstance.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "ai/ActivitySystem.h"
#include "ai/TacticData.h"
#include "ai/TacticType.h"
#include "combat/Bullet.h"
#include "combat/BulletSystem.h"
#include "combat/CombatSystem.h"
#include "combat/DetectSystem.h"
#include "combat/HealthData.h"
#include "combat/WeaponStats.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "objects/Mobile.h"
#include "objects/Person.h"
#include "core/TimeSystem.h"
#include "items/Gun.h"
#include "items/ItemFactory.h"
#include "missions/RankSystem.h"
#include "objects/TurretTargeting.h"
#include "physics/PhysicsSystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

namespace
{
constexpr float kSearchInterval = 2.0f;
constexpr float kAimTolerance = 5.0f;
constexpr float kYawSpeed = 90.0f;
constexpr float kPitchSpeed = 20.0f;
constexpr float kIdlePitch = 5.0f;
constexpr float kIdleYawSpeed = 45.0f;
constexpr float kRecoil = 5.0f;
constexpr float kDismantleEffectSeconds = 5.0f;

// Into [0, 360).
float Wrap360(float degrees)
{
    // fmod keeps the sign of its input, hence the second step: 725 gives 5, while -30 stays -30
    // and becomes 330.
    degrees = std::fmod(degrees, 360.0f);
    return degrees < 0.0f ? degrees + 360.0f : degrees;
}

// Into (-180, 180].
float WrapDifference(float degrees)
{
    // Gives the short way round: from 350 to 10 the raw difference is -340, which becomes 20.
    // Exactly -180 becomes 180.
    while (degrees > 180.0f)
        degrees -= 360.0f;
    while (degrees <= -180.0f)
        degrees += 360.0f;
    return degrees;
}

// Moves from toward to by at most step.
float Approach(float from, float difference, float step)
{
    // The difference must already be wrapped, and step must not be negative or the bounds of clamp
    // would cross. From 350, difference 20 and step 9 give 359.
    return from + std::clamp(difference, -step, step);
}

// A person summoning creatures, or watching the fight it summoned, is left
// alone.
bool IsSummoning(const Mobile* mobile)
{
    const Person* person = mobile && mobile->IsMobileType(MobileType_Person) ? mobile->AsPerson() : nullptr;
    const TacticData* tactic = person ? person->GetTacticData() : nullptr;
    return tactic && (tactic->GetCurrentTactic() == TacticType_Summon ||
                      tactic->GetCurrentTactic() == TacticType_WatchSummonFight);
}

// While it lives, the owner's own shapes stay out of the rays it casts.
class OwnShapesAside
{
public:
    explicit OwnShapesAside(Mobile* owner) : m_owner(owner)
    {
        PhysicsSystem::Get()->SetMobileGroupsMask(m_owner, false);
    }
    // Switches the mask on whatever it was before, so two of these for one owner must not nest:
    // the end of the inner one would expose the shapes to the outer one's rays.
    ~OwnShapesAside() { PhysicsSystem::Get()->SetMobileGroupsMask(m_owner, true); }
    OwnShapesAside(const OwnShapesAside&) = delete;
    OwnShapesAside& operator=(const OwnShapesAside&) = delete;

private:
    Mobile* m_owner;
};
}

void ConstructedTurretCustomScript::PostAddToScene(Scene* scene)
{
    HealthData* health = m_owner->GetHealthData();
    if (!health)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Starts from the base health, not the current maximum, so running again on a later scene
    // entry does not stack the bonus. The fraction is cut off: base 50 at rank 1 gives 57.5, hence
    // 57.
    const int maximum = static_cast<int>(health->m_baseHealth *
                                         (1.0f + 0.15f * static_cast<float>(RankSystem::Get()->GetPlayerRank())));
    if (maximum <= 0)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    health->SetMaxHealth(static_cast<float>(maximum));
}

void ConstructedTurretCustomScript::OnSceneCleared()
{
    // FindBones takes non-null pointers as valid, so these must go with the scene; the next Update
    // looks the bones up again.
    m_horizontalBone = nullptr;
    m_verticalBone = nullptr;
}

bool ConstructedTurretCustomScript::FindBones()
{
    if (m_horizontalBone && m_verticalBone)
        return true;
    Ogre::Entity* entity = m_owner->GetEntity();
    Ogre::SkeletonInstance* skeleton = entity ? entity->getSkeleton() : nullptr;
    if (!skeleton)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    if (!skeleton->hasBone("Horizontal_Rot") || !skeleton->hasBone("Vertical_Rot"))
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    m_horizontalBone = skeleton->getBone("Horizontal_Rot");
    m_verticalBone = skeleton->getBone("Vertical_Rot");
    // Manual control keeps animation from resetting the bones. The orientations are recorded here
    // because SetYaw and SetPitch start from them each time.
    m_horizontalBone->setManuallyControlled(true);
    m_verticalBone->setManuallyControlled(true);
    m_horizontalInitial = m_horizontalBone->getOrientation();
    m_verticalInitial = m_verticalBone->getOrientation();
    return true;
}

void ConstructedTurretCustomScript::Update(float dt)
{
    if (!FindBones())
        return;
    const HealthData* health = m_owner->GetHealthData();
    // Dismantle only queues the deletion, so an update may still arrive; the flag keeps it from
    // starting a second effect.
    if (m_dismantled || m_owner->IsDestroyed() || (health && health->IsDead()))
        return;
    const float now = GameNow();
    // Comes before the AI check, so a turret also expires while AI is disabled. One that entered
    // at 100 goes on the first update after 280.
    if (now - m_owner->GetTimeEnteredScene() > kLifeSeconds)
    {
        Dismantle();
        return;
    }
    if (ActivitySystem::Get()->IsAIDisabled())
        return;
    const WeaponStats* weapon = GetWeapon();
    if (!weapon)
        return;
    // The initial -1 makes the first search happen at once; after a search at 10 the next comes at
    // 12 or later.
    if (m_timeLastSearch < 0.0f || now - m_timeLastSearch >= kSearchInterval)
    {
        m_timeLastSearch = now;
        SearchTarget(*weapon);
    }
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    Mobile* target = (m_target != 0 && scene) ? scene->GetMobile(m_target) : nullptr;
    if (!target)
    {
        Idle(dt);
        return;
    }
    if (Aim(target, dt))
        Fire(target, *weapon);
}

void ConstructedTurretCustomScript::Dismantle()
{
    Scene* scene = m_owner->GetScene();
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_dismantled = true;
    const std::string name = "Deconstruct MID:" + std::to_string(m_owner->GetMID());
    Ogre::SceneNode* node = scene->Graph().CreateSceneNode(name, m_owner->GetPosition(), m_owner->GetOrientation());
    if (node)
        scene->Graph().CreateParticleSystem(name, "pu_ConstructZidTurret", node, true, kDismantleEffectSeconds);
    scene->QueueDelete(m_owner, 0.0f);
}

const WeaponStats* ConstructedTurretCustomScript::GetWeapon() const
{
    const Gun* gun = ItemFactory::Get()->FindGun(kGunName);
    if (!gun)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return &gun->GetWeaponStats();
}

void ConstructedTurretCustomScript::SearchTarget(const WeaponStats& weapon)
{
    Scene* scene = m_owner->GetScene();
    if (!scene || scene != SceneSystem::Get()->GetCurrentScene())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const Ogre::Vector3 position = m_owner->GetPosition();
    Mobile* nearest = nullptr;
    Mobile* second = nullptr;
    float nearestSquared = std::numeric_limits<float>::max();
    float secondSquared = nearestSquared;
    CombatSystem* combat = CombatSystem::Get();
    for (Mobile* candidate : DetectSystem::Get()->QueryNearbyMobiles(position, 0.75f * weapon.GetRange()))
    {
        if (candidate == m_owner || candidate->IsMobileType(MobileType_Building) ||
            !combat->IsHostile(m_owner, candidate) || IsSummoning(candidate))
            continue;
        const float squared = candidate->GetPosition().squaredDistance(position);
        // Keeps the two closest in one pass. Distances 30, 10, 20 give nearest 30, then 10 with 30
        // as second, then 20 displaces 30.
        if (squared < nearestSquared)
        {
            second = nearest;
            secondSquared = nearestSquared;
            nearest = candidate;
            nearestSquared = squared;
        }
        else if (squared < secondSquared)
        {
            second = candidate;
            secondSquared = squared;
        }
    }
    // The nearest in the clear, else the second in the clear, else still
    // the nearest.
    m_target = 0;
    if (!nearest)
        return;
    // Covers both tests below, whose rays start at the owner's own position.
    OwnShapesAside aside(m_owner);
    DetectSystem* detect = DetectSystem::Get();
    const int faction = m_owner->GetFaction();
    if (detect->TestLineOfFire(position, nearest, faction, m_owner) == DetectSystem::LineOfFire_TargetHit)
        m_target = nearest->GetMID();
    else if (second && detect->TestLineOfFire(position, second, faction, m_owner) == DetectSystem::LineOfFire_TargetHit)
        m_target = second->GetMID();
    else
        m_target = nearest->GetMID();
}

bool ConstructedTurretCustomScript::Aim(Mobile* target, float dt)
{
    const Ogre::Vector3 d = target->GetPosition() - m_owner->GetPosition();
    const float length = d.length();
    if (length <= 0.0f)
        return false;
    const Ogre::Vector3 forward = m_owner->GetOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
    const Ogre::Vector3 flat(d.x, 0.0f, d.z);
    // Straight overhead any heading will do: keep the one it has.
    m_targetYaw = flat.isZeroLength() ? m_yaw : forward.getRotationTo(flat).getYaw().valueDegrees();
    // Positive is upward: a height of 4 over a distance of 5 gives about 53 degrees. The clamp
    // keeps rounding from leaving the arcsine's range.
    m_targetPitch = Ogre::Math::ASin(std::clamp(d.y / length, -1.0f, 1.0f)).valueDegrees();
    const float yawDifference = WrapDifference(m_targetYaw - m_yaw);
    const float pitchDifference = WrapDifference(m_targetPitch - m_pitch);
    SetYaw(Approach(m_yaw, yawDifference, kYawSpeed * dt));
    SetPitch(Approach(m_pitch, pitchDifference, kPitchSpeed * dt));
    return std::fabs(yawDifference) < kAimTolerance && std::fabs(pitchDifference) < kAimTolerance;
}

void ConstructedTurretCustomScript::Fire(Mobile* target, const WeaponStats& weapon)
{
    const float now = GameNow();
    if (now < m_timeNextShot)
        return;
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!target || !scene || target->GetScene() != scene)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Set before the checks below, so a shot withheld for a friend or a summoner also uses up the
    // wait of 0.3 or 1.5 seconds.
    m_timeNextShot = now + (MathUtil::Rand() % 2 == 1 ? 0.3f : 1.5f);
    // Relative to the owner, since bone positions are derived within the skeleton. The flash takes
    // this form, the bullet the scene position computed next.
    const Ogre::Vector3 muzzleOffset = m_verticalBone->_getDerivedPosition() +
                                       m_verticalBone->_getDerivedOrientation() * Ogre::Vector3(2.0f, 0.0f, 0.0f);
    const Ogre::Vector3 muzzle = m_owner->GetPosition() + m_owner->GetOrientation() * muzzleOffset;
    {
        OwnShapesAside aside(m_owner);
        // Only a friend in the way holds the shot here; any other result lets it go on. The inner
        // block puts the shapes back before the bullet is made.
        if (DetectSystem::Get()->TestLineOfFire(muzzle, target, m_owner->GetFaction(), m_owner) ==
            DetectSystem::LineOfFire_FriendlyInTheWay)
            return;
    }
    // Tested again because the target may have begun summoning since the last search.
    if (IsSummoning(target))
        return;
    // Points from the muzzle to the target, not along the barrel, so the error Aim tolerates does
    // not carry into the shot.
    const Ogre::Vector3 aim = (target->GetPosition() + target->GetAimOffset() - muzzle).normalisedCopy();
    const Ogre::Vector3 direction = DeviateShot(aim, weapon.GetDegreesInaccuracy(), Ogre::Vector3::UNIT_Y);
    BulletSystem* bullets = BulletSystem::Get();
    if (Bullet* bullet = bullets->FireBullet(m_owner, muzzle, direction, target, weapon, 1.0f, false, false))
        bullet->m_damageMultiplier = 1.0f + 0.1f * static_cast<float>(RankSystem::Get()->GetPlayerRank());
    bullets->CreateMuzzleFlash("bullet/muzzle_flash_orange", muzzleOffset, m_owner, Ogre::ColourValue::White, 4.0f);
    SetPitch(m_pitch + kRecoil);
}

void ConstructedTurretCustomScript::Idle(float dt)
{
    SetPitch(Approach(m_pitch, WrapDifference(kIdlePitch - m_pitch), kPitchSpeed * dt));
    SetYaw(m_yaw + kIdleYawSpeed * dt);
}

void ConstructedTurretCustomScript::SetYaw(float degrees)
{
    if (m_horizontalBone && m_verticalBone)
    {
        // Restarts from the recorded orientation because the angle is absolute; turning the
        // current one would add up. Without bones the angle is still stored, and later turns build
        // on it.
        m_horizontalBone->setOrientation(m_horizontalInitial);
        m_horizontalBone->yaw(Ogre::Degree(degrees), Ogre::Node::TS_WORLD);
    }
    m_yaw = Wrap360(degrees);
}

void ConstructedTurretCustomScript::SetPitch(float degrees)
{
    if (m_horizontalBone && m_verticalBone)
    {
        m_verticalBone->setOrientation(m_verticalInitial);
        m_verticalBone->rotate(Ogre::Vector3::NEGATIVE_UNIT_Y, Ogre::Degree(degrees), Ogre::Node::TS_LOCAL);
    }
    m_pitch = Wrap360(degrees);
}

void ConstructedTurretCustomScript::OnDamage(float amount)
{
    // 1.5 degrees per point of damage up to 15: damage 4 jolts by 6, damage 10 or more by 15. Aim
    // or Idle then turns the pitch back at its usual speed.
    const float jolt = amount > 0.0f ? std::min(1.5f * amount, 15.0f) : 0.0f;
    const float pitchSign = MathUtil::RandomBool() ? 1.0f : -1.0f;
    const float yawSign = MathUtil::RandomBool() ? 1.0f : -1.0f;
    SetPitch(m_pitch + pitchSign * jolt);
    SetYaw(m_yaw + yawSign * jolt);
}
