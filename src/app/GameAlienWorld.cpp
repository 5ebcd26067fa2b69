/*
 * Answers the alien invasion's questions by asking the game's systems, and applies the changes it
 * orders to those same systems. Things are named by MID and looked up again when a call needs
 * them, with 0 standing for none, so callers hold no pointers that could go stale. Surface queries
 * share PlanetLandscape and story flags share PlayerMissionData, which turn a missing planet or
 * player into null for the caller to test. No state is kept here between calls.
 */
#include "app/GameAlienWorld.h"

#include "core/GameRun.h"
#include "core/GameScreens.h"
#include "core/LogSystem.h"
#include "core/SaveGames.h"
#include "core/TimeSystem.h"
#include "missions/Mission.h"
#include "missions/MissionData.h"
#include "missions/MissionSystem.h"
#include "objects/Mobile.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "objects/Planet.h"
#include "objects/Ship.h"
#include "objects/ShipFactory.h"
#include "objects/UsageSystem.h"
#include "render/GraphicsSystem.h"
#include "story/ConversationSystem.h"
#include "story/EventDesc.h"
#include "story/EventQueue.h"
#include "story/StorySystem.h"
#include "story/TutorialSystem.h"
#include "strategy/Colony.h"
#include "strategy/ColonySystem.h"
#include "strategy/CommandSystem.h"
#include "strategy/FactionSystem.h"
#include "strategy/StrategySystem.h"
#include "travel/DropShipSystem.h"
#include "world/Landscape.h"
#include "world/Scene.h"
#include "world/SceneGraph.h"
#include "world/SceneSystem.h"
#include "world/Stellar.h"
#include "world/UniverseSystem.h"

namespace
{
// A mission of this type invades a planet with troops.
constexpr int kAlienTroopInvasionMission = 2;

// Zero is answered without a lookup, so callers may pass an unset planet and need only test the
// result for null.
Landscape* PlanetLandscape(MID planet)
{
    return planet != 0 ? UniverseSystem::Get()->GetPlanetLandscape(planet) : nullptr;
}

// Null when there is no player person, which lets the story flag calls run before a player exists.
MissionData* PlayerMissionData()
{
    const Person* player = UniverseSystem::Get()->GetPlayerPerson();
    return player ? player->GetMissionData() : nullptr;
}
}

void GameAlienWorld::Install()
{
    // The static is built on the first call and lives until the program ends; later calls do
    // nothing. The class declares no constructor of its own, so becoming the current world has to
    // happen while the base class is constructed.
    static GameAlienWorld world;
}

// --- The war -------------------------------------------------------------------------------------

bool GameAlienWorld::PlayerCanCommandFaction() const
{
    return CommandSystem::Get()->PlayerCanCommandFaction();
}

int GameAlienWorld::CountDefeatedFactions() const
{
    return static_cast<int>(StrategySystem::Get()->GetDefeatedFactions().size());
}

bool GameAlienWorld::AreAllFactionsFriendlyToPlayer() const
{
    return FactionSystem::Get()->AreAllFactionsFriendlyToPlayer();
}

bool GameAlienWorld::IsStrategyRunning() const
{
    // Enabled and paused are separate states: a strategy that is enabled but paused counts as not
    // running.
    const StrategySystem* strategy = StrategySystem::Get();
    return strategy->IsStrategyEnabled() && !strategy->IsStrategyPaused();
}

int GameAlienWorld::GetPlayerFaction() const
{
    return FactionSystem::Get()->GetPlayerFaction();
}

// --- The player and his story --------------------------------------------------------------------

MID GameAlienWorld::GetPlayerPerson() const
{
    const Person* player = UniverseSystem::Get()->GetPlayerPerson();
    return player ? player->GetMID() : 0;
}

void GameAlienWorld::AddPlayerStoryFlag(int flag) const
{
    if (MissionData* data = PlayerMissionData())
        data->AddStoryFlag(flag);
}

bool GameAlienWorld::PlayerHasStoryFlag(int flag) const
{
    // Without mission data a flag reads as not set, and AddPlayerStoryFlag drops the flag
    // silently, so a flag added too early is not remembered.
    const MissionData* data = PlayerMissionData();
    return data && data->HasStoryFlag(flag);
}

void GameAlienWorld::AddGameTimeEvent(int type, float gameTime) const
{
    EventDesc event;
    event.m_type = type;
    event.m_trigger = EventTrigger_GameTime;
    event.m_gameTime = gameTime;
    // With no queue the event is dropped and the caller is not told.
    if (EventQueue* queue = EventQueue::Get())
        queue->AddEvent(event);
}

bool GameAlienWorld::IsScreenActive(int screenType) const
{
    const GameScreens* screens = GameScreens::Get();
    return screens && screens->HasScreens() && screens->IsScreenActive(screenType);
}

bool GameAlienWorld::IsPlayerIdleInSpace() const
{
    return ConversationSystem::Get()->IsPlayerIdleInSpace();
}

bool GameAlienWorld::IsPlayerEngagedInSpace() const
{
    return MissionSystem::Get()->IsPlayerEngagedInSpace();
}

bool GameAlienWorld::IsCurrentSceneOffPlanet() const
{
    // False also covers having no current scene, so it must not be read as "the player is on a
    // planet".
    const Scene* scene = SceneSystem::Get()->GetCurrentScene();
    return scene && !scene->IsLandscape();
}

MID GameAlienWorld::GetPlayerCartographer() const
{
    const Mobile* cartographer = MissionSystem::Get()->GetPlayerCartographer();
    return cartographer ? cartographer->GetMID() : 0;
}

void GameAlienWorld::OfferPlayerUsage(int usageType, MID target, float timeout) const
{
    if (Person* player = UniverseSystem::Get()->GetPlayerPerson())
        UsageSystem::Get()->AddUsage(player, usageType, target, timeout, "");
}

bool GameAlienWorld::IsTutorialStepWaiting() const
{
    return TutorialSystem::Get()->IsStepWaitingForSolution();
}

bool GameAlienWorld::IsPlayerOnNonResourcePlanet() const
{
    return StorySystem::Get()->IsPlayerOnNonResourcePlanet();
}

bool GameAlienWorld::GetPlayerScene(bool& onPlanet, MID& planet) const
{
    const Person* player = UniverseSystem::Get()->GetPlayerPerson();
    const Scene* scene = player ? player->GetScene() : nullptr;
    if (!scene)
        return false;
    // The outputs are written only from here on; when false is returned they still hold what the
    // caller put in them.
    onPlanet = scene->IsLandscape();
    planet = 0;
    // The downcast is valid only because IsLandscape was just tested. A landscape without a planet
    // gives onPlanet true with planet 0, so callers can't take a nonzero MID for granted.
    if (onPlanet)
        if (const Mobile* surfacePlanet = static_cast<const Landscape*>(scene)->GetPlanet())
            planet = surfacePlanet->GetMID();
    return true;
}

std::string GameAlienWorld::GetStellarNameOfMobile(MID mobile) const
{
    return UniverseSystem::Get()->GetStellarNameOfMobile(mobile);
}

bool GameAlienWorld::IsPerson(MID mobile) const
{
    const Mobile* found = UniverseSystem::Get()->GetMobile(mobile);
    return found && found->IsMobileType(MobileType_Person);
}

// --- Portals -------------------------------------------------------------------------------------

std::vector<std::string> GameAlienWorld::GetStellarsOfGalaxy(const std::string& galaxy) const
{
    // Names are compared exactly and keep the order of GetStellars; an unknown galaxy gives an
    // empty list.
    std::vector<std::string> names;
    for (const Stellar* stellar : UniverseSystem::Get()->GetStellars())
        if (stellar->GetGalaxy() == galaxy)
            names.push_back(stellar->GetName());
    return names;
}

bool GameAlienWorld::StellarHasShipOfTemplate(const std::string& name, const std::string& shipTemplate) const
{
    const Stellar* stellar = UniverseSystem::Get()->GetStellar(name, true);
    if (!stellar)
        return false;
    // The kind is tested as well as the template name, so another sort of mobile with the same
    // template name does not count. The search ends at the first match.
    for (const auto& entry : stellar->GetMobiles())
        if (entry.second->IsMobileType(MobileType_Ship) && entry.second->GetTemplateName() == shipTemplate)
            return true;
    return false;
}

MID GameAlienWorld::MakeShip(const std::string& shipTemplate) const
{
    ShipFactory* factory = ShipFactory::Get();
    // The template is fetched first because the new ship is given the template's own name; an
    // unknown template therefore ends here without a ship being made.
    const Ship* model = factory->FindTemplate(shipTemplate);
    Ship* ship = model ? factory->InstantiateNamed(shipTemplate, model->GetName()) : nullptr;
    return ship ? ship->GetMID() : 0;
}

void GameAlienWorld::PlaceShip(MID ship, const std::string& stellar, const Ogre::Vector3& position) const
{
    // Both lookups come before the scene is entered, so a bad MID or an unknown star system leaves
    // the ship where it was.
    Ship* made = UniverseSystem::Get()->GetShip(ship);
    Stellar* scene = UniverseSystem::Get()->GetStellar(stellar, false);
    if (!made || !scene)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    SceneSystem::Get()->EnterScene(made, scene, position, Ogre::Quaternion::IDENTITY, "");
}

// --- Colonies ------------------------------------------------------------------------------------

bool GameAlienWorld::GetColonyPlanets(std::vector<MID>& planets) const
{
    UniverseSystem* universe = UniverseSystem::Get();
    for (const auto& entry : ColonySystem::Get()->GetColonies())
    {
        const Mobile* planet = universe->GetPlanet(entry.second->GetPlanetMID());
        // One colony whose planet or landscape can't be found spoils the whole answer. If the
        // third of three colonies fails, the two MIDs already added are cleared too, along with
        // anything the caller had in the vector. No colonies at all is a success that adds
        // nothing.
        if (!planet || !universe->GetLandscape(planet->GetName(), true))
        {
            GAME_ASSERT_FAIL();
            planets.clear();
            return false;
        }
        planets.push_back(planet->GetMID());
    }
    return true;
}

bool GameAlienWorld::IsPlanetContested(MID planet) const
{
    // Either sign is enough: a troop invasion force on the surface, or a troop invasion mission
    // aimed at the planet. The mission search needs only the MID, so a planet without a landscape
    // can still be contested.
    const Landscape* landscape = PlanetLandscape(planet);
    return (landscape && DropShipSystem::Get()->FindTroopInvasionForceOnPlanet(landscape)) ||
           MissionSystem::Get()->FindMissionByTarget(kAlienTroopInvasionMission, planet, MobileType_Planet);
}

bool GameAlienWorld::GetColony(MID planet, int buildingType, int& faction, bool& hasBuilding) const
{
    const Colony* colony = ColonySystem::Get()->GetColonyOnPlanet(planet);
    if (!colony)
        return false;
    faction = colony->GetFaction();
    hasBuilding = colony->HasBuilding(buildingType);
    return true;
}

bool GameAlienWorld::IsPlanet(MID mobile) const
{
    const Mobile* found = UniverseSystem::Get()->GetMobile(mobile);
    return found && found->IsMobileType(MobileType_Planet);
}

void GameAlienWorld::DestroyColony(MID planet, int faction, int destroyedBy, float time) const
{
    ColonySystem* colonies = ColonySystem::Get();
    // The asserts state what the caller must have done first: the colony belongs to the given
    // faction and has no buildings, turrets, troops, fliers or mechs left in it.
    if (Colony* colony = colonies->GetColonyOnPlanet(planet))
    {
        GAME_ASSERT(colony->GetFaction() == faction);
        GAME_ASSERT(colony->GetBuildings().empty() && colony->GetTurrets().empty() && colony->GetTroops().empty() &&
                    colony->GetFliers().empty() && colony->GetMechs().empty());
        colonies->RemoveColony(colony);
    }
    // Separate from the colony test above, so the surface is marked as having lost its colony even
    // when no colony was found. The former owner is taken from the faction argument for that
    // reason.
    if (Landscape* landscape = PlanetLandscape(planet))
    {
        landscape->SetColonyDestroyed(time, destroyedBy);
        landscape->SetDestroyedColonyOwnedBy(faction);
    }
}

// --- Planet surfaces -----------------------------------------------------------------------------

bool GameAlienWorld::HasPlanetLandscape(MID planet) const
{
    return PlanetLandscape(planet) != nullptr;
}

bool GameAlienWorld::IsPlanetLandscapeCurrent(MID planet) const
{
    const Landscape* landscape = PlanetLandscape(planet);
    // The null test matters: without it, an unknown planet and a missing current scene would
    // compare equal as two null pointers and give true.
    return landscape && SceneSystem::Get()->GetCurrentScene() == landscape;
}

float GameAlienWorld::GetPlanetLandscapeActivationTime(MID planet) const
{
    const Landscape* landscape = PlanetLandscape(planet);
    return landscape ? landscape->GetTimeActivated() : -1.0f;
}

bool GameAlienWorld::IsCurrentSceneDeactivationRequested() const
{
    return SceneSystem::Get()->IsDeactivateCurrentSceneRequested();
}

int GameAlienWorld::CountMobilesOfTemplate(MID planet, const std::string& mobileTemplate) const
{
    const Landscape* landscape = PlanetLandscape(planet);
    if (!landscape)
        return 0;
    int count = 0;
    // Only the template name is compared, so mobiles of different kinds are counted together if
    // they share it.
    for (const auto& entry : landscape->GetMobiles())
        if (entry.second->GetTemplateName() == mobileTemplate)
            ++count;
    return count;
}

int GameAlienWorld::CountDropSpots(MID planet) const
{
    const Landscape* landscape = PlanetLandscape(planet);
    return landscape ? landscape->GetNumDropSpots() : 0;
}

bool GameAlienWorld::SummonPerson(MID planet, const std::string& personTemplate, int dropSpot, float height,
                                  const std::string& effect, float effectSeconds) const
{
    Landscape* landscape = PlanetLandscape(planet);
    // The drop spot is checked before the person is instantiated, so a wrong planet or spot index
    // fails without leaving a person who belongs to no scene.
    const DropSpot* spot = landscape ? landscape->GetDropSpot(dropSpot) : nullptr;
    if (!spot)
        return false;
    Person* person = PersonFactory::Get()->Instantiate(personTemplate);
    if (!person)
        return false;
    const Ogre::Vector3 position = spot->m_dropPosition + Ogre::Vector3(0.0f, height, 0.0f);
    // The person is turned to face the colony centre. Height is dropped before normalising so that
    // he stays upright on a slope: a spot at (0, 0, 0) and a centre at (30, 5, 40) give (30, 0,
    // 40), which normalises to (0.6, 0, 0.8).
    Ogre::Vector3 toward = landscape->GetColonyCenter() - spot->m_dropPosition;
    toward.y = 0.0f;
    toward.normalise();
    // Turns the forward direction, negative Z, onto that heading. The second argument is the axis
    // used when the two are exactly opposite, where the rotation axis would otherwise be
    // undefined; the Y axis makes it a half turn on the spot.
    const Ogre::Quaternion orientation = Ogre::Vector3::NEGATIVE_UNIT_Z.getRotationTo(toward, Ogre::Vector3::UNIT_Y);
    SceneSystem::Get()->EnterScene(person, landscape, position, orientation, "");
    person->SetSpawnPosition(position);
    // The node is asked for after the person has entered the scene, and the effect hangs on it.
    // Without a node the person is still summoned and true is returned. The MID in the name keeps
    // the effects of several persons apart, as in "Glow MID:42" for an effect called Glow.
    if (Ogre::SceneNode* node = person->GetSceneNode())
        landscape->Graph().CreateParticleSystem(effect + " MID:" + std::to_string(person->GetMID()), effect, node, true,
                                                effectSeconds);
    return true;
}

MID GameAlienWorld::GetLandscapePlanet(const Landscape* landscape) const
{
    const Mobile* planet = landscape ? landscape->GetPlanet() : nullptr;
    if (!planet)
    {
        GAME_ASSERT_FAIL();
        return 0;
    }
    return planet->GetMID();
}

bool GameAlienWorld::IsGameLeaving() const
{
    const GraphicsSystem* graphics = GraphicsSystem::Get();
    const GameRun* run = GameRun::Get();
    const SaveGames* saves = SaveGames::Get();
    // One reason is enough: a closed window, a request to quit or a pending load. Each system may
    // be absent, and then it simply gives no reason to leave.
    return (graphics && graphics->IsWindowClosed()) || (run && run->ShouldQuit()) || (saves && saves->IsLoadPending());
}

// --- The alien planet invasion mission -----------------------------------------------------------

void GameAlienWorld::CreateAlienPlanetInvasionMission(MID planet) const
{
    MissionSystem::Get()->CreateAlienPlanetInvasionMission(planet);
}

bool GameAlienWorld::HasMissionOfType(int missionType) const
{
    // Looks through all missions whoever holds them, unlike FindPlayerMissionOfType, which asks
    // for the player's.
    for (const auto& entry : MissionSystem::Get()->GetMissions())
        if (entry.second->GetMissionType() == missionType)
            return true;
    return false;
}

bool GameAlienWorld::FindPlayerMissionOfType(int missionType, MissionView& mission) const
{
    const Mission* found = MissionSystem::Get()->FindPlayerMissionOfType(missionType, false);
    if (!found)
        return false;
    mission.id = found->GetMissionId();
    mission.assignedTo = found->GetAssignedTo();
    mission.targetPlanet = found->GetTargetPlanetMID();
    mission.contact = found->GetContact();
    return true;
}

void GameAlienWorld::RemoveMission(int id) const
{
    MissionSystem::Get()->RemoveMission(id);
}
