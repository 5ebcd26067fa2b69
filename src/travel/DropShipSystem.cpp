#include "travel/DropShipSystem.h"

#include "core/LogSystem.h"
#include "core/MobileType.h"
#include "objects/Flier.h"
#include "objects/Planet.h"
#include "travel/TroopInvasionForce.h"
#include "travel/VehicleMoves.h"
#include "world/Landscape.h"
#include "world/Scene.h"

DropShipSystem::DropShipSystem() = default;

DropShipSystem::~DropShipSystem() = default;

void DropShipSystem::PlayerEnterDropShip(Mobile* person, Mobile* dropShip, bool checkStims)
{
    const Scene* scene = person ? person->GetOwnScene() : nullptr;
    if (!scene || !scene->IsStation() || !dropShip || !dropShip->IsMobileType(MobileType_DropShip))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // A station is named after its station ship, the drop ship's home.
    LogMsg("DropShipSystem::PlayerEnterDropShip " + dropShip->GetName() + " in " + scene->GetName(), 2);
    VehicleMoves::Get()->EnterDropShip(person, dropShip->GetMID());
}

void DropShipSystem::Init()
{
    LogMsg("DropShipSystem::Init", 3);
}

void DropShipSystem::Update() {}

void DropShipSystem::UpdateRetreatCountdown() {}

// No troop invasion force is based anywhere until invasions exist.
void DropShipSystem::OnStationDestroyed(Ship* ship) {}

void DropShipSystem::OnStationRemoved(Ship* ship) {}

void DropShipSystem::BuildForceTroop(TroopInvasionForce* force, const std::string& troopTemplate)
{
    if (!force)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    force->GetReserves().AddUnits(MobileType_Person, troopTemplate, 1);
}

int DropShipSystem::CreateTroopInvasionForce(MID homeBase, int faction)
{
    const int id = m_forceIdAllocator++;
    GAME_ASSERT(m_forces.count(id) == 0);
    m_forces[id] = std::make_unique<TroopInvasionForce>(id, homeBase, faction);
    LogMsg("DropShipSystem::CreateTroopInvasionForce fid:" + std::to_string(id) +
               ", home base MID:" + std::to_string(homeBase),
           3);
    return id;
}

TroopInvasionForce* DropShipSystem::GetTroopInvasionForce(int id) const
{
    auto it = m_forces.find(id);
    if (it == m_forces.end())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return it->second.get();
}

TroopInvasionForce* DropShipSystem::FindTroopInvasionForceByHomeBase(MID homeBase, bool quiet) const
{
    for (const auto& entry : m_forces)
        if (entry.second->GetHomeBase() == homeBase)
            return entry.second.get();
    if (!quiet)
        GAME_ASSERT_FAIL();
    return nullptr;
}

TroopInvasionForce* DropShipSystem::FindTroopInvasionForceOnPlanet(const Landscape* landscape) const
{
    const Planet* planet = landscape ? landscape->GetPlanet() : nullptr;
    if (!planet)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return FindTroopInvasionForceOnPlanet(planet->GetMID());
}

TroopInvasionForce* DropShipSystem::FindTroopInvasionForceOnPlanet(MID planet) const
{
    for (const auto& entry : m_forces)
        if (entry.second->IsLanded() && entry.second->GetTargetPlanetMID() == planet)
            return entry.second.get();
    return nullptr;
}

TroopInvasionForce* DropShipSystem::FindForceAgainst(const Mobile* mobile) const
{
    Scene* scene = mobile->GetScene();
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    if (!scene->IsLandscape())
        return nullptr;
    TroopInvasionForce* force = FindTroopInvasionForceOnPlanet(scene->AsLandscape());
    return force && mobile->GetFaction() == force->GetTargetFaction() ? force : nullptr;
}

void DropShipSystem::OnBuildingKilled(const Mobile* building)
{
    if (TroopInvasionForce* force = FindForceAgainst(building))
        force->CountEnemyBuildingDestroyed();
}

void DropShipSystem::CountEnemyTurretDestroyed(const Mobile* turret)
{
    if (TroopInvasionForce* force = FindForceAgainst(turret))
        force->CountEnemyTurretDestroyed();
}

void DropShipSystem::CountEnemyFlierDestroyed(Flier* flier)
{
    if (TroopInvasionForce* force = FindForceAgainst(flier))
        force->CountEnemyFlierDestroyed();
}
