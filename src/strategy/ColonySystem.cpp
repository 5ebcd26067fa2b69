#include "strategy/ColonySystem.h"

#include <memory>
#include <vector>

#include "core/EnumMap.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/LogSystem.h"
#include "objects/Mobile.h"
#include "core/TimeSystem.h"
#include "objects/Building.h"
#include "objects/Flier.h"
#include "objects/FlierFactory.h"
#include "objects/Planet.h"
#include "strategy/FactionSystem.h"
#include "world/Landscape.h"
#include "world/SceneSystem.h"

ColonySystem::ColonySystem() = default;

ColonySystem::~ColonySystem() = default;

void ColonySystem::Init()
{
    LogMsg("ColonySystem::Init", 3);
}

void ColonySystem::Update() {}

Colony* ColonySystem::GetColony(int colonyId) const
{
    const auto found = m_colonies.find(colonyId);
    return found == m_colonies.end() ? nullptr : found->second.get();
}

void ColonySystem::OnBuildingDestroyed(MID building, int colonyId)
{
    Colony* colony = GetColony(colonyId);
    if (!colony)
        return;
    colony->RemoveBuilding(building);
    RemoveIfEmpty(colony);
}

void ColonySystem::OnTurretDestroyed(uint32_t colonyId, MID turret)
{
    Colony* colony = GetColony(static_cast<int>(colonyId));
    if (!colony)
        return;
    colony->RemoveTurret(turret);
    RemoveIfEmpty(colony);
}

void ColonySystem::OnFlierDestroyed(uint32_t colonyId, MID flier)
{
    Colony* colony = GetColony(static_cast<int>(colonyId));
    if (!colony)
        return;
    colony->RemoveFlier(flier);
    RemoveIfEmpty(colony);
}

void ColonySystem::RemoveIfEmpty(const Colony* colony)
{
    if (colony->GetBuildings().empty() && colony->GetTurrets().empty() && colony->GetTroops().empty())
        m_colonies.erase(colony->GetId());
}

Colony* ColonySystem::GetColonyOnPlanet(MID planet) const
{
    for (const auto& entry : m_colonies)
        if (entry.second->GetPlanetMID() == planet)
            return entry.second.get();
    return nullptr;
}

int ColonySystem::CountFactionColonies(int faction) const
{
    int count = 0;
    for (const auto& entry : m_colonies)
        if (entry.second->GetFaction() == faction)
            ++count;
    return count;
}

Colony* ColonySystem::CreateColony(Mobile* planet, int faction)
{
    if (!planet)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    auto colony = std::make_unique<Colony>(planet->GetMID(), faction, planet->GetName());
    colony->SetTimeColonized(TimeSystem::Get()->GetGameTime());
    std::unique_ptr<Colony>& slot = m_colonies[colony->GetId()];
    GAME_ASSERT(!slot);
    slot = std::move(colony);
    planet->SetFaction(faction);
    LogMsg("ColonySystem::CreateColony: " + planet->GetName() + ", " + EnumMap::GetEnumName(EnumMap::Faction, faction),
           2);
    return slot.get();
}

Colony* ColonySystem::FindColony(Landscape* landscape)
{
    Mobile* planet = landscape ? landscape->GetPlanet() : nullptr;
    if (!planet)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    Colony* colony = GetColonyOnPlanet(planet->GetMID());
    GAME_ASSERT(colony);
    return colony;
}

bool ColonySystem::Reserve(Colony* colony, int type, const std::string& templateName)
{
    if (!colony || templateName.empty())
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    colony->GetReserves().AddUnits(type, templateName, 1);
    return true;
}

bool ColonySystem::BuildBuilding(Landscape* landscape, int faction, int buildingType)
{
    const Faction* record = FactionSystem::Get()->GetFaction(faction);
    Mobile* planet = landscape ? landscape->GetPlanet() : nullptr;
    if (!record || !planet)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    Colony* colony = GetColonyOnPlanet(planet->GetMID());
    if (!colony)
        colony = CreateColony(planet, faction);
    return Reserve(colony, MobileType_Building, record->GetBuildingTemplate(buildingType));
}

bool ColonySystem::AddTroop(Landscape* landscape, int faction, const Ogre::Vector3& position)
{
    const Faction* record = FactionSystem::Get()->GetFaction(faction);
    return record && Reserve(FindColony(landscape), MobileType_Person, record->GetNewTroopTemplate());
}

bool ColonySystem::AddTurret(Landscape* landscape, int faction)
{
    const Faction* record = FactionSystem::Get()->GetFaction(faction);
    return record && Reserve(FindColony(landscape), MobileType_Turret, record->GetNewTurretTemplate());
}

bool ColonySystem::AddFlier(Landscape* landscape, int faction)
{
    const Faction* record = FactionSystem::Get()->GetFaction(faction);
    return record && Reserve(FindColony(landscape), MobileType_Flier, record->GetNewFlierTemplate());
}

bool ColonySystem::AddMech(Landscape* landscape, int faction)
{
    const Faction* record = FactionSystem::Get()->GetFaction(faction);
    return record && Reserve(FindColony(landscape), MobileType_Person, record->GetNewMechTemplate());
}

bool ColonySystem::LaunchReserveFlier(Building* building, Colony* colony)
{
    if (!building || !colony)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const std::string templateName = colony->GetReserves().TakeOneUnit(MobileType_Flier);
    if (templateName.empty())
        return false;
    Scene* scene = building->GetScene();
    const Faction* record = FactionSystem::Get()->GetFaction(building->GetFaction());
    if (!scene || !scene->IsLandscape() || !record)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const Ogre::Vector3 position = building->GetPosition() + Ogre::Vector3(0.0f, building->GetBoundingRadius(), 0.0f);
    Flier* flier =
        CreateFlier(colony, static_cast<Landscape*>(scene), record, templateName, position, Ogre::Quaternion::IDENTITY);
    colony->SetTimeLastSpawnFlier(TimeSystem::Get()->GetGameTime());
    return flier != nullptr;
}

Flier* ColonySystem::CreateFlier(Colony* colony, Landscape* landscape, const Faction* record,
                                 const std::string& templateName, const Ogre::Vector3& position,
                                 const Ogre::Quaternion& orientation)
{
    if (!colony || !landscape || !record)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    GAME_ASSERT(record->GetId() == colony->GetFaction());
    if (!SceneSystem::Get()->IsCurrentScene(landscape))
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    Flier* flier = FlierFactory::Get()->Instantiate(templateName);
    if (!flier)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    flier->SetFaction(colony->GetFaction());
    flier->SetColonyId(static_cast<uint32_t>(colony->GetId()));
    SceneSystem::Get()->EnterScene(flier, landscape, position, orientation);
    colony->AddFlier(flier->GetMID());
    return flier;
}

// The saved state: the colonies by id, the next colony id and when the
// resources were last updated.
template <class Io>
void ColonySystem::Fields(Io& io)
{
    if constexpr (Io::kReading)
    {
        std::vector<std::unique_ptr<Colony>> colonies;
        io.OwnedRecords("colony", colonies);
        for (std::unique_ptr<Colony>& colony : colonies)
        {
            const int id = colony->GetId();
            m_colonies[id] = std::move(colony);
        }
    }
    else if constexpr (Io::kWriting)
        for (auto& entry : m_colonies)
            io.Record("colony", *entry.second);
    // The initial game save may carry no colonies yet.
    int allocator = Colony::GetIdAllocator();
    io.Field("colony_id_allocator", allocator);
    if constexpr (Io::kReading)
        Colony::SetIdAllocator(allocator);
    io.Field("m_tmLastUpdateResources", m_timeLastUpdateResources);
}

XmlElement ColonySystem::SaveState()
{
    return FieldWriter<ColonySystem>::Save(*this, "ColonySystem");
}

void ColonySystem::LoadState(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

int ColonySystem::GetPlanetResourceLevel(const Planet* planet)
{
    if (!planet)
    {
        GAME_ASSERT_FAIL();
        return 0;
    }
    const float rate = planet->GetResourceExtractionRate();
    if (rate <= 0.0f)
        return 0;
    if (rate <= 4.0f)
        return 1;
    return rate <= 7.0f ? 2 : 3;
}
