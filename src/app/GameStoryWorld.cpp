#include "app/GameStoryWorld.h"

#include <cmath>

#include "combat/CombatData.h"
#include "combat/HealthData.h"
#include "core/LogSystem.h"
#include "items/Effect.h"
#include "items/EffectSystem.h"
#include "objects/Device.h"
#include "objects/Turret.h"
#include "physics/PhysicsSystem.h"
#include "objects/DeviceFactory.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "objects/Planet.h"
#include "objects/Ship.h"
#include "objects/Wormhole.h"
#include "objects/WormholeFactory.h"
#include "render/CameraSystem.h"
#include "world/Scene.h"
#include "world/Station.h"
#include "world/Stellar.h"
#include "world/UniverseSystem.h"

void GameStoryWorld::Install()
{
    static GameStoryWorld world;
}

Wormhole* GameStoryWorld::MakeWormhole(const std::string& templateName)
{
    return WormholeFactory::Get()->Instantiate(templateName);
}

Person* GameStoryWorld::MakePerson(const std::string& templateName, const std::string& name, int variant)
{
    return PersonFactory::Get()->InstantiateNamed(templateName, name, variant);
}

Mobile* GameStoryWorld::MakeDevice(const std::string& templateName, const std::string& name)
{
    return DeviceFactory::Get()->InstantiateNamed(templateName, name);
}

std::string GameStoryWorld::GetNearestPlanetName(Stellar* stellar, const Ogre::Vector3& position) const
{
    const Planet* planet = stellar ? UniverseSystem::Get()->GetNearestPlanet(stellar, position) : nullptr;
    return planet ? planet->GetName() : std::string();
}

void GameStoryWorld::StrengthenPerson(Person* person, float damageFactor, float healthFactor)
{
    if (CombatData* combat = person->GetCombatData())
        combat->SetMeleeDamage(combat->GetMeleeDamage() * damageFactor);
    if (HealthData* health = person->GetHealthData())
        health->SetMaxHealth(std::floor(healthFactor * health->GetMaxHealth()));
}

bool GameStoryWorld::GetStationShipOfPerson(MID person, MID& stationShip) const
{
    stationShip = 0;
    Person* found = UniverseSystem::Get()->GetPerson(person);
    Scene* scene = found ? found->GetScene() : nullptr;
    Station* station = scene && scene->GetKind() == Scene::KindStation ? scene->AsStation() : nullptr;
    if (!station)
        return false;
    if (const Ship* ship = station->GetAssociatedShip())
        stationShip = ship->GetMID();
    return true;
}

MID GameStoryWorld::GetEnteredWormhole(const Mobile* ship) const
{
    return ship && ship->IsMobileType(MobileType_Ship) ? ship->AsShip()->GetEnteredWormholeMID() : 0;
}

int GameStoryWorld::GetTunnelStability(Scene* scene) const
{
    return scene && scene->GetKind() == Scene::KindStellar ? scene->AsStellar()->GetWormholeStability() : 0;
}

void GameStoryWorld::StillSceneObjects(Scene* scene, MID except)
{
    PhysicsSystem* physics = PhysicsSystem::Get();
    for (const auto& [mid, mobile] : scene->GetMobiles())
    {
        if (!mobile)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        if (mid == except)
            continue;
        physics->SetMobileLinearVelocity(Ogre::Vector3::ZERO, mobile);
        physics->SetMobileAngularVelocity(Ogre::Vector3::ZERO, mobile);
        if (mobile->IsMobileType(MobileType_Turret))
            mobile->AsTurret()->StopSteeringSound();
    }
}

float GameStoryWorld::GetEffectDuration(const std::string& effect) const
{
    const Effect* found = EffectSystem::Get()->FindTemplate(effect);
    return found ? found->m_duration : 0.0f;
}

bool GameStoryWorld::ShowBlackAndWhite()
{
    CameraSystem* camera = CameraSystem::Get();
    if (!camera->GetViewport())
        return false;
    camera->AddViewportCompositor("B&W");
    return true;
}
