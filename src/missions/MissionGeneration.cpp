// The missions the rest of the game asks for, made on the spot: their
// fields, titles, scan images and the tokens of their brief texts.
#include <algorithm>

#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/MobileType.h"
#include "core/SceneType.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "missions/CareerWorld.h"
#include "missions/Mission.h"
#include "missions/MissionData.h"
#include "missions/MissionSystem.h"
#include "missions/MissionWorld.h"
#include "missions/RankEntry.h"
#include "missions/RankSystem.h"

namespace
{
constexpr int kFactionPirate = 5;
constexpr int kFactionAlien = 7;
// Credits of the generated missions grow with the player's rank up to this.
constexpr int kRankFactorCap = 6;

// A failed precondition: reported, and no mission is made.
Mission* Refuse()
{
    GAME_ASSERT_FAIL();
    return nullptr;
}

// Rank 4 gives 4, so an invasion pays 4 * 500 = 2000 credits; from rank 6 on the factor stays 6
// and the same mission pays 3000.
int RankFactor()
{
    return std::min(RankSystem::Get()->GetPlayerRank(), kRankFactorCap);
}

// The test for 0 comes first, so an empty MID counts as no match without asking the world.
bool IsKind(MID mid, int kind)
{
    return mid != 0 && MissionWorld::Get()->GetMobileType(mid) == kind;
}

// Whether an object's name may stand in a file name of the media folder: no
// step up out of a folder and no absolute path.
bool IsSafeMediaName(const std::string& name)
{
    if (name.empty())
        return true;
    // A leading slash of either kind, or a colon in second place as in "C:", would make the path
    // start somewhere other than the media folder.
    if (name[0] == '/' || name[0] == '\\' || (name.size() > 1 && name[1] == ':'))
        return false;
    std::string::size_type start = 0;
    // Compares whole parts between slashes of either kind, so "a/../b" is rejected while "a..b"
    // passes. The <= covers a trailing slash: for "ab/" start becomes 3, the length of the name,
    // where substr still gives an empty part and the loop ends.
    while (start <= name.size())
    {
        const std::string::size_type end = name.find_first_of("/\\", start);
        const std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "..")
            return false;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return true;
}
}

// Sets the fields shared by the generated missions before the mission is registered. Ownership
// goes to RegisterMission, so callers get a pointer they must not delete, or null when
// registration fails.
Mission* MissionSystem::MakeMission(int type, int faction, const std::string& title, int priority, int credits,
                                    int rankPoints, float expiry, bool summary)
{
    auto made = std::make_unique<Mission>(type, faction);
    made->SetTitle(title);
    made->SetPriority(priority);
    made->SetCredits(credits);
    made->SetRankPoints(rankPoints);
    made->SetExpiry(expiry);
    made->SetDisplayMissionSummary(summary);
    return RegisterMission(std::move(made));
}

// Belongs at the end of each Create method: the scan image is chosen from the target ship or
// planet, and the log line names the contact, so both must be set by then.
Mission* MissionSystem::FinishGenerated(Mission* mission) const
{
    SetMissionScanImage(mission);
    LogMissionGenerated(mission);
    return mission;
}

// Sets the MID and the name together; changing only the MID would leave the previous contact's
// name in the log lines.
void MissionSystem::SetContactOf(Mission* mission, MID contact) const
{
    mission->SetContact(contact);
    mission->SetContactName(MissionWorld::Get()->GetDisplayName(contact));
}

// A bad planet or a player without a faction asserts, but a faction without a cartographer is an
// ordinary case and quietly gives null. The reward is a fixed 3000 credits without rank points,
// whatever the player's rank.
Mission* MissionSystem::CreateAlienPlanetInvasionMission(MID planet)
{
    const MissionWorld* world = MissionWorld::Get();
    const int faction = CareerWorld::Get()->GetPlayerFaction();
    if (!IsKind(planet, MobileType_Planet) || faction == 0)
        return Refuse();
    const MID contact = FindFactionOfficer(faction, Role_Cartographer, 0);
    if (!IsKind(contact, MobileType_Person))
        return nullptr;
    Mission* mission =
        MakeMission(MissionType_AlienPlanetInvasion, faction, "Alien Planet Invasion: " + world->GetName(planet), 11,
                    3000, 0, GameNow() + 600.0f, false);
    if (!mission)  // every mission id is spent (logged)
        return nullptr;
    SetContactOf(mission, contact);
    mission->SetTargetFaction(kFactionAlien);
    mission->SetTargetPlanet(planet, world->GetDisplayName(planet));
    return FinishGenerated(mission);
}

// Traces the target step by step, from the band to its leader, to the ship he pilots, to the
// planet nearest that ship. Each step needs the one before, and a break anywhere refuses the
// mission before it is made.
Mission* MissionSystem::CreateBountyMission(const std::string& pirateBand, Mobile* bountyOfficer)
{
    MissionWorld* world = MissionWorld::Get();
    if (pirateBand.empty() || !bountyOfficer)
        return Refuse();
    const MID leader = world->GetPirateLeader(pirateBand);
    if (!IsKind(leader, MobileType_Person))
        return Refuse();
    const MID ship = world->GetShipOfPilot(leader);
    if (ship == 0 || !world->IsInScene(ship))
        return Refuse();
    const MID planet = world->GetNearestPlanet(ship);
    if (planet == 0)
        return Refuse();
    // The mission belongs to faction 0, not to the officer's faction. RefreshExpiry passes over
    // bounties, so these 1500 seconds run from creation and accepting the mission does not renew
    // them.
    Mission* mission = MakeMission(MissionType_Bounty, 0, "Bounty Hunt " + world->GetName(leader), 1,
                                   GetBountyCredits(pirateBand), 3, GameNow() + 1500.0f, false);
    if (!mission)  // every mission id is spent (logged)
        return nullptr;
    SetContactOf(mission, world->GetMID(bountyOfficer));
    mission->SetTargetFaction(kFactionPirate);
    mission->SetTargetPerson(leader, world->GetDisplayName(leader));
    mission->SetTargetShip(ship, world->GetDisplayName(ship));
    mission->SetTargetPlanet(planet, world->GetDisplayName(planet));
    mission->SetTargetPirateBand(pirateBand);
    // The location is written into the text now, so the hint tells where the leader was when the
    // mission was made and does not follow him.
    std::string seen = TextDirectory::Get()->LookupText("LAST_SEEN");
    TextDirectory::InsertVar(seen, "$LOCATION$", world->GetLocationText(leader));
    mission->AddKnownInfo(std::make_unique<MissionInfo>(seen));
    return FinishGenerated(mission);
}

// One station lookup supplies both the contact, from its mission officer post, and the home
// planet, from its orbit. The two factions are taken as given and not compared with the station's,
// so the caller must pass matching ones.
Mission* MissionSystem::CreateInvasionMission(MID stationShip, MID planet, int faction, int targetFaction)
{
    const MissionWorld* world = MissionWorld::Get();
    MissionWorld::StationInfo station;
    MID orbitPlanet = 0;
    // Every condition is checked before the mission exists.
    if (stationShip == 0 || planet == 0 || !world->GetStation(stationShip, station, orbitPlanet))
        return Refuse();
    const MID officer = station.officers[Role_MissionOfficer];
    if (!IsKind(officer, MobileType_Person) || !IsKind(orbitPlanet, MobileType_Planet))
        return Refuse();
    Mission* mission = MakeMission(MissionType_Invasion, faction, "Invade Planet " + world->GetName(planet), 9,
                                   RankFactor() * 500, 5, GameNow() + 360.0f, true);
    if (!mission)  // every mission id is spent (logged)
        return nullptr;
    SetContactOf(mission, officer);
    mission->SetTargetFaction(targetFaction);
    mission->SetHome(orbitPlanet, world->GetDisplayName(orbitPlanet), stationShip, world->GetDisplayName(stationShip));
    mission->SetTargetPlanet(planet, world->GetDisplayName(planet));
    return FinishGenerated(mission);
}

// Works like CreateInvasionMission but aims at a ship. The home side comes from stationShip and
// must be complete, while the target side depends on what targetShip is.
Mission* MissionSystem::CreateSpaceBattleMission(MID targetShip, MID stationShip, int faction, int targetFaction)
{
    const MissionWorld* world = MissionWorld::Get();
    MissionWorld::StationInfo station;
    MID orbitPlanet = 0;
    if (targetShip == 0 || stationShip == 0 || !world->GetStation(stationShip, station, orbitPlanet))
        return Refuse();
    const MID officer = station.officers[Role_MissionOfficer];
    if (!IsKind(officer, MobileType_Person) || !IsKind(orbitPlanet, MobileType_Planet))
        return Refuse();
    // A station as the target: its own station scene names the planet it
    // orbits. Any other target is the alien space portal.
    const bool targetIsStation = world->IsStationShip(targetShip);
    MID targetPlanet = 0;
    // The target's planet is looked up before MakeMission, because a refusal after that would
    // leave a registered mission half filled.
    if (targetIsStation)
    {
        MissionWorld::StationInfo target;
        if (!world->GetStation(targetShip, target, targetPlanet) || !IsKind(targetPlanet, MobileType_Planet))
            return Refuse();
    }
    // At rank 2 this pays 2 * 750 = 1500 credits, and from rank 6 on 4500. The mission summary is
    // switched on only for a station target.
    Mission* mission = MakeMission(MissionType_SpaceBattle, faction, "Invade " + world->GetName(targetShip), 9,
                                   RankFactor() * 750, 5, GameNow() + 360.0f, targetIsStation);
    if (!mission)  // every mission id is spent (logged)
        return nullptr;
    SetContactOf(mission, officer);
    mission->SetTargetFaction(targetFaction);
    mission->SetHome(orbitPlanet, world->GetDisplayName(orbitPlanet), stationShip, world->GetDisplayName(stationShip));
    mission->SetTargetShip(targetShip, world->GetDisplayName(targetShip));
    mission->SetTargetStellar(world->GetSceneName(targetShip));
    // Only a station has an orbited planet to name. A mission against the portal is given the name
    // of another brief in its place.
    if (targetIsStation)
        mission->SetTargetPlanet(targetPlanet, world->GetDisplayName(targetPlanet));
    else
        mission->SetBriefOverride("alien space portal mission brief override");
    return FinishGenerated(mission);
}

// The contact is this station's own cartographer, with no search through the faction's other
// stations. The wormhole fills two fields: it is the target object, and the scene it lies in is
// the target stellar.
Mission* MissionSystem::CreateSurveyPlanetMission(MID stationShip, MID wormhole, MID planet, int faction)
{
    const MissionWorld* world = MissionWorld::Get();
    MissionWorld::StationInfo station;
    MID orbitPlanet = 0;
    if (stationShip == 0 || wormhole == 0 || planet == 0 || !world->GetStation(stationShip, station, orbitPlanet))
        return Refuse();
    const MID cartographer = station.officers[Role_Cartographer];
    if (!IsKind(cartographer, MobileType_Person))
        return Refuse();
    // The expiry of -1 is the value RefreshExpiry leaves alone, so assigning the mission does not
    // put a deadline on it.
    Mission* mission =
        MakeMission(MissionType_SurveyPlanet, faction, "A New Galaxy", 10, RankFactor() * 1000, 10, -1.0f, false);
    if (!mission)  // every mission id is spent (logged)
        return nullptr;
    SetContactOf(mission, cartographer);
    // The home is the station alone, with planet 0 and an empty name. The orbited planet is
    // fetched only because GetStation asks for somewhere to put it.
    mission->SetHome(0, std::string(), stationShip, world->GetDisplayName(stationShip));
    mission->SetTargetMobile(wormhole, world->GetDisplayName(wormhole));
    mission->SetTargetStellar(world->GetSceneName(wormhole));
    mission->SetTargetPlanet(planet, world->GetDisplayName(planet));
    return FinishGenerated(mission);
}

// Unlike the survey mission, this one requires the wormhole to be in a scene already and names no
// target planet. It pays the same credits but 5 rank points instead of 10.
Mission* MissionSystem::CreateUnstableWormholeMission(MID wormhole, MID stationShip, int faction)
{
    const MissionWorld* world = MissionWorld::Get();
    MissionWorld::StationInfo station;
    MID orbitPlanet = 0;
    if (wormhole == 0 || stationShip == 0 || !world->IsInScene(wormhole) ||
        !world->GetStation(stationShip, station, orbitPlanet))
        return Refuse();
    const MID cartographer = station.officers[Role_Cartographer];
    if (!IsKind(cartographer, MobileType_Person))
        return Refuse();
    Mission* mission = MakeMission(MissionType_UnstableWormhole, faction, "Investigate Wormhole", 10,
                                   RankFactor() * 1000, 5, -1.0f, false);
    if (!mission)  // every mission id is spent (logged)
        return nullptr;
    SetContactOf(mission, cartographer);
    mission->SetHome(0, std::string(), stationShip, world->GetDisplayName(stationShip));
    mission->SetTargetMobile(wormhole, world->GetDisplayName(wormhole));
    mission->SetTargetStellar(world->GetSceneName(wormhole));
    return FinishGenerated(mission);
}

// The person serves only to choose the faction whose cartographer becomes the contact. If there is
// none, the result is null without an assertion; a missing or misplaced path asserts.
Mission* MissionSystem::CreatePathToAlienStellarMission(Mobile* person)
{
    const MissionWorld* world = MissionWorld::Get();
    if (!person)
        return Refuse();
    const MID cartographer = FindFactionOfficer(world->GetFaction(world->GetMID(person)), Role_Cartographer, 0);
    if (cartographer == 0)
        return nullptr;
    // The path has to lie in a stellar scene, because the name of that scene becomes the mission's
    // target stellar.
    const MID path = world->GetPathOfTheSunOrVoid();
    if (!IsKind(cartographer, MobileType_Person) || path == 0 || !world->Exists(path) ||
        world->GetSceneKind(path) != SceneType_Stellar)
        return Refuse();
    // Gives neither credits nor rank points, and has no deadline to refresh.
    Mission* mission = MakeMission(MissionType_PathToAlienStellar, world->GetFaction(cartographer),
                                   "Path to Alien Stellar", 10, 0, 0, -1.0f, false);
    if (!mission)  // every mission id is spent (logged)
        return nullptr;
    SetContactOf(mission, cartographer);
    mission->SetTargetMobile(path, world->GetDisplayName(path));
    mission->SetTargetStellar(world->GetSceneName(path));
    return FinishGenerated(mission);
}

// A band of power 0 is worth 750 credits and one of power 3 is worth 750 * 4 = 3000. The band must
// be known to the world, but whether it has any ship left does not affect the price.
int MissionSystem::GetBountyCredits(const std::string& pirateBand) const
{
    bool anyShipLeft = false;
    if (pirateBand.empty() || !MissionWorld::Get()->FindPirateBand(pirateBand, anyShipLeft))
    {
        GAME_ASSERT_FAIL();
        return 0;
    }
    return 750 * (1 + MissionWorld::Get()->GetPiratePower(pirateBand));
}

// Builds the title shown to the player from the text directory, whereas the mission's own GetTitle
// holds the fixed English one used in logs. A type without a text here gives an empty string and
// no assertion, so callers must be ready for that.
std::string MissionSystem::GetMissionTitle(const Mission* mission) const
{
    if (!mission)
    {
        GAME_ASSERT_FAIL();
        return "INVALID";
    }
    const char* id = nullptr;
    const char* token = nullptr;
    // Points at a name inside the mission, avoiding a copy. It stays null for the types whose
    // title has no token, so it may be read only when token is set.
    const std::string* value = nullptr;
    switch (mission->GetMissionType())
    {
    case MissionType_Bounty:
        id = "BOUNTY_MISSION_TITLE", token = "$TARGET$", value = &mission->GetTargetPersonName();
        break;
    case MissionType_Invasion:
        id = "INVASION_MISSION_TITLE", token = "$PLANET$", value = &mission->GetTargetPlanetName();
        break;
    case MissionType_LostCrew:
        id = "LOST_CREW_MISSION_TITLE", token = "$PLANET$", value = &mission->GetTargetPlanetName();
        break;
    case MissionType_SpaceBattle:
        id = "SPACE_BATTLE_MISSION_TITLE", token = "$TARGET$", value = &mission->GetTargetShipName();
        break;
    case MissionType_SurveyPlanet:
        id = "SURVEY_PLANET_MISSION_TITLE";
        break;
    case MissionType_UnstableWormhole:
        id = "UNSTABLE_WORMHOLE_MISSION_TITLE";
        break;
    case MissionType_PathToAlienStellar:
        id = "PATH_TO_ALIEN_STELLAR_MISSION_TITLE";
        break;
    case MissionType_AlienPlanetInvasion:
        id = "ALIEN_PLANET_INVASION_MISSION_TITLE", token = "$PLANET$", value = &mission->GetTargetPlanetName();
        break;
    default:
        return std::string();
    }
    std::string text = TextDirectory::Get()->LookupText(id);
    if (token)
        TextDirectory::InsertVar(text, token, *value);
    return text;
}

// Chooses mesh, material and kind by mission type. Ships show their own look, planets share one
// mesh with their own galaxy material, and the remaining types use fixed images. When the world
// has no look for the target the method returns early and the mission's scan image stays as it
// was.
void MissionSystem::SetMissionScanImage(Mission* mission) const
{
    if (!mission)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const MissionWorld* world = MissionWorld::Get();
    std::string mesh;
    std::string material;
    int kind = MobileType_None;
    switch (mission->GetMissionType())
    {
    case MissionType_Bounty:
    case MissionType_SeekAndDestroy:
    case MissionType_SpaceBattle:
        if (!world->GetShipLook(mission->GetTargetShipMID(), mesh, material))
            return;
        kind = MobileType_Ship;
        break;
    case MissionType_Invasion:
    case MissionType_LostCrew:
    case MissionType_AlienPlanetInvasion:
        if (!world->GetPlanetGalaxyMaterial(mission->GetTargetPlanetMID(), material))
            return;
        mesh = "GalaxyViewPlanet.mesh";
        kind = MobileType_Planet;
        break;
    case MissionType_SurveyPlanet:
        // The material is left empty here; only the mesh is given.
        mesh = "beacon_scan_image.mesh";
        kind = MobileType_Device;
        break;
    case MissionType_UnstableWormhole:
        mesh = "SceneImagePlane.mesh";
        material = "UnstableWormholePortrait";
        kind = MobileType_Device;
        break;
    case MissionType_PathToAlienStellar:
    {
        // The portrait of the place the player's rune leads to.
        mesh = "SceneImagePlane.mesh";
        kind = MobileType_Device;
        // Set before the runes are checked, so a player who is no person or carries neither rune
        // asserts but still gets a complete image. With both flags the Sun wins, being tested
        // first.
        material = "ShimmeringNebulaPortrait";
        const MID player = world->GetPlayerMID();
        if (world->GetMobileType(player) != MobileType_Person)
            GAME_ASSERT_FAIL();
        else if (HoldsStoryFlag(player, kStoryFlagRuneOfTheSun))
            material = "ShimmeringNebulaPortrait";
        else if (HoldsStoryFlag(player, kStoryFlagRuneOfTheVoid))
            material = "ThreeRedStarsPortrait";
        else
            GAME_ASSERT_FAIL();
        break;
    }
    default:
        GAME_ASSERT_FAIL();
        return;
    }
    mission->SetScanImage(mesh, material, kind, Ogre::Vector3::ZERO, std::string(), 0.0f);
}

void MissionSystem::LogMissionGenerated(const Mission* mission) const
{
    if (!mission)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    LogMsg("MissionSystem::LogMissionGenerated: " + mission->GetTitle() +
               " (ID:" + std::to_string(mission->GetMissionId()) + "), Contact:" + mission->GetContactName() +
               ", MID:" + std::to_string(mission->GetContact()),
           2);
}

// Works on a copy and fills in what it can: faction names first, then the names of the objects,
// then the next rank. A token whose object is missing, or whose value is refused, stays in the
// text as it is.
std::string MissionSystem::ReplaceTextTokens(const Mission* mission, const std::string& source) const
{
    std::string text = source;
    if (!mission)
    {
        GAME_ASSERT_FAIL();
        return text;
    }
    const MissionWorld* world = MissionWorld::Get();
    // The first occurrence of the token, when the value may stand in a file
    // name: brief steps name their voice files with these tokens.
    const auto replace = [&text, mission](const char* token, const std::string& value) {
        const std::string::size_type at = text.find(token);
        if (at == std::string::npos)
            return;
        if (!IsSafeMediaName(value))
        {
            LogErr("MissionSystem::ReplaceTextTokens: " + mission->GetTitle() + ": the name \"" + value + "\" for " +
                       token + " would lead out of the media folder; it is not filled in",
                   2);
            return;
        }
        text.replace(at, std::string(token).size(), value);
    };
    const auto ownName = [world](MID mid) { return mid != 0 && world->Exists(mid) ? world->GetName(mid) : ""; };
    const auto replaceObject = [&](const char* token, MID mid) {
        // The test is needed although ownName makes it too: ownName would return an empty string,
        // which counts as an acceptable value and would wipe out the token.
        if (mid != 0 && world->Exists(mid))
            replace(token, ownName(mid));
    };
    replace("$FRIENDLY_FACTION$", EnumMap::GetEnumName(EnumMap::Faction, mission->GetFaction()));
    replaceObject("$HOME_PLANET$", mission->GetHomePlanetMID());
    replaceObject("$HOME_STATION$", mission->GetHomeStationMID());
    replace("$TARGET_FACTION$", EnumMap::GetEnumName(EnumMap::Faction, mission->GetTargetFaction()));
    replaceObject("$TARGET_PERSON$", mission->GetTargetPersonMID());
    replaceObject("$TARGET_SHIP$", mission->GetTargetShipMID());
    replaceObject("$TARGET_PLANET$", mission->GetTargetPlanetMID());

    // The rank is looked up only when the text asks for it, so other texts raise no assertion for
    // a player who is already at the top or has no rank table.
    const bool wantsRank =
        text.find("$NEXT_RANK$") != std::string::npos || text.find("$NEXT_RANK_VO_FILE$") != std::string::npos;
    if (!wantsRank)
        return text;
    const MID player = world->GetPlayerMID();
    const CareerWorld* career = CareerWorld::Get();
    const std::vector<RankEntry>* table =
        world->GetMobileType(player) == MobileType_Person ? career->GetRankTable(world->GetFaction(player)) : nullptr;
    // A player at the highest rank has no next one: this asserts and falls back to that rank's own
    // entry.
    int next = RankSystem::Get()->GetPlayerRank() + 1;
    if (next > RankSystem::kFactionCommanderRank)
    {
        GAME_ASSERT_FAIL();
        next = RankSystem::kFactionCommanderRank;
    }
    // The table needs a row for the next rank: with next at 4 and only three rows it asserts and
    // returns the text with the earlier tokens filled in and the rank tokens still standing.
    if (!table || next > static_cast<int>(table->size()))
    {
        GAME_ASSERT_FAIL();
        return text;
    }
    // Ranks count from 1 and rows from 0, so a player of rank 2 has next at 3 and reads row 2.
    const RankEntry& entry = (*table)[next - 1];
    // Title and voice file pass the same file name check as the object names, so a title
    // containing a ".." part would be logged and left out.
    replace("$NEXT_RANK$", TextDirectory::Get()->LookupTextOrSame(entry.m_title));
    replace("$NEXT_RANK_VO_FILE$", entry.m_voice);
    return text;
}
