/*
 * Spawns alien fighters from a space portal into two roles of one fleet, which AlienInvasionSystem
 * finds by the portal's MID. Each update first tops up the defenders and then considers a wave of
 * attackers; both go through SpawnFighter, which enters the new ship in the fleet. Ship counts,
 * the wave's target and the last spawn times live in the fleet, while the script holds just its
 * particles and light. When the portal is destroyed, the pilots are told before the invasion is.
 */
#include "objects/AlienSpacePortalCustomScript.h"

#include "ai/PilotData.h"

#include <algorithm>
#include <map>
#include <vector>

#include "ai/ActivityData.h"
#include "ai/FlightSystem.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "objects/Mobile.h"
#include "core/TimeSystem.h"
#include "world/UniverseSystem.h"
#include "fleets/AlienInvasionSystem.h"
#include "items/PossessionData.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "objects/Ship.h"
#include "objects/ShipFactory.h"
#include "platform/particles/ParticleEffect.h"
#include "strategy/StrategySystem.h"
#include "travel/JumpSystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

namespace
{
const char* const kFighter = "AlienFighter";
const char* const kPilot = "alien pilot";
constexpr float kParticleScale = 3.0f;
constexpr float kLightRange = 5000.0f;
}

AlienSpacePortalCustomScript::~AlienSpacePortalCustomScript()
{
    // While a save loads the fleets are the save's: the portal of the world
    // being replaced must not take one of them along.
    if (IsRemovalQuiet())
        return;
    AlienInvasionSystem::Get()->OnPortalScriptDestroyed(m_owner->GetMID());
}

bool AlienSpacePortalCustomScript::AddToScene(Scene* scene)
{
    Ogre::SceneNode* node = m_owner->GetSceneNode();
    // A missing scene or node costs just the glow: the method still returns true.
    if (!scene || !node)
        return true;
    const std::string name = m_owner->GetDebugName();
    m_particles = scene->Graph().CreateParticleSystem(name + " particles", "AlienPortal", node, true, 0.0f);
    if (m_particles)
        m_particles->SetScale(kParticleScale);
    m_light =
        scene->Graph().CreatePointLight(node, name + " light", kLightRange, false, Ogre::ColourValue(1.0f, 0.6f, 0.6f));
    return true;
}

void AlienSpacePortalCustomScript::RemoveFromScene()
{
    if (Scene* scene = m_owner->GetScene())
    {
        scene->Graph().DestroyParticleSystem(m_particles);
        if (m_light)
            scene->Graph().DestroyLight(m_light);
    }
    m_particles = nullptr;
    m_light = nullptr;
}

void AlienSpacePortalCustomScript::OnSceneCleared()
{
    m_particles = nullptr;
    m_light = nullptr;
}

// The kind is tested on every call, so Update launches nothing while the portal is in no scene or
// in one of another kind.
Scene* AlienSpacePortalCustomScript::GetStellar() const
{
    Scene* scene = m_owner->GetScene();
    return scene && scene->GetKind() == Scene::KindStellar ? scene : nullptr;
}

void AlienSpacePortalCustomScript::Update(float dt)
{
    // A portal without a fleet has nothing to launch: it waits every frame
    // (its destruction reports the missing fleet).
    AlienFleet* fleet = AlienInvasionSystem::Get()->GetAlienFleet(m_owner->GetMID(), true);
    if (!fleet || !GetStellar())
        return;
    UpdateDefenders(*fleet);
    UpdateAttackers(*fleet);
}

// Forwards to the same work as Update, so guards and waves go on under inactive updates too.
// UpdateAttackers depends on this, since it sends nothing while the scene is current.
void AlienSpacePortalCustomScript::UpdateInactive(float dt)
{
    Update(dt);
}

void AlienSpacePortalCustomScript::UpdateDefenders(AlienFleet& fleet)
{
    if (fleet.GetNumShips(AlienFleet::Role_Defender) >= kMostDefenders)
        return;
    // The total counts fighters ever made, not those alive, so losses do not bring the short
    // interval back. The first 25 come at least 3 seconds apart, so they take 72 seconds or more
    // from first to last; each replacement after them waits 35.
    const float interval =
        fleet.GetTotalDefendersSpawned() < kMostDefenders ? kDefenderInterval : kDefenderLateInterval;
    const float now = TimeSystem::Get()->GetGameTime();
    if (now - fleet.GetLastSpawnTime(AlienFleet::Role_Defender) < interval)
        return;
    // A failed spawn leaves the count and the time as they were, so the next update tries again.
    if (!SpawnFighter(fleet, AlienFleet::Role_Defender, ActivityData::Activity_IdleShip, 0))
        return;
    fleet.IncrementTotalDefendersSpawned();
    fleet.SetLastSpawnTime(AlienFleet::Role_Defender, now);
}

void AlienSpacePortalCustomScript::UpdateAttackers(AlienFleet& fleet)
{
    // A new wave has to wait until no attacker of the last one is left in the fleet; then its
    // target is cleared as well.
    if (fleet.GetNumShips(AlienFleet::Role_Attacker) > 0)
        return;
    fleet.ClearTarget();
    Scene* scene = GetStellar();
    if (SceneSystem::Get()->IsCurrentScene(scene))
        return;
    const float now = TimeSystem::Get()->GetGameTime();
    // The shorter of the two times counts, so a portal new to the scene waits the full delay as
    // well. With the last wave at 1000, the portal entered at 1300 and the time now 1500, away is
    // 200 and no wave goes out.
    const float away =
        std::min(now - fleet.GetLastSpawnTime(AlienFleet::Role_Attacker), now - m_owner->GetTimeEnteredScene());
    if (away < kWaveDelay)
        return;
    const StrategySystem* strategy = StrategySystem::Get();
    if (!strategy->IsStrategyEnabled() || strategy->IsStrategyPaused())
    {
        // Starting the wait anew keeps a wave from going out the moment strategy play is resumed.
        fleet.SetLastSpawnTime(AlienFleet::Role_Attacker, now);
        return;
    }
    std::vector<Mobile*> stations;
    for (const auto& entry : scene->GetMobiles())
        if (entry.second->IsMobileType(MobileType_Ship) && entry.second->AsShip()->IsStation())
            stations.push_back(entry.second);
    // The spawn time stays unchanged here, so the search for a station is repeated on the next
    // update.
    if (stations.empty())
        return;
    const MID target = stations[MathUtil::RandomInt(0, static_cast<int>(stations.size()) - 1)]->GetMID();
    fleet.SetTarget(target);
    // SpawnFighter adds the ship to the fleet, which moves the count towards 26. The break is
    // needed because a failed spawn adds nothing and the loop would never end.
    while (fleet.GetNumShips(AlienFleet::Role_Attacker) < kWaveSize)
        if (!SpawnFighter(fleet, AlienFleet::Role_Attacker, ActivityData::Activity_AlienFighterInvadeStation, target))
            break;
    // The time is set even if the wave fell short, so a failed creation is not retried before the
    // delay has passed.
    fleet.SetLastSpawnTime(AlienFleet::Role_Attacker, now);
}

Ship* AlienSpacePortalCustomScript::SpawnFighter(AlienFleet& fleet, int role, int activity, MID target)
{
    Ship* ship = ShipFactory::Get()->Instantiate(kFighter);
    // The pilot is not attempted without a ship, so one null test covers both failures; deleting a
    // null ship does nothing.
    Person* pilot = ship ? PersonFactory::Get()->Instantiate(kPilot) : nullptr;
    if (!pilot)
    {
        GAME_ASSERT_FAIL();
        delete ship;
        return nullptr;
    }
    SceneSystem* scenes = SceneSystem::Get();
    scenes->EnterMobile(ship, pilot);
    // The portal is the fighter's home base: its fleet is found by it.
    ship->SetHomeBaseMID(m_owner->GetMID());
    // The link is stored on both sides, the ship's MID with the pilot and the pilot's with the
    // ship.
    pilot->GetPossessionData()->SetShipMID(ship->GetMID());
    ship->SetPilotMID(pilot->GetMID());

    Ogre::Vector3 direction = MathUtil::RandomDirection();
    // Directions below the portal are mirrored upwards: (0.6, -0.8, 0) becomes (0.6, 0.8, 0),
    // which places the fighter at an offset of (300, 400, 0).
    direction.y = std::abs(direction.y);
    scenes->EnterScene(ship, GetStellar(), m_owner->GetPosition() + kSpawnDistance * direction);
    JumpSystem::Get()->CreateJumpFlash(ship, true);

    // The portal's guards react quicker than the pilots sent in a wave.
    if (role == AlienFleet::Role_Defender)
        pilot->GetPilotData()->SetReactionTime(kDefenderReactionTime);
    ActivityData* activityData = pilot->GetActivityData();
    activityData->StartActivity(activity);
    activityData->SetTarget(target);
    fleet.AddShip(ship->GetMID(), role);
    return ship;
}

void AlienSpacePortalCustomScript::OnDestroy()
{
    AlienInvasionSystem* invasion = AlienInvasionSystem::Get();
    AlienFleet* fleet = invasion->GetAlienFleet(m_owner->GetMID(), false);
    if (!fleet)
        return;
    // Both roles are walked while the fleet can still be read; the invasion hears of the loss
    // after that. A ship or pilot that cannot be found is reported and skipped, so the rest still
    // get the news.
    for (int role : {AlienFleet::Role_Defender, AlienFleet::Role_Attacker})
        for (MID mid : fleet->GetShips(role))
        {
            Mobile* ship = UniverseSystem::Get()->GetMobile(mid);
            if (!ship || !ship->IsMobileType(MobileType_Ship))
            {
                GAME_ASSERT_FAIL();
                continue;
            }
            Person* pilot = FlightSystem::Get()->GetPilotOfShip(ship->AsShip(), true);
            if (!pilot)
            {
                GAME_ASSERT_FAIL();
                continue;
            }
            pilot->GetActivityData()->StartActivity(ActivityData::Activity_HomeBaseDestroyed);
        }
    // The destructor makes the same call for the same MID unless the removal is quiet, so the
    // invasion can receive it twice.
    invasion->OnPortalScriptDestroyed(m_owner->GetMID());
}
