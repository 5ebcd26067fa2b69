// What the alien mother ship's star system asks of the world: its ships,
// turrets and fighters, the way down to the home world, the scans it offers.
#include <algorithm>
#include <map>

#include "ai/ActivityData.h"
#include "ai/PilotData.h"
#include "app/GameStoryWorld.h"
#include "combat/CombatSystem.h"
#include "combat/HealthData.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/Numbers.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "core/UIText.h"
#include "items/PossessionData.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "objects/Ship.h"
#include "objects/ShipFactory.h"
#include "objects/SpaceTurret.h"
#include "objects/UsageData.h"
#include "objects/UsageSystem.h"
#include "strategy/Faction.h"
#include "travel/JumpSystem.h"
#include "ui/UIHint.h"
#include "ui/UIScanDetails.h"
#include "ui/UISystem.h"
#include "world/Landscape.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "world/UniverseSystem.h"

namespace
{
// A fighter jumps in this far above the mother ship, scattered this much on
// each axis; its alien pilot fires its first missile 40 to 80 s later and
// reacts within half a second.
const Ogre::Vector3 kGswFighterAbove(0.0f, 2000.0f, 0.0f);
// Drawn separately for each axis, so a fighter can end up about 433 units from the central point
// when all three draws are at their limit.
constexpr float kGswFighterScatter = 250.0f;
// The two limits are in seconds of game time, counted from the launch. A fighter launched at 100
// with a draw of 55 has its first missile set for 155.
constexpr float kGswFirstMissileMin = 40.0f;
constexpr float kGswFirstMissileMax = 80.0f;
constexpr float kGswPilotReaction = 0.5f;
// Turrets lead their target by up to this many seconds either way.
constexpr float kGswVolleyJitter = 0.7f;
// Must agree with the value CombatSystem uses for this setting, as the two are compared directly.
constexpr int kGswEasy = 1;

// Finds a mobile in the active scene. A MID of 0 gives null without a lookup, and so callers have
// to be ready for null even when the mobile exists elsewhere.
Mobile* InCurrentScene(MID mid)
{
    return mid != 0 ? UniverseSystem::Get()->GetMobileInActiveScene(mid) : nullptr;
}
}

bool GameStoryWorld::IsStellar(Scene* scene) const
{
    return scene && scene->GetKind() == Scene::KindStellar;
}

bool GameStoryWorld::IsWormholeTunnel(Scene* scene) const
{
    // IsStellar has to come first: it deals with a null scene and makes sure of the kind before
    // AsStellar is used.
    return IsStellar(scene) && scene->AsStellar()->HasStablePoints();
}

float GameStoryWorld::GetTimeActivated(Scene* scene) const
{
    return scene ? scene->GetTimeActivated() : -1.0f;
}

MID GameStoryWorld::SpawnShip(const std::string& templateName, const std::string& name, Scene* scene,
                              const Ogre::Vector3& position, const Ogre::Quaternion& orientation)
{
    // With no scene the factory isn't called at all, so no ship is made that would have nowhere to
    // go. Both failures then share the error path below.
    Ship* ship = scene ? ShipFactory::Get()->InstantiateNamed(templateName, name) : nullptr;
    if (!ship)
    {
        GAME_ASSERT_FAIL();
        LogSystem::Get()->LogError("No ship \"" + name + "\" from the template \"" + templateName + "\"", 2);
        return 0;
    }
    // The factory only makes the ship; this step gives it a scene and a place, before its MID goes
    // out to the caller.
    SceneSystem::Get()->EnterScene(ship, scene, position, orientation);
    return ship->GetMID();
}

bool GameStoryWorld::IsShipInCurrentScene(MID mid) const
{
    const Mobile* mobile = InCurrentScene(mid);
    // The lookup returns mobiles of whatever type, so the type has to be checked separately.
    return mobile && mobile->IsMobileType(MobileType_Ship);
}

bool GameStoryWorld::IsAliveInCurrentScene(MID mid) const
{
    const Mobile* mobile = InCurrentScene(mid);
    const HealthData* health = mobile ? mobile->GetHealthData() : nullptr;
    // A mobile without health data can't be dead by health, so for it not being destroyed is
    // enough.
    return mobile && !mobile->IsDestroyed() && (!health || !health->IsDead());
}

float GameStoryWorld::GetHealthFraction(MID mid) const
{
    const Mobile* mobile = UniverseSystem::Get()->GetMobile(mid);
    const HealthData* health = mobile ? mobile->GetHealthData() : nullptr;
    // The check on the maximum keeps the division from running with zero.
    return health && health->GetMaxHealth() > 0.0f ? health->GetHealth() / health->GetMaxHealth() : 0.0f;
}

MID GameStoryWorld::GetPlayerShipMID() const
{
    const Ship* ship = UniverseSystem::Get()->GetPlayerShip();
    return ship ? ship->GetMID() : 0;
}

std::vector<MID> GameStoryWorld::GetMountedSpaceTurrets(Scene* scene, MID ship) const
{
    std::vector<MID> turrets;
    if (!scene)
        return turrets;
    // Walks a copy of the map, so the loop doesn't depend on the scene's own map staying
    // unchanged.
    for (const auto& [mid, mobile] : std::map<MID, Mobile*>(scene->GetMobiles()))
    {
        // The type test also guards the AsSpaceTurret call further down; keep it ahead of that.
        if (!mobile || !mobile->IsMobileType(MobileType_SpaceTurret) || mobile->IsDestroyed())
            continue;
        const HealthData* health = mobile->GetHealthData();
        if (health && health->IsDead())
            continue;
        // A turret mounted elsewhere breaks what this method expects of the scene. It is reported
        // by the assertion and skipped, so the result still holds nothing but this ship's turrets.
        if (mobile->AsSpaceTurret()->GetMountedToShip() != ship)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        turrets.push_back(mid);
    }
    return turrets;
}

MID GameStoryWorld::FindSpaceTurretOfTemplate(Scene* scene, const std::string& templateName) const
{
    if (!scene)
        return 0;
    // The map is ordered by MID, so among several turrets of one template the lowest MID wins, and
    // repeated calls agree while the scene stays the same.
    for (const auto& [mid, mobile] : std::map<MID, Mobile*>(scene->GetMobiles()))
        if (mobile && mobile->IsMobileType(MobileType_SpaceTurret) && mobile->GetTemplateName() == templateName)
            return mid;
    return 0;
}

bool GameStoryWorld::FireSpaceTurretAt(MID turret, MID target)
{
    Mobile* gun = InCurrentScene(turret);
    Mobile* aimed = InCurrentScene(target);
    if (!gun || !aimed || !gun->IsMobileType(MobileType_SpaceTurret))
        return false;
    SpaceTurret* spaceTurret = gun->AsSpaceTurret();
    // The aim point is worked out anew for each shot, with the jitter spreading a volley. FireAt
    // answers with a number, and a result other than 1 counts as not fired.
    return spaceTurret->FireAt(aimed, spaceTurret->LeadPoint(*aimed, kGswVolleyJitter)) == 1;
}

int GameStoryWorld::CountAlienFighters(Scene* scene) const
{
    if (!scene)
        return 0;
    // The begin and end iterators come from separate GetMobiles calls, so GetMobiles has to return
    // a reference to one container; with a copy from each call they would not belong together.
    return static_cast<int>(
        std::count_if(scene->GetMobiles().begin(), scene->GetMobiles().end(), [](const auto& entry) {
            const Mobile* mobile = entry.second;
            // AsShip is reached only after the type test has passed, so the order of these
            // conditions matters.
            return mobile && mobile->IsMobileType(MobileType_Ship) && mobile->GetFaction() == Faction_Alien &&
                   !mobile->AsShip()->IsBattleship();
        }));
}

MID GameStoryWorld::LaunchAlienFighter(Scene* scene, MID motherShip)
{
    const Mobile* mother = UniverseSystem::Get()->GetMobile(motherShip);
    // Checked before the factory is used, so a failed launch leaves no fighter behind.
    if (!mother || !scene)
    {
        GAME_ASSERT_FAIL();
        return 0;
    }
    Ship* fighter = ShipFactory::Get()->InstantiateNamed("AlienFighter", "AlienFighter");
    if (!fighter)
    {
        GAME_ASSERT_FAIL();
        return 0;
    }
    const Ogre::Vector3 scatter(MathUtil::RangeRandom(-kGswFighterScatter, kGswFighterScatter),
                                MathUtil::RangeRandom(-kGswFighterScatter, kGswFighterScatter),
                                MathUtil::RangeRandom(-kGswFighterScatter, kGswFighterScatter));
    SceneSystem* scenes = SceneSystem::Get();
    // The mother ship's orientation turns the offset, so "above" follows her own up direction,
    // while the scatter is added along the scene's axes. With her unrotated at (0, 500, 0) and a
    // scatter of (100, -50, 200), the fighter enters at (100, 2450, 200). Were she rolled upside
    // down, it would come in on the other side.
    scenes->EnterScene(fighter, scene, mother->GetPosition() + mother->GetOrientation() * kGswFighterAbove + scatter,
                       Ogre::Quaternion::IDENTITY);
    // Comes after EnterScene, when the fighter already has its scene and position.
    JumpSystem::Get()->CreateJumpFlash(fighter, true);

    Person* pilot = PersonFactory::Get()->InstantiateNamed("alien pilot", "alien pilot", -1);
    // The fighter is in the scene by now, so its MID is still returned and the caller can keep
    // track of it without a pilot.
    if (!pilot)
    {
        GAME_ASSERT_FAIL();
        return fighter->GetMID();
    }
    pilot->GetActivityData()->StartActivity(ActivityData::Activity_IdleShip);
    // Ship and pilot are linked from both sides: the pilot's possessions name the ship, and the
    // ship names its pilot. Change one and the other must follow. The pilot then enters the
    // fighter itself, not the scene around it.
    pilot->GetPossessionData()->SetShipMID(fighter->GetMID());
    fighter->SetPilotMID(pilot->GetMID());
    scenes->EnterMobile(fighter, pilot);
    // Flight settings apply only if the pilot has pilot data; otherwise the launch carries on
    // without them.
    if (PilotData* flight = pilot->GetPilotData())
    {
        flight->SetTimeNextMissile(TimeSystem::Get()->GetGameTime() +
                                   MathUtil::RangeRandom(kGswFirstMissileMin, kGswFirstMissileMax));
        flight->AddTrait(PilotTrait_NoRetreat);
        flight->AddTrait(PilotTrait_SpeedyGonzales);
        flight->SetReactionTime(kGswPilotReaction);
        flight->SetDesperateOverride();
    }
    // Halves the maximum health in whole numbers, so an odd value loses its half: 75 becomes 37.
    if (HealthData* health = fighter->GetHealthData())
        health->SetMaxHealth(static_cast<float>(ToIntChecked(health->GetMaxHealth()) / 2));
    return fighter->GetMID();
}

bool GameStoryWorld::IsSpaceDifficultyEasy() const
{
    return CombatSystem::Get()->GetSpaceDifficulty() == kGswEasy;
}

bool GameStoryWorld::EnterLandscapeAtLanding(MID ship, const std::string& landscape)
{
    Mobile* mobile = UniverseSystem::Get()->GetMobile(ship);
    Landscape* place = UniverseSystem::Get()->GetLandscape(landscape, false);
    // Ship and landscape are both resolved before anything moves, so a failure changes nothing.
    if (!mobile || !place)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // The landing position and orientation belong to the landscape, so the same ship arrives
    // differently at different places.
    SceneSystem::Get()->EnterScene(mobile, place, place->GetLandingPosition(), place->GetLandingOrientation());
    return true;
}

bool GameStoryWorld::HasUsageOfType(MID person, int usageType) const
{
    const Mobile* mobile = UniverseSystem::Get()->GetMobile(person);
    const UsageData* usages = mobile ? mobile->GetUsageData() : nullptr;
    return usages && usages->HasUsage(usageType, 0);
}

void GameStoryWorld::OfferUsage(MID person, int usageType, MID target)
{
    Mobile* mobile = UniverseSystem::Get()->GetMobile(person);
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    UsageSystem::Get()->AddUsage(mobile, usageType, target, -1.0f, std::string());
}

float GameStoryWorld::GetScanDetailsShownFor() const
{
    UISystem* ui = UISystem::Get();
    const UIScanDetails* details = ui && ui->HasScreens() ? ui->GetScreen<UIScanDetails>() : nullptr;
    // A negative shown-at time means there is no showing to measure from, and it must be caught
    // before the subtraction below.
    if (!details || details->GetShownAt() < 0.0f)
        return -1.0f;
    // Measured on the real clock, not on game time; the shown-at time has to come from that same
    // clock for the difference to mean anything.
    return RealNow() - details->GetShownAt();
}

void GameStoryWorld::ShowHint(const std::string& key, float seconds)
{
    UISystem* ui = UISystem::Get();
    // The screen is requested only once the UI reports that it has screens, which lets story rules
    // call this before the UI is up.
    UIHint* hint = ui && ui->HasScreens() ? ui->GetScreen<UIHint>() : nullptr;
    if (hint)
        hint->ShowHint(0, TextDirectory::Get()->LookupText(key), seconds);
}
