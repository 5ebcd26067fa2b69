/*
 * Runs an alien invasion in two strands: space portals, each with an AlienFleet stored under the
 * portal's MID, and attacks on one colony planet at a time, fought in waves. Update drives both,
 * and story flags, news and missions follow from them. BeginPlanetInvasion fills the fields of the
 * current attack and ClearPlanetInvasion empties them; m_midInvadedPlanet is 0 when there is none.
 * Times use -1 for never, and SaveState leaves such defaults out, so LoadState needs the values
 * set by Reset to be in place first.
 */
#include "fleets/AlienInvasionSystem.h"

#include <algorithm>
#include <cmath>

#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/OptionSystem.h"
#include "core/TimeSystem.h"
#include "fleets/AlienWorld.h"
#include "fleets/NewsSystem.h"
#include "travel/WormholeSystem.h"

namespace
{
// The portals.
const char* const kAlienPortalTemplate = "AlienSpacePortal";
const char* const kAlienHomeGalaxy = "Virgo";
const Ogre::Vector3 kAlienPortalPosition(0.0f, 5000.0f, 0.0f);
constexpr float kAlienPortalStep = 10.0f;
constexpr float kAlienFirstInterval = 480.0f;
constexpr float kAlienIntervalFactor = 0.95f;
constexpr float kAlienLeastIntervalShare = 0.6f;
// Counted from the loss of a portal and checked besides the creation interval: a new portal waits
// for whichever ends later.
constexpr float kAlienReplaceDelay = 120.0f;
constexpr int kAlienDefeatedToBegin = 3;
constexpr float kAlienPyroclastDelay = 3300.0f;

// The story.
constexpr int kFlagCartographerBadFeeling = 62;
constexpr int kFlagAlienInvasionBegan = 63;
constexpr int kFlagCartographerInvasionWarning = 64;
constexpr int kFlagAlienPortalAnalysis = 65;
constexpr int kEventRevealPyroclast = 18;
constexpr int kUsageHailRequest = 4;
constexpr int kUsageMissionContact = 6;
constexpr int kScreenCommunicate = 19;
constexpr int kScreenSceneIntro = 58;

// The planet invasions.
constexpr float kAlienScheduleStep = 10.43f;
constexpr float kAlienPlayerCooldown = 600.0f;
constexpr float kAlienOtherCooldown = 150.0f;
constexpr float kAlienPlayerWarning = 600.0f;
constexpr float kAlienEarlyStart = 25.0f;
constexpr float kAlienLeastFight = 330.0f;
constexpr float kAlienSpawnGap = 1.0f;
constexpr int kAlienWaveBase = 15;
constexpr int kAlienWaveGrowth = 3;
constexpr int kAlienMostLegion = 20;
constexpr float kAlienWavePause = 60.0f;
constexpr float kAlienSpawnHeight = 3.0f;
const char* const kAlienLegion = "alienlegion";
const char* const kAlienSummonEffect = "SummonParticles";
constexpr float kAlienSummonSeconds = 5.0f;
constexpr float kAlienMissionStep = 37.29f;
constexpr float kAlienLeastMissionLead = 180.0f;
constexpr float kAlienContactTimeout = 10.0f;
constexpr int kMissionInvasionAlienPlanet = 10;
constexpr int kMissionSurveyPlanet = 7;
constexpr int kMissionUnstableWormhole = 8;
constexpr int kBuildingObservatory = 3;
constexpr int kFactionAlien = 7;

// The exact comparison works because -1 is assigned as a literal and never computed. A time left
// out here keeps its reset value of -1 on loading.
void WriteTime(XmlElement& e, const char* key, float value)
{
    if (value != -1.0f)
        XML::WriteFloat(e, key, value);
}

// Faction 0 stands for none and is left out, as the reset value is 0 too.
void WriteFaction(XmlElement& e, const char* key, int faction)
{
    if (faction != 0)
        XML::WriteEnum(e, key, faction, EnumMap::Faction);
}
}

AlienInvasionSystem::AlienInvasionSystem() = default;

AlienInvasionSystem::~AlienInvasionSystem() = default;

void AlienInvasionSystem::Init()
{
    LogMsg("AlienInvasionSystem::Init", 3);
}

void AlienInvasionSystem::Update()
{
    // On the way to the final battle the whole invasion stands still: no portals, no new attack,
    // no waves and no mission offers.
    if (const WormholeSystem* wormholes = WormholeSystem::Get(); wormholes && wormholes->IsPlayerOnPathToFinalBattle())
        return;
    UpdatePortals();
    // The schedule runs before the attack itself, so an attack that begins at once is already
    // handled in the same Update.
    UpdatePlanetInvasionSchedule();
    UpdatePlanetInvasion();
    UpdateAlienPlanetInvasionMission();
}

// --- The invasion -------------------------------------------------------------------------------

void AlienInvasionSystem::UpdatePortals()
{
    // Works in steps of 10 seconds of game time. Before the invasion it only looks for the reason
    // to begin one; afterwards it opens portals when they are due.
    const AlienWorld* world = AlienWorld::Get();
    const float now = GameNow();
    if (!world || m_tmLastUpdateAlienInvasion + kAlienPortalStep > now)
        return;
    m_tmLastUpdateAlienInvasion = now;
    if (!HasInvasionBegun())
    {
        if (OptionSystem::Get()->m_disableAlienInvasion || !world->PlayerCanCommandFaction())
            return;
        // Two ways lead to the invasion: three defeated factions, or every faction friendly to the
        // player.
        if (world->CountDefeatedFactions() >= kAlienDefeatedToBegin || world->AreAllFactionsFriendlyToPlayer())
            BeginInvasion();
        // Checked before the invasion as well, because OnAlienInvasionEvent sets its flag only
        // while the invasion has not begun.
        CheckCartographerHail();
        return;
    }
    if (!world->IsStrategyRunning())
        return;
    CheckCartographerHail();
    const float interval = PortalInterval();
    if (now < m_tmLastAlienSpacePortalCreated + interval ||
        now < m_tmLastAlienSpacePortalDestroyed + kAlienReplaceDelay)
        return;
    // A failed attempt leaves the creation time alone, so the next step tries again instead of
    // waiting a whole interval.
    if (CreateAlienSpacePortal())
        m_tmLastAlienSpacePortalCreated = now;
}

// Seconds to wait after the last portal was created. Each portal created shortens the wait by 5
// percent, down to 60 percent of 480 seconds: after one portal it is 456, and from the tenth on
// (0.95 to the tenth is about 0.599) it stays at 288. The count is of portals ever created, so
// losing one does not lengthen the wait.
float AlienInvasionSystem::PortalInterval() const
{
    // With no fleet left there is no interval, and only the delay after a destroyed portal still
    // holds back the next one.
    if (m_fleets.empty())
        return 0.0f;
    if (m_nNumAlienSpacePortalCreated == 0)
        return kAlienFirstInterval;
    const float share = std::pow(kAlienIntervalFactor, static_cast<float>(m_nNumAlienSpacePortalCreated));
    return kAlienFirstInterval * std::max(share, kAlienLeastIntervalShare);
}

// Calling it again once the invasion has begun does nothing, so the flag is not added and the
// event not queued a second time. The event is due 3300 seconds after the beginning.
void AlienInvasionSystem::BeginInvasion()
{
    if (HasInvasionBegun())
        return;
    LogMsg("AlienInvasionSystem::BeginInvasion", 2);
    m_tmInvasionBegan = GameNow();
    if (const AlienWorld* world = AlienWorld::Get())
    {
        world->AddPlayerStoryFlag(kFlagAlienInvasionBegan);
        world->AddGameTimeEvent(kEventRevealPyroclast, m_tmInvasionBegan + kAlienPyroclastDelay);
    }
}

void AlienInvasionSystem::OnAlienInvasionEvent()
{
    LogMsg("AlienInvasionSystem::OnAlienInvasionEvent", 2);
    const AlienWorld* world = AlienWorld::Get();
    if (!HasInvasionBegun() && world)
        world->AddPlayerStoryFlag(kFlagCartographerBadFeeling);
}

void AlienInvasionSystem::CheckCartographerHail()
{
    const AlienWorld* world = AlienWorld::Get();
    if (!world || world->GetPlayerPerson() == 0 || world->IsScreenActive(kScreenCommunicate) ||
        !world->IsPlayerIdleInSpace() || !world->IsCurrentSceneOffPlanet())
        return;
    // One of three flags is enough. The event before the invasion sets the first kind of warning,
    // the first portal the second and the second portal the analysis. The flags are not cleared
    // here, so the hail is offered again at later steps while one stays set and the player is
    // free.
    if (!world->PlayerHasStoryFlag(kFlagCartographerInvasionWarning) &&
        !world->PlayerHasStoryFlag(kFlagAlienPortalAnalysis) && !world->PlayerHasStoryFlag(kFlagCartographerBadFeeling))
        return;
    const MID cartographer = world->GetPlayerCartographer();
    if (cartographer != 0)
        world->OfferPlayerUsage(kUsageHailRequest, cartographer, -1.0f);
}

// --- Portals and their fleets -------------------------------------------------------------------

bool AlienInvasionSystem::StellarHasAlienSpacePortal(const std::string& stellar) const
{
    const AlienWorld* world = AlienWorld::Get();
    return world && world->StellarHasShipOfTemplate(stellar, kAlienPortalTemplate);
}

bool AlienInvasionSystem::CreateAlienSpacePortal()
{
    const AlienWorld* world = AlienWorld::Get();
    if (!world)
        return false;
    // A stellar of the home galaxy holds at most one portal made here; when each already has one,
    // nothing is created and the caller tries again later.
    std::vector<std::string> candidates;
    for (const std::string& stellar : world->GetStellarsOfGalaxy(kAlienHomeGalaxy))
        if (!StellarHasAlienSpacePortal(stellar))
            candidates.push_back(stellar);
    if (candidates.empty())
        return false;
    // The list is not empty at this point, so the remainder is a valid index; the cast makes it
    // unsigned first.
    const std::string& stellar = candidates[static_cast<size_t>(MathUtil::Rand()) % candidates.size()];
    const MID portal = world->MakeShip(kAlienPortalTemplate);
    if (portal == 0)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // The fleet is stored before the ship is placed, so a lookup of the portal during placement
    // would already find it.
    CreateAlienFleet(portal);
    world->PlaceShip(portal, stellar, kAlienPortalPosition);
    ++m_nNumAlienSpacePortalCreated;
    m_tmLastAlienSpacePortalCreated = GameNow();
    LogMsg("AlienInvasionSystem::CreateAlienSpacePortal in " + stellar + ", MID:" + std::to_string(portal), 2);
    // The first portal is told through the cartographer's warning alone; from the second on the
    // news reports each one as well.
    if (m_nNumAlienSpacePortalCreated == 1)
        world->AddPlayerStoryFlag(kFlagCartographerInvasionWarning);
    else if (m_nNumAlienSpacePortalCreated == 2)
        world->AddPlayerStoryFlag(kFlagAlienPortalAnalysis);
    if (m_nNumAlienSpacePortalCreated > 1)
        NewsSystem::Get()->AddAlienSpacePortalNews(portal);
    return true;
}

AlienFleet* AlienInvasionSystem::CreateAlienFleet(MID portal)
{
    // Starts from a fresh fleet because SetAlienSpacePortal expects no portal yet. Storing it
    // replaces a fleet already kept under the same MID. The pointer returned leads into m_fleets
    // and is valid only while that entry exists.
    AlienFleet fleet;
    fleet.SetAlienSpacePortal(portal);
    AlienFleet& stored = m_fleets[portal] = fleet;
    return &stored;
}

// Answers null for a MID without a fleet and reports it unless quiet is set. Callers that merely
// ask whether a MID is a portal pass true.
AlienFleet* AlienInvasionSystem::GetAlienFleet(MID portal, bool quiet)
{
    auto found = m_fleets.find(portal);
    if (found == m_fleets.end())
    {
        GAME_ASSERT(quiet);
        return nullptr;
    }
    return &found->second;
}

std::vector<MID> AlienInvasionSystem::GetAlienSpacePortals() const
{
    std::vector<MID> portals;
    for (const auto& entry : m_fleets)
        portals.push_back(entry.first);
    return portals;
}

void AlienInvasionSystem::OnShipRemoved(MID ship, MID homeBase, const std::string& shipTemplate)
{
    // A ship never given an id belongs to no fleet and was never a portal.
    if (ship == 0)
        return;
    // The home base of a removed ship need not be a portal, hence the quiet lookup. Membership is
    // tested before each removal because RemoveShip reports a ship that is not in the set.
    if (AlienFleet* fleet = GetAlienFleet(homeBase, true))
        for (int role : {AlienFleet::Role_Defender, AlienFleet::Role_Attacker})
            if (fleet->HasShip(ship, role))
                fleet->RemoveShip(ship, role);
    // Only starts the replacement delay. The fleet of the portal stays until
    // OnPortalScriptDestroyed erases it.
    if (shipTemplate == kAlienPortalTemplate)
        m_tmLastAlienSpacePortalDestroyed = GameNow();
}

void AlienInvasionSystem::OnPortalScriptDestroyed(MID portal)
{
    m_fleets.erase(portal);
}

// --- Planet invasions ---------------------------------------------------------------------------

bool AlienInvasionSystem::IsPlanetInvaded(MID planet) const
{
    // Zero must be refused first: m_midInvadedPlanet is 0 while there is no attack and would
    // otherwise match.
    if (planet == 0)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // During the warning time the planet is already chosen but does not count as invaded yet.
    return planet == m_midInvadedPlanet && GameNow() >= m_tmBeginPlanetInvasion;
}

// Leaves the previous faction and the end time alone, since the next cooldown depends on them.
// Callers that end an attack properly must copy the faction before this call; the error paths set
// neither, so the old cooldown values stay in force.
void AlienInvasionSystem::ClearPlanetInvasion()
{
    m_midInvadedPlanet = 0;
    m_eInvadedPlanetFaction = 0;
    m_bInvadedColonyHasObservatory = false;
    m_tmBeginPlanetInvasion = -1.0f;
    m_tmBeginWave = -1.0f;
    m_tmLastWaveSpawn = -1.0f;
    m_nNumWaveSpawn = 0;
}

void AlienInvasionSystem::UpdatePlanetInvasionSchedule()
{
    const AlienWorld* world = AlienWorld::Get();
    if (!world || !HasInvasionBegun())
        return;
    // The step is measured with RealNow, while the cooldown and the attack itself run on GameNow.
    const float playNow = RealNow();
    if (m_tmLastScheduleStep + kAlienScheduleStep > playNow)
        return;
    m_tmLastScheduleStep = playNow;
    if (m_midInvadedPlanet != 0)
        return;
    const int playerFaction = world->GetPlayerFaction();
    // The wait is 150 seconds after an attack on another faction and 600 after one on the player
    // or when there was none. With the reset end time of -1 the first attack can therefore come at
    // game time 599.
    const float cooldown = m_ePrevInvadedPlanetFaction != 0 && m_ePrevInvadedPlanetFaction != playerFaction
                               ? kAlienOtherCooldown
                               : kAlienPlayerCooldown;
    const float now = GameNow();
    if (now - m_tmEndPlanetInvasion < cooldown)
        return;
    const MID planet = PickPlanetToInvade();
    if (planet == 0)
        return;
    int faction = 0;
    bool observatory = false;
    // The faction is needed only to choose the start time. BeginPlanetInvasion asks for the colony
    // again and refuses a planet without one.
    world->GetColony(planet, kBuildingObservatory, faction, observatory);
    // The player's colony gets 600 seconds of warning; a colony of another faction is attacked at
    // once.
    BeginPlanetInvasion(planet, faction == playerFaction ? now + kAlienPlayerWarning : now);
}

MID AlienInvasionSystem::PickPlanetToInvade() const
{
    const AlienWorld* world = AlienWorld::Get();
    std::vector<MID> planets;
    if (!world || !world->GetColonyPlanets(planets))
        return 0;
    std::vector<MID> candidates;
    // Contested planets are passed over, and 0 is returned when no other colony is left.
    for (MID planet : planets)
        if (!world->IsPlanetContested(planet))
            candidates.push_back(planet);
    if (candidates.empty())
        return 0;
    return candidates[static_cast<size_t>(MathUtil::Rand()) % candidates.size()];
}

// Needs a planet with a colony, no attack under way and a start that is not in the past. Faction
// and observatory are kept from this moment, so the news can still name them after the colony is
// destroyed.
void AlienInvasionSystem::BeginPlanetInvasion(MID planet, float beginTime)
{
    const AlienWorld* world = AlienWorld::Get();
    int faction = 0;
    bool observatory = false;
    if (planet == 0 || !world || !world->GetColony(planet, kBuildingObservatory, faction, observatory))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    GAME_ASSERT(beginTime >= GameNow());
    GAME_ASSERT(m_midInvadedPlanet == 0);
    m_midInvadedPlanet = planet;
    m_tmBeginPlanetInvasion = beginTime;
    m_eInvadedPlanetFaction = faction;
    m_bInvadedColonyHasObservatory = observatory;
    m_tmBeginWave = beginTime;
    m_tmLastWaveSpawn = -1.0f;
    m_nNumWaveSpawn = 0;
    LogMsg("AlienInvasionSystem::BeginPlanetInvasion MID:" + std::to_string(planet) + " at " +
               std::to_string(beginTime),
           2);
    // Only an observatory gives the player the mission that announces the attack.
    if (faction == world->GetPlayerFaction() && observatory)
        world->CreateAlienPlanetInvasionMission(planet);
}

int AlienInvasionSystem::CountAlienLegion(MID planet) const
{
    const AlienWorld* world = AlienWorld::Get();
    if (!world || !world->HasPlanetLandscape(planet))
    {
        GAME_ASSERT_FAIL();
        return 0;
    }
    return world->CountMobilesOfTemplate(planet, kAlienLegion);
}

// Takes the attack through its stages: waiting for the start, loss when the planet's landscape is
// not current, victory once the least fight time is over and no legion is left, and otherwise the
// next summon. A failed check reports and drops the attack without news or a new end time.
void AlienInvasionSystem::UpdatePlanetInvasion()
{
    const AlienWorld* world = AlienWorld::Get();
    if (!world || !HasInvasionBegun() || m_midInvadedPlanet == 0)
        return;
    const MID planet = m_midInvadedPlanet;
    if (!world->HasPlanetLandscape(planet))
    {
        GAME_ASSERT_FAIL();
        ClearPlanetInvasion();
        return;
    }
    const float now = GameNow();
    const bool current = world->IsPlanetLandscapeCurrent(planet);
    if (now < m_tmBeginPlanetInvasion)
    {
        // A player already on the planet does not have to sit out the warning. With a start at
        // 1000 and the landscape active since 500, the attack begins on the first update after
        // 525.
        if (!current || !(world->GetPlanetLandscapeActivationTime(planet) + kAlienEarlyStart < now))
            return;
        m_tmBeginPlanetInvasion = now;
        // The wave start has to move too, or the summons would still wait for the old time.
        m_tmBeginWave = now;
    }
    // Nobody is there to defend the colony, so it falls without a fight. This is how an attack on
    // another faction usually ends when its planet's landscape is not current.
    if (!current)
    {
        LosePlanetToInvasion();
        return;
    }
    // After 330 seconds a wave under way is still finished, but no new one starts: with the
    // counter back at 0 the attack waits here until the last of the legion is gone, and then the
    // colony has held.
    if (!(m_tmBeginPlanetInvasion + kAlienLeastFight > now) && m_nNumWaveSpawn == 0)
    {
        if (CountAlienLegion(planet) > 0)
            return;
        LogMsg("AlienInvasionSystem: the colony on MID:" + std::to_string(planet) + " has held", 2);
        AddPlanetInvasionNews(planet, m_eInvadedPlanetFaction, m_bInvadedColonyHasObservatory, false);
        m_ePrevInvadedPlanetFaction = m_eInvadedPlanetFaction;
        ClearPlanetInvasion();
        m_tmEndPlanetInvasion = now;
        return;
    }
    if (now < m_tmBeginWave || now < m_tmLastWaveSpawn + kAlienSpawnGap)
        return;
    // Too many at once cut the wave short and begin the 60 second pause. A count of exactly 20
    // still allows another summon. Setting the counter to 0 also lets the victory check above run.
    if (CountAlienLegion(planet) > kAlienMostLegion)
    {
        m_nNumWaveSpawn = 0;
        m_tmBeginWave = now + kAlienWavePause;
        return;
    }
    const int dropSpots = world->CountDropSpots(planet);
    // Must be tested before the remainder below, which would divide by zero.
    if (dropSpots <= 0)
    {
        GAME_ASSERT_FAIL();
        ClearPlanetInvasion();
        return;
    }
    // Summons go round the drop spots in turn: with 4 spots the sixth of a wave, at counter 5,
    // uses spot 1.
    if (!world->SummonPerson(planet, kAlienLegion, m_nNumWaveSpawn % dropSpots, kAlienSpawnHeight, kAlienSummonEffect,
                             kAlienSummonSeconds))
    {
        GAME_ASSERT_FAIL();
        ClearPlanetInvasion();
        return;
    }
    ++m_nNumWaveSpawn;
    m_tmLastWaveSpawn = now;
    const float elapsed = now - m_tmBeginPlanetInvasion;
    GAME_ASSERT(elapsed >= 0.0f);
    // Waves grow by one for each 110 seconds fought: at 100 seconds the size is 15, at 220 it is
    // 17. The limit of 3 matters for a wave that runs on past 440 seconds. The size is worked out
    // anew after each summon, so a wave can still grow while it lasts.
    const int growth = std::clamp(static_cast<int>(elapsed * kAlienWaveGrowth / kAlienLeastFight), 0, kAlienWaveGrowth);
    if (m_nNumWaveSpawn >= kAlienWaveBase + growth)
    {
        m_nNumWaveSpawn = 0;
        m_tmBeginWave = now + kAlienWavePause;
    }
}

void AlienInvasionSystem::LosePlanetToInvasion()
{
    const AlienWorld* world = AlienWorld::Get();
    const MID planet = m_midInvadedPlanet;
    if (!world || !world->HasPlanetLandscape(planet))
    {
        GAME_ASSERT_FAIL();
        ClearPlanetInvasion();
        return;
    }
    // A planet can be lost only once its landscape is no longer current or its scene is about to
    // close; otherwise the call is reported and the attack dropped.
    if (world->IsPlanetLandscapeCurrent(planet) && !world->IsCurrentSceneDeactivationRequested())
    {
        GAME_ASSERT_FAIL();
        ClearPlanetInvasion();
        return;
    }
    const float now = GameNow();
    LogMsg("AlienInvasionSystem: the colony on MID:" + std::to_string(planet) + " has fallen", 2);
    // Destruction and news read the fields of the attack, so both must come before
    // ClearPlanetInvasion. Clearing them also keeps a later deactivation of the same landscape
    // from losing the planet twice.
    DestroyInvadedColony(now);
    AddPlanetInvasionNews(planet, m_eInvadedPlanetFaction, m_bInvadedColonyHasObservatory, true);
    m_ePrevInvadedPlanetFaction = m_eInvadedPlanetFaction;
    ClearPlanetInvasion();
    m_tmEndPlanetInvasion = now;
}

void AlienInvasionSystem::DestroyInvadedColony(float now)
{
    if (const AlienWorld* world = AlienWorld::Get())
        world->DestroyColony(m_midInvadedPlanet, m_eInvadedPlanetFaction, kFactionAlien, now);
}

void AlienInvasionSystem::AddPlanetInvasionNews(MID planet, int faction, bool observatory, bool destroyed)
{
    const AlienWorld* world = AlienWorld::Get();
    if (!world || !world->IsPlanet(planet))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    NewsSystem::Get()->AddAlienPlanetInvasionNews(planet, faction, observatory, destroyed);
}

void AlienInvasionSystem::OnLandscapeDeactivated(Landscape* landscape)
{
    const AlienWorld* world = AlienWorld::Get();
    if (!landscape || !world)
    {
        GAME_ASSERT(world);
        GAME_ASSERT(landscape);
        return;
    }
    // Leaving the game is not leaving the colony undefended, so it costs nothing.
    if (world->IsGameLeaving())
        return;
    const MID planet = world->GetLandscapePlanet(landscape);
    // Leaving the planet during the fight gives the colony up at once; leaving during the warning
    // does not.
    if (planet != 0 && planet == m_midInvadedPlanet && GameNow() >= m_tmBeginPlanetInvasion)
        LosePlanetToInvasion();
}

void AlienInvasionSystem::UpdateAlienPlanetInvasionMission()
{
    const AlienWorld* world = AlienWorld::Get();
    if (!world || !HasInvasionBegun())
        return;
    const float now = GameNow();
    if (m_tmCheckMissionThrottle + kAlienMissionStep > now)
        return;
    m_tmCheckMissionThrottle = now;
    const MID player = world->GetPlayerPerson();
    // The contact calls only when nothing else claims the player: no open intro or communication
    // screen, no waiting tutorial step, no competing mission of the two types.
    if (!world->IsStrategyRunning() || player == 0 || world->IsScreenActive(kScreenSceneIntro) ||
        world->IsScreenActive(kScreenCommunicate) || world->IsTutorialStepWaiting() ||
        world->IsPlayerOnNonResourcePlanet() || !world->IsPlayerIdleInSpace() ||
        world->HasMissionOfType(kMissionUnstableWormhole) || world->HasMissionOfType(kMissionSurveyPlanet))
        return;
    AlienWorld::MissionView mission;
    // A mission that is already assigned needs no further offer.
    if (!world->FindPlayerMissionOfType(kMissionInvasionAlienPlanet, mission) || mission.assignedTo != 0)
        return;
    // The attack has ended, which leaves 0 here, or has moved to another planet, so the offer is
    // out of date.
    if (mission.targetPlanet != m_midInvadedPlanet)
    {
        world->RemoveMission(mission.id);
        return;
    }
    // Offers need at least 180 seconds before the start. An attack set for 1600 is offered up to
    // 1420; later the mission just stays until a step finds it out of date.
    if (m_tmBeginPlanetInvasion - now < kAlienLeastMissionLead)
        return;
    bool onPlanet = false;
    MID scenePlanet = 0;
    if (!world->GetPlayerScene(onPlanet, scenePlanet))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (onPlanet)
    {
        if (scenePlanet == 0)
        {
            GAME_ASSERT_FAIL();
            return;
        }
        // The player is already at the threatened colony, so there is nothing left to announce.
        if (scenePlanet == m_midInvadedPlanet)
        {
            world->RemoveMission(mission.id);
            return;
        }
    }
    if (!world->IsPerson(mission.contact))
    {
        world->RemoveMission(mission.id);
        return;
    }
    // The contact must be in the player's stellar; otherwise the offer waits for a later step.
    if (world->GetStellarNameOfMobile(mission.contact) != world->GetStellarNameOfMobile(player) ||
        world->IsPlayerEngagedInSpace())
        return;
    world->OfferPlayerUsage(kUsageMissionContact, mission.contact, kAlienContactTimeout);
}

// --- The save game ------------------------------------------------------------------------------

void AlienInvasionSystem::Reset()
{
    m_fleets.clear();
    m_tmInvasionBegan = -1.0f;
    m_tmLastUpdateAlienInvasion = -1.0f;
    m_tmLastAlienSpacePortalCreated = -1.0f;
    m_tmLastAlienSpacePortalDestroyed = -1.0f;
    m_nNumAlienSpacePortalCreated = 0;
    ClearPlanetInvasion();
    m_ePrevInvadedPlanetFaction = 0;
    m_tmEndPlanetInvasion = -1.0f;
    m_tmCheckMissionThrottle = -1.0f;
}

XmlElement AlienInvasionSystem::SaveState()
{
    XmlElement e = XmlElement::Create("AlienInvasionSystem");
    WriteTime(e, "m_tmInvasionBegan", m_tmInvasionBegan);
    WriteTime(e, "m_tmLastUpdateAlienInvasion", m_tmLastUpdateAlienInvasion);
    WriteTime(e, "m_tmLastAlienSpacePortalCreated", m_tmLastAlienSpacePortalCreated);
    WriteTime(e, "m_tmLastAlienSpacePortalDestroyed", m_tmLastAlienSpacePortalDestroyed);
    if (m_nNumAlienSpacePortalCreated != 0)
        XML::WriteInt(e, "m_nNumAlienSpacePortalCreated", m_nNumAlienSpacePortalCreated);
    // Each portal's MID is followed by its fleet. LoadState matches them by position, so both must
    // be written for each entry and in the same order.
    for (auto& entry : m_fleets)
    {
        XML::WriteMID(e, "alien_space_portal", entry.first);
        XmlElement fleet = entry.second.SaveXML("alien_fleet");
        e.AttachChild(fleet);
    }
    if (m_midInvadedPlanet != 0)
        XML::WriteMID(e, "m_midInvadedPlanet", m_midInvadedPlanet);
    WriteFaction(e, "m_eInvadedPlanetFaction", m_eInvadedPlanetFaction);
    WriteFaction(e, "m_ePrevInvadedPlanetFaction", m_ePrevInvadedPlanetFaction);
    if (m_bInvadedColonyHasObservatory)
        XML::WriteBool(e, "m_bInvadedColonyHasObservatory", true);
    WriteTime(e, "m_tmBeginPlanetInvasion", m_tmBeginPlanetInvasion);
    WriteTime(e, "m_tmEndPlanetInvasion", m_tmEndPlanetInvasion);
    WriteTime(e, "m_tmBeginWave", m_tmBeginWave);
    WriteTime(e, "m_tmLastWaveSpawn", m_tmLastWaveSpawn);
    if (m_nNumWaveSpawn != 0)
        XML::WriteInt(e, "m_nNumWaveSpawn", m_nNumWaveSpawn);
    WriteTime(e, "m_tmCheckMissionThrottle", m_tmCheckMissionThrottle);
    return e;
}

// Readers leave a field alone when its element is missing, and existing fleets are not cleared
// here, so call Reset first.
void AlienInvasionSystem::LoadState(const XmlElement& e)
{
    XML::ReadFloat(e, "m_tmInvasionBegan", m_tmInvasionBegan, false);
    XML::ReadFloat(e, "m_tmLastUpdateAlienInvasion", m_tmLastUpdateAlienInvasion, false);
    XML::ReadFloat(e, "m_tmLastAlienSpacePortalCreated", m_tmLastAlienSpacePortalCreated, false);
    XML::ReadFloat(e, "m_tmLastAlienSpacePortalDestroyed", m_tmLastAlienSpacePortalDestroyed, false);
    XML::ReadInt(e, "m_nNumAlienSpacePortalCreated", m_nNumAlienSpacePortalCreated, false);

    std::vector<MID> portals;
    XML::ReadMIDVector(e, "alien_space_portal", portals, false);
    std::vector<AlienFleet> fleets;
    for (const XmlElement& child : e.Children("alien_fleet"))
    {
        AlienFleet fleet;
        fleet.LoadXML(child);
        fleets.push_back(fleet);
    }
    // Unequal lists are reported and then paired as far as the shorter one goes: with 3 portals
    // and 2 fleets the third portal gets no entry.
    if (portals.size() != fleets.size())
    {
        LogErr("AlienInvasionSystem::LoadState: " + std::to_string(portals.size()) + " portals but " +
                   std::to_string(fleets.size()) + " fleets",
               2);
        GAME_ASSERT_FAIL();
    }
    for (size_t i = 0; i < std::min(portals.size(), fleets.size()); ++i)
        m_fleets[portals[i]] = fleets[i];

    XML::ReadMID(e, "m_midInvadedPlanet", m_midInvadedPlanet, false);
    XML::ReadEnum(e, "m_eInvadedPlanetFaction", m_eInvadedPlanetFaction, EnumMap::Faction, false);
    XML::ReadEnum(e, "m_ePrevInvadedPlanetFaction", m_ePrevInvadedPlanetFaction, EnumMap::Faction, false);
    XML::ReadBool(e, "m_bInvadedColonyHasObservatory", m_bInvadedColonyHasObservatory, false);
    XML::ReadFloat(e, "m_tmBeginPlanetInvasion", m_tmBeginPlanetInvasion, false);
    XML::ReadFloat(e, "m_tmEndPlanetInvasion", m_tmEndPlanetInvasion, false);
    XML::ReadFloat(e, "m_tmBeginWave", m_tmBeginWave, false);
    XML::ReadFloat(e, "m_tmLastWaveSpawn", m_tmLastWaveSpawn, false);
    XML::ReadInt(e, "m_nNumWaveSpawn", m_nNumWaveSpawn, false);
    XML::ReadFloat(e, "m_tmCheckMissionThrottle", m_tmCheckMissionThrottle, false);
}
