/*
 * Gives the faction commands their view of objects, scenes and screens by passing each request to
 * the system that owns the matter. Queries accept a null object and answer false, zero or an empty
 * string, so commands can ask without testing first. Building a station starts with its plan and
 * scene, and an abandoned one is handed back for deletion. The two refresh calls do nothing while
 * the screens are not up.
 */
#include "app/GameCommandWorld.h"

#include "combat/DetectSystem.h"
#include "objects/Mobile.h"
#include "objects/Planet.h"
#include "objects/Ship.h"
#include "screens/UICommandResources.h"
#include "screens/UIGalaxyView.h"
#include "ui/UISystem.h"
#include "world/SceneSystem.h"
#include "world/Station.h"
#include "world/StationFactory.h"
#include "world/Stellar.h"
#include "world/UniverseSystem.h"

namespace
{
// A screen of the class when the screens are up; null otherwise.
template <class Screen>
Screen* CommandScreenOf()
{
    UISystem* ui = UISystem::Get();
    return ui && ui->HasScreens() ? ui->GetScreen<Screen>() : nullptr;
}
}

void GameCommandWorld::Install()
{
    // A function-local static, so repeated calls keep the one object.
    static GameCommandWorld world;
}

bool GameCommandWorld::FindObject(MID mid, std::string& name, int& faction) const
{
    const Mobile* mobile = UniverseSystem::Get()->GetMobile(mid);
    // On failure the name and faction keep whatever the caller had in them.
    if (!mobile)
        return false;
    name = mobile->GetName();
    faction = mobile->GetFaction();
    return true;
}

bool GameCommandWorld::IsInStellar(const Mobile* mobile) const
{
    const Scene* scene = mobile ? mobile->GetScene() : nullptr;
    return scene && scene->IsStellar();
}

std::string GameCommandWorld::GetGalaxy(const Mobile* mobile) const
{
    // This test also proves that the object and its scene exist and that the scene is a stellar,
    // which the chained calls below rely on.
    if (!IsInStellar(mobile))
        return std::string();
    return mobile->GetScene()->AsStellar()->GetGalaxy();
}

bool GameCommandWorld::IsInCurrentScene(const Mobile* mobile) const
{
    return mobile && SceneSystem::Get()->IsMobileInCurrentScene(mobile);
}

float GameCommandWorld::GetPlanetSize(const Mobile* planet) const
{
    // The type must be checked before the static cast; anything but a planet has size zero.
    if (!planet || !planet->IsMobileType(MobileType_Planet))
        return 0.0f;
    return static_cast<const Planet*>(planet)->GetSize();
}

bool GameCommandWorld::IsShipWithin(const Ogre::Vector3& position, float radius) const
{
    // The query returns objects of several kinds, and the first ship among them settles the
    // answer.
    for (const Mobile* mobile : DetectSystem::Get()->QueryNearbyMobiles(position, radius, false, false))
        if (mobile->IsMobileType(MobileType_Ship))
            return true;
    return false;
}

Station* GameCommandWorld::CreateStationScene(const std::string& descriptor, const std::string& name)
{
    return StationFactory::Get()->CreateStation(descriptor, name, true);
}

CommandWorld::StationPlan GameCommandWorld::FindStationPlan(const std::string& descriptor) const
{
    // An unknown descriptor returns this plan with its default values, so no separate failure flag
    // is given.
    StationPlan plan;
    if (const StationDesc* desc = StationFactory::Get()->FindStationDesc(descriptor))
    {
        plan.shipTemplate = StationFactory::Get()->GetShipTemplate(descriptor);
        plan.faction = desc->m_faction;
    }
    return plan;
}

void GameCommandWorld::DiscardStation(Station* station, Ship* ship)
{
    SceneSystem* scenes = SceneSystem::Get();
    // Ship and station are discarded independently, so either may be null. Both go through the
    // scene system's deletion queues instead of being deleted here, so the pointers are not freed
    // by this function itself.
    if (ship)
        scenes->QueueDelete(ship, 0.0f);
    if (station)
        scenes->AddSceneToDeleteList(station);
}

void GameCommandWorld::EnterScene(Mobile* mobile, Scene* scene, const Ogre::Vector3& position)
{
    SceneSystem::Get()->EnterScene(mobile, scene, position);
}

void GameCommandWorld::EnterMobile(Mobile* vehicle, Mobile* inside)
{
    SceneSystem::Get()->EnterMobile(vehicle, inside);
}

bool GameCommandWorld::IsSceneCurrent(const Scene* scene) const
{
    return scene && SceneSystem::Get()->IsCurrentScene(scene);
}

void GameCommandWorld::RefreshGalaxyMap()
{
    // Null while the screens are down, in which case there is no map to refresh.
    if (UIGalaxyView* map = CommandScreenOf<UIGalaxyView>())
        map->RefreshIfActive();
}

void GameCommandWorld::RefreshCommandResources()
{
    if (UICommandResources* resources = CommandScreenOf<UICommandResources>())
        resources->Refresh();
}
