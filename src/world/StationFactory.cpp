/*
 * Reads station descriptors into a map keyed by their name and builds stations from them. Init has
 * to run first, since creating a station looks its descriptor up in that map. Creation then opens
 * the scene file, fills a new Station from it, registers it with the universe and, if asked, puts
 * a crew inside and records its officers by MID. An unknown descriptor or an unreadable scene file
 * yields null.
 */
#include "world/StationFactory.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"
#include "world/CrewRoles.h"
#include "world/UniverseSystem.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "story/ConversationData.h"
#include "strategy/FactionSystem.h"
#include "world/SceneSystem.h"
#include "world/Station.h"

namespace
{
const std::string kStationSceneFolder = kMediaFolder + "station/";
}

StationFactory::StationFactory() = default;

StationFactory::~StationFactory() = default;

void StationFactory::Init()
{
    LogMsg("StationFactory::Init", 3);
    LoadDescriptors();
}

void StationFactory::LoadDescriptors()
{
    LoadDescriptors(XML::OpenDocument(kSpreadsheetFolder + std::string("station.xml"), "station_descriptors"));
}

// Adds to the descriptors already held; a null root leaves them as they were.
void StationFactory::LoadDescriptors(const XmlElement& root)
{
    if (!root)
        return;
    for (const XmlElement& e : root.Children("station_descriptor"))
    {
        StationDesc desc;
        desc.LoadXML(e);
        // Names have to be unique, because the assignment below replaces an earlier descriptor of
        // the same name.
        GAME_ASSERT(m_descriptors.count(desc.m_desc) == 0);
        m_descriptors[desc.m_desc] = desc;
    }
}

// The pointer leads into the map itself, so it is good only while that entry exists.
const StationDesc* StationFactory::FindStationDesc(const std::string& name) const
{
    const auto found = m_descriptors.find(name);
    if (found == m_descriptors.end())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return &found->second;
}

// An unknown name gives an empty string, after the assertion in the lookup.
std::string StationFactory::GetShipTemplate(const std::string& name) const
{
    const StationDesc* desc = FindStationDesc(name);
    return desc ? desc->m_shipTemplate : std::string();
}

Station* StationFactory::CreateStation(const std::string& descriptor, const std::string& stationName, bool spawnCrew)
{
    const StationDesc* desc = FindStationDesc(descriptor);
    if (!desc)
        return nullptr;
    // A crew is picked by the faction's count of built stations: without
    // the faction's record no station is registered.
    int seed = 0;
    if (spawnCrew)
    {
        FactionSystem* factions = FactionSystem::Get();
        const FactionResources* resources = factions->GetFactionResources(desc->m_faction);
        if (!resources)
        {
            GAME_ASSERT_FAIL();
            LogErr("StationFactory::CreateStation: no resources of the faction of " + descriptor, 2);
            return nullptr;
        }
        seed = resources->GetBuiltStations();
    }

    // The file is opened before the station is made, so a failure here leaves nothing to delete or
    // unregister.
    std::string error;
    const XmlElement root = XML::TryOpenDocument(kStationSceneFolder + desc->m_sceneFile, "station", error);
    if (!root)
    {
        GAME_ASSERT_FAIL();
        LogErr("StationFactory::CreateStation: " + error, 2);
        return nullptr;
    }
    Station* station = new Station();
    station->SetStationDescriptor(descriptor);
    station->LoadXML(root);
    // Set after the load, so the caller's name and the descriptor's faction win over whatever the
    // scene file brought.
    station->SetName(stationName);
    station->SetFaction(desc->m_faction);
    UniverseSystem::Get()->AddDynamicStation(station);
    if (spawnCrew)
        SpawnCrew(station, *desc, seed);
    station->SetCharacterScale(desc->m_characterScale);
    return station;
}

void StationFactory::SpawnCrew(Station* station, const StationDesc& desc, int seed) const
{
    FactionSystem* factions = FactionSystem::Get();
    PersonFactory* persons = PersonFactory::Get();
    for (const CrewDesc& crew : desc.m_crew)
    {
        Person* person =
            persons->InstantiateNamed(crew.m_personTemplate, factions->NextUniqueStationName(desc.m_faction), -1);
        // A member that cannot be made is skipped, and the rest still come aboard.
        if (!person)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        const std::vector<int>& personalities = crew.m_randomizedPersonalities;
        if (!personalities.empty())
        {
            // The seed wraps around the list: with 4 built stations and 3 personalities, 4 % 3 = 1
            // picks the second. The check for an empty list above also keeps the modulo from
            // dividing by zero.
            if (ConversationData* conversation = person->GetConversationData())
                conversation->SetPersonality(personalities[size_t(seed) % personalities.size()]);
            else
                GAME_ASSERT_FAIL();
        }
        SceneSystem::Get()->EnterScene(person, station, crew.m_position, crew.m_rotation);
        // Each post holds one MID, so a later member of the same occupation replaces the earlier
        // one. Other occupations board without being recorded.
        switch (crew.m_occupation)
        {
        case Occupation_MissionOfficer:
            station->SetMissionOfficer(person->GetMID());
            break;
        case Occupation_CommunicationsOfficer:
            station->SetCommunicationsOfficer(person->GetMID());
            break;
        case Occupation_Cartographer:
            station->SetCartographer(person->GetMID());
            break;
        case Occupation_Trainer:
            station->SetCombatTrainer(person->GetMID());
            break;
        case Occupation_BountyOfficer:
            station->SetBountyOfficer(person->GetMID());
            break;
        default:
            break;
        }
    }
}
