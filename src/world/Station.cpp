#include "world/Station.h"

#include <algorithm>

#include <OgreLight.h>
#include <OgreSceneManager.h>
#include <OgreStringConverter.h>

#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/MediaPaths.h"
#include "core/Mobile.h"
#include "core/StringUtil.h"
#include "core/TimeSystem.h"
#include "core/UniverseSystem.h"
#include "objects/Person.h"
#include "objects/Ship.h"
#include "physics/PersonMovementData.h"
#include "physics/PhysicsSystem.h"
#include "story/TutorialSystem.h"
#include "world/Decor.h"
#include "world/RoomSystem.h"
#include "world/SceneFile.h"
#include "world/SceneSystem.h"

namespace
{
const std::string kStationFolder = kMediaFolder + "station/";
// Stations pull harder than open space and fight over a longer reach.
constexpr float kStationGravity = -50.0f;
constexpr float kStationCombatRangeSquared = 90000.0f;
}

Station::Station() : Scene(KindStation)
{
    m_gravity = kStationGravity;
    m_combatRangeSquared = kStationCombatRangeSquared;
}

Station::Station(const std::string& name, const std::string& descriptor) : Station()
{
    m_name = name;
    m_stationDescriptor = descriptor;
}

void Station::LoadXML(const XmlElement& element)
{
    const XmlElement e = FollowSceneFile(element, "Station", kStationFolder);
    if (!e)
        return;
    Scene::LoadXML(e);
    ReadVector3(e, "entrance_position", m_entrancePosition, true);
    ReadQuaternion(e, "entrance_orientation", m_entranceOrientation, false);
    ReadValueObjectVector(e, "dock_spot", m_dockSpots);
    ReadVector3List(e, "teleporter_position", m_teleporterPositions, false);
    ReadStdString(e, "skybox", m_skybox, false);
    ReadStdString(e, "room_set", m_roomSet, true);
    ReadVector3(e, "troop_spawn_location", m_troopSpawnLocation, true);
    ReadFloat(e, "troop_spawn_radius", m_troopSpawnRadius, true);
}

// --- Saved state -------------------------------------------------------------------------------

void Station::SaveState(XmlElement& parent, const std::string& name)
{
    Scene::SaveState(parent, name);
    XmlElement e = parent.GetChild(name, parent.CountChildren(name) - 1);
    WriteMID(e, "mid_orbit_planet", m_orbitPlanetMID);
    WriteEnum(e, "faction", m_faction, EnumMap::Faction);
    WriteMID(e, "mid_associated_ship", m_associatedShipMID);
    for (const auto& entry : m_dockSpotAssignments)
    {
        WriteStdString(e, "dock_spot_name", entry.first);
        WriteMID(e, "dock_spot_assignment", entry.second);
    }
    WriteMID(e, "bounty_officer", m_bountyOfficer);
    WriteMID(e, "cartographer", m_cartographer);
    WriteMID(e, "combat_trainer", m_combatTrainer);
    WriteMID(e, "communications_officer", m_communicationsOfficer);
    WriteMID(e, "mission_officer", m_missionOfficer);
}

void Station::LoadState(const XmlElement& e)
{
    Scene::LoadState(e);
    ReadMID(e, "mid_orbit_planet", m_orbitPlanetMID, true);
    ReadEnum(e, "faction", m_faction, EnumMap::Faction, true);
    ReadMID(e, "mid_associated_ship", m_associatedShipMID, true);
    std::vector<std::string> names;
    std::vector<MID> holders;
    ReadStringVector(e, "dock_spot_name", names, false);
    ReadMIDVector(e, "dock_spot_assignment", holders, false);
    if (names.size() != holders.size())
    {
        GAME_ASSERT_FAIL();
        LogErr("Station " + m_name + ": " + std::to_string(names.size()) + " saved dock spot names but " +
                   std::to_string(holders.size()) + " holders; only the pairs are read",
               2);
    }
    // Only whole pairs: the longer list is never read past the shorter.
    for (size_t i = 0; i < std::min(names.size(), holders.size()); ++i)
        m_dockSpotAssignments[names[i]] = holders[i];
    ReadMID(e, "bounty_officer", m_bountyOfficer, false);
    ReadMID(e, "cartographer", m_cartographer, false);
    ReadMID(e, "combat_trainer", m_combatTrainer, false);
    ReadMID(e, "communications_officer", m_communicationsOfficer, true);
    ReadMID(e, "mission_officer", m_missionOfficer, true);
}

void Station::Clear()
{
    Scene::Clear();
    m_orbitPlanetMID = 0;
    m_faction = 0;
    m_associatedShipMID = 0;
    m_bountyOfficer = m_cartographer = m_combatTrainer = m_communicationsOfficer = m_missionOfficer = 0;
    m_dockSpotAssignments.clear();
    m_hostileAlert = false;
}

// --- Activation --------------------------------------------------------------------------------

void Station::OnActivate()
{
    RoomSystem* rooms = RoomSystem::Get();
    GAME_ASSERT(rooms);
    if (rooms)
        rooms->BeginStation(this);
    Scene::OnActivate();
    if (rooms)
        rooms->UpdateAllMobileVisibility();
}

void Station::Deactivate()
{
    if (RoomSystem* rooms = RoomSystem::Get())
        rooms->EndStation();
    Scene::Deactivate();
}

void Station::CreateEnvironment()
{
    Scene::CreateEnvironment();
    if (RoomSystem* rooms = RoomSystem::Get())
    {
        for (const auto& entry : m_decors)
        {
            const Decor* decor = entry.second;
            rooms->AddRoomPiece(decor->GetMesh(), decor->GetEntity(), decor->GetPosition(), decor->GetRotation());
        }
        for (const auto& entry : m_decors)
            rooms->AddDecor(entry.second);
        rooms->FinishStation();
        for (Ogre::Light* light : m_createdLights)
            rooms->AddLight(light);
    }
    if (!m_skybox.empty() && m_sceneManager)
        m_sceneManager->setSkyBox(true, m_skybox, 435.0f, true, Ogre::Quaternion::IDENTITY, "Sky");
}

void Station::CheckFallThroughFloor(Person* person)
{
    if (!person || SceneSystem::Get()->GetCurrentScene() != this)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const TutorialSystem* tutorial = TutorialSystem::Get();
    if (tutorial && tutorial->GetActiveHoloChallenge() != 0)
        return;
    const Ogre::Vector3 position = person->GetPosition();
    if (position.y >= kFallThroughHeight)
        return;
    GAME_ASSERT_FAIL();
    LogErr("Fall thru floor: " + person->GetName() + " " + Ogre::StringConverter::toString(position), 2);
    PhysicsSystem::Get()->SetMobilePosition(m_troopSpawnLocation, person);
    if (PersonMovementData* movement = person->GetMovementData())
        movement->time_fall_start = -1.0f;
    SpawnSceneParticles(m_troopSpawnLocation, Ogre::Quaternion::IDENTITY, "TeleportToHoloRoom",
                        TimeSystem::Get()->GetGameTime() + 10.0f);
}

Ship* Station::GetAssociatedShip() const
{
    Mobile* mobile = UniverseSystem::Get()->GetMobile(m_associatedShipMID);
    if (!mobile || !mobile->IsMobileType(MobileType_Ship))
    {
        LogMsg("Station::GetAssociatedShip failed for " + m_name, 2);
        return nullptr;
    }
    return mobile->AsShip();
}

const DockSpot* Station::GetDockSpot(const std::string& name) const
{
    for (const DockSpot& spot : m_dockSpots)
        if (spot.m_name == name)
            return &spot;
    return nullptr;
}

MID Station::GetDockSpotOccupant(const std::string& name) const
{
    auto found = m_dockSpotAssignments.find(name);
    return found != m_dockSpotAssignments.end() ? found->second : 0;
}

bool Station::AssignDockSpot(const std::string& name, const Mobile* mobile)
{
    if (!mobile || !GetDockSpot(name) || GetDockSpotOccupant(name) != 0)
        return false;
    m_dockSpotAssignments[name] = mobile->GetMID();
    return true;
}

void Station::ReleaseDockSpot(const std::string& name)
{
    m_dockSpotAssignments.erase(name);
}

bool Station::GetDockSpot(const std::string& name, Ogre::Vector3& position, Ogre::Quaternion& orientation) const
{
    const DockSpot* spot = GetDockSpot(name);
    if (!spot)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    position = spot->m_shipPosition;
    orientation = spot->m_shipOrientation;
    return true;
}

// The alert's sirens and defenders come with the station interiors; the
// station remembers that it was raised.
void Station::RaiseHostileAlert()
{
    m_hostileAlert = true;
}
