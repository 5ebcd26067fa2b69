/*
 * Answers the news code's questions about the game and carries out its requests to the screens.
 * Each call goes to the game's systems afresh and nothing is kept here, so answers follow the
 * current state. Methods that fill a reference return false when their subject can't be found, and
 * then leave the caller's values untouched. OfferNews puts a usage on the watched person, while
 * IsNewsOffered looks at what the usage screen is showing.
 */
#include "app/GameNewsWorld.h"

#include "core/LogSystem.h"
#include "missions/RankSystem.h"
#include "objects/Mobile.h"
#include "objects/ObjectNames.h"
#include "objects/Person.h"
#include "objects/UsageSystem.h"
#include "objects/UsageType.h"
#include "render/CameraSystem.h"
#include "screens/UIGalacticNews.h"
#include "screens/UINewsHistory.h"
#include "strategy/CommandSystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "ui/UISystem.h"
#include "ui/UIUsage.h"
#include "world/Scene.h"
#include "world/Station.h"
#include "world/UniverseSystem.h"

void GameNewsWorld::Install()
{
    // The static is built on the first call and lasts until the program ends; later calls find it
    // already built.
    static GameNewsWorld world;
}

bool GameNewsWorld::GetPlanetName(MID planet, std::string& name) const
{
    const Mobile* mobile = UniverseSystem::Get()->GetMobile(planet);
    // A MID can belong to another kind of mobile, so one that is found but isn't a planet is
    // refused as well.
    if (!mobile || !mobile->IsMobileType(MobileType_Planet))
        return false;
    name = GetMobileName(mobile);
    return true;
}

bool GameNewsWorld::GetStationNameId(int faction, std::string& id) const
{
    const Faction* record = FactionSystem::Get()->GetFaction(faction, true);
    if (!record)
        return false;
    id = record->GetUnitNameTemplateLoc(Faction::UnitName_Station);
    return true;
}

bool GameNewsWorld::Describe(MID mid, NewsSubject& subject) const
{
    const Mobile* mobile = UniverseSystem::Get()->GetMobile(mid);
    if (!mobile)
        return false;
    subject.mid = mid;
    subject.displayName = GetMobileName(mobile);
    subject.objectName = mobile->GetName();
    const Scene* scene = mobile->GetScene();
    // Without a scene the name is cleared, so a reused subject doesn't keep the scene of an
    // earlier one.
    subject.sceneName = scene ? scene->GetName() : std::string();
    return true;
}

bool GameNewsWorld::DescribeStationOrbit(MID stationShip, NewsSubject& planet, std::string& stellar) const
{
    UniverseSystem* universe = UniverseSystem::Get();
    const Mobile* ship = universe->GetMobile(stationShip);
    // The station is looked up by the ship's object name, not its MID, so this relies on the two
    // sharing that name.
    Station* station = ship ? universe->GetStation(ship->GetName(), true) : nullptr;
    // Describe is the last step that can fail, so planet and stellar are either both filled or
    // both left alone.
    if (!station || !Describe(station->GetOrbitPlanet(), planet))
        return false;
    const Scene* space = station->GetStellar();
    stellar = space ? space->GetName() : std::string();
    return true;
}

int GameNewsWorld::GetPlayerFaction() const
{
    return FactionSystem::Get()->GetPlayerFaction();
}

int GameNewsWorld::GetPlayerRank() const
{
    return RankSystem::Get()->GetPlayerRank();
}

bool GameNewsWorld::PlayerCanCommandFaction() const
{
    return CommandSystem::Get()->PlayerCanCommandFaction();
}

bool GameNewsWorld::GetPlayerStellar(std::string& stellar) const
{
    const Person* person = UniverseSystem::Get()->GetPlayerPerson();
    if (!person)
        return false;
    stellar = UniverseSystem::Get()->GetStellarNameOfMobile(person->GetMID());
    return true;
}

bool GameNewsWorld::IsNewsOffered() const
{
    const UISystem* ui = UISystem::Get();
    const UIUsage* usage = ui ? ui->GetScreen<UIUsage>() : nullptr;
    // The usage type counts only while the screen is active, and another kind of usage on it gives
    // false.
    return usage && usage->IsActive() && usage->GetUsageType() == UsageType_GalacticNews;
}

bool GameNewsWorld::OfferNews(float seconds) const
{
    Person* person = CameraSystem::Get()->GetWatchedPerson(true);
    if (!person)
        return false;
    // The watched person is both user and target, since news has no other object to act on.
    UsageSystem::Get()->AddUsage(person, UsageType_GalacticNews, person->GetMID(), seconds, std::string());
    return true;
}

// The news report and the news history list are the galaxy map's screens.
void GameNewsWorld::ShowNewsItem(NewsItem* item) const
{
    // Logged before the screens are checked, so the request leaves a trace even when nothing can
    // be shown. A null item logs the prefix alone.
    LogMsg("NewsSystem::ShowPendingReport " + (item ? item->GetTitle() : std::string()), 2);
    UISystem* ui = UISystem::Get();
    if (UIGalacticNews* news = ui && ui->HasScreens() ? ui->GetScreen<UIGalacticNews>() : nullptr)
        news->ShowNewsItem(item);
}

void GameNewsWorld::RefreshNewsHistory() const
{
    UISystem* ui = UISystem::Get();
    // The condition groups as (ui && ui->HasScreens()), so GetScreen is reached only with a UI
    // that has its screens; otherwise the refresh is skipped silently.
    if (UINewsHistory* history = ui && ui->HasScreens() ? ui->GetScreen<UINewsHistory>() : nullptr)
        history->RefreshList();
}
