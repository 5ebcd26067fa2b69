/*
 * Answers the AI's questions about people, scenes, stations and actions by asking the game's own
 * systems, and passes its requests on to them. Three local helpers do the narrowing that many
 * methods share: from a mobile to its person, to the scene of its outermost mobile, and to the
 * station that scene may be. A mobile that is null or of the wrong kind mostly yields a neutral
 * answer such as null, zero or false, so callers must tell that from a real value where it
 * matters. The methods are const, yet several change the people and stations they reach, since the
 * state lives there.
 */
#include "app/GameActivityWorld.h"

#include "combat/DetectSystem.h"
#include "combat/HealthData.h"
#include "console/DiagnosticsSystem.h"
#include "core/OptionSystem.h"
#include "core/PlayerControl.h"
#include "objects/Action.h"
#include "objects/ActionData.h"
#include "objects/ActionDirectory.h"
#include "objects/ActionSystem.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "render/CameraSystem.h"
#include "travel/DockSpot.h"
#include "travel/DropShipSystem.h"
#include "story/StorySystem.h"
#include "strategy/FactionSystem.h"
#include "world/Landscape.h"
#include "world/RoomSystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "world/Station.h"
#include "world/UniverseSystem.h"

namespace
{
// Takes const away so that the queries and the methods that change a person can share one check.
// Callers behind a const query must not use the result to write.
Person* PersonOf(const Mobile* mobile)
{
    // The kind just checked: a plain cast (AsPerson would check it again).
    return mobile && mobile->IsMobileType(MobileType_Person) ? static_cast<Person*>(const_cast<Mobile*>(mobile))
                                                             : nullptr;
}

// Goes by the outermost mobile, so someone riding inside another is placed in the scene that one
// is in. GetOwnScene on the mobile itself can give a different answer.
const Scene* SceneOf(const Mobile* mobile)
{
    if (!mobile)
        return nullptr;
    Mobile* root = SceneSystem::Get()->GetRootMobile(const_cast<Mobile*>(mobile));
    return root ? root->GetOwnScene() : nullptr;
}

// Null in a scene that is no station, which turns the path destination methods below into no-ops
// or a plain "no" there.
Station* StationOf(const Mobile* mobile)
{
    Scene* scene = const_cast<Scene*>(SceneOf(mobile));
    return scene && scene->IsStation() ? scene->AsStation() : nullptr;
}
}

void GameActivityWorld::Install()
{
    // Built on the first call and kept until the program ends; calling again builds nothing new.
    static GameActivityWorld world;
}

void GameActivityWorld::PrefetchForTick(const Mobile* mobile) const
{
    if (const Person* person = PersonOf(mobile))
        person->PrefetchTickParts();
}

ActivityData* GameActivityWorld::GetActivityData(const Mobile* mobile) const
{
    const Person* person = PersonOf(mobile);
    return person ? person->GetActivityData() : nullptr;
}

PathData* GameActivityWorld::GetPathData(const Mobile* mobile) const
{
    const Person* person = PersonOf(mobile);
    return person ? person->GetPathData() : nullptr;
}

// Gives the data of the template the mobile names, not its own, so a change made to the mobile's
// data does not show here.
const ActivityData* GameActivityWorld::GetTemplateActivityData(const Mobile* mobile) const
{
    if (!mobile)
        return nullptr;
    const Person* tmpl = PersonFactory::Get()->FindTemplate(mobile->GetTemplateName());
    return tmpl ? tmpl->GetActivityData() : nullptr;
}

std::string GameActivityWorld::GetName(const Mobile* mobile) const
{
    return mobile ? mobile->GetName() : std::string();
}

MID GameActivityWorld::GetMID(const Mobile* mobile) const
{
    return mobile ? mobile->GetMID() : 0;
}

int GameActivityWorld::GetFaction(const Mobile* mobile) const
{
    return mobile ? mobile->GetFaction() : 0;
}

Mobile* GameActivityWorld::GetPlayerPerson() const
{
    return UniverseSystem::Get()->GetPlayerPerson();
}

Mobile* GameActivityWorld::GetMobile(MID mid) const
{
    return UniverseSystem::Get()->GetMobile(mid);
}

Mobile* GameActivityWorld::GetParent(const Mobile* mobile) const
{
    return mobile ? mobile->GetParent() : nullptr;
}

Mobile* GameActivityWorld::GetOutermost(Mobile* mobile) const
{
    Mobile* root = mobile ? SceneSystem::Get()->GetRootMobile(mobile) : nullptr;
    // Falls back to the mobile itself when no root is found, so only a null mobile gives null.
    return root ? root : mobile;
}

bool GameActivityWorld::IsInCurrentScene(const Mobile* mobile) const
{
    // Asks for the mobile's own scene and not that of its outermost mobile, unlike IsInSameScene.
    const Scene* scene = mobile ? mobile->GetOwnScene() : nullptr;
    return scene && SceneSystem::Get()->IsCurrentScene(scene);
}

int GameActivityWorld::GetSceneKind(const Mobile* mobile) const
{
    const Scene* scene = mobile ? mobile->GetOwnScene() : nullptr;
    // -1 stands for no scene, and has to be checked before the kind is used.
    return scene ? scene->GetKind() : -1;
}

bool GameActivityWorld::IsInSameScene(const Mobile* a, const Mobile* b) const
{
    const Scene* scene = SceneOf(a);
    // The first test matters: two mobiles without a scene would otherwise compare equal, null with
    // null, and count as together.
    return scene && scene == SceneOf(b);
}

Mobile* GameActivityWorld::GetMobileInSceneOf(const Mobile* mobile, MID mid) const
{
    const Scene* scene = SceneOf(mobile);
    // An id of 0 means no mobile and is never looked up.
    return scene && mid != 0 ? scene->GetMobile(mid) : nullptr;
}

Ogre::Vector3 GameActivityWorld::GetPosition(const Mobile* mobile) const
{
    return mobile ? mobile->GetPosition() : Ogre::Vector3::ZERO;
}

Ogre::Quaternion GameActivityWorld::GetOrientation(const Mobile* mobile) const
{
    return mobile ? mobile->GetOrientation() : Ogre::Quaternion::IDENTITY;
}

float GameActivityWorld::GetBoundingRadius(Mobile* mobile) const
{
    return mobile ? mobile->GetBoundingRadius() : 0.0f;
}

float GameActivityWorld::GetLengthPlusHalfWidth(Mobile* mobile) const
{
    return mobile ? mobile->GetLengthPlusHalfWidth() : 0.0f;
}

bool GameActivityWorld::IsSpawned(const Mobile* mobile) const
{
    return mobile && mobile->IsSpawned();
}

Ogre::Vector3 GameActivityWorld::GetSpawnPosition(const Mobile* mobile) const
{
    return mobile ? mobile->GetSpawnPosition() : Ogre::Vector3::ZERO;
}

float GameActivityWorld::GetTimeEnteredScene(const Mobile* mobile) const
{
    return mobile ? mobile->GetTimeEnteredScene() : -1.0f;
}

Ogre::Vector3 GameActivityWorld::ProjectOntoTerrain(const Mobile* mobile, const Ogre::Vector3& position) const
{
    Scene* scene = const_cast<Scene*>(SceneOf(mobile));
    // Works on a copy, which comes back unchanged when the mobile is not in a landscape.
    Ogre::Vector3 projected = position;
    if (scene && scene->IsLandscape())
        scene->AsLandscape()->ProjectOntoTerrain(projected, false);
    return projected;
}

std::vector<Mobile*> GameActivityWorld::QueryNearbyMobiles(const Ogre::Vector3& centre, float radius) const
{
    // The set is ordered by address: the list holds no mobile twice, but its order can differ from
    // run to run, so nothing should depend on who comes first.
    const std::set<Mobile*> found = DetectSystem::Get()->QueryNearbyMobiles(centre, radius);
    return std::vector<Mobile*>(found.begin(), found.end());
}

bool GameActivityWorld::IsPlayerControlled(const Mobile* mobile) const
{
    return mobile && PlayerControl::Get()->IsControlled(mobile);
}

bool GameActivityWorld::IsTimeStopped() const
{
    return StorySystem::Get()->IsContinuumActive();
}

bool GameActivityWorld::IsDiagnosed(const Mobile* mobile) const
{
    // The option is tested first, so the diagnostics system is not asked while diagnostics are
    // off.
    return mobile && AreDiagnosticsEnabled() && DiagnosticsSystem::Get()->GetDiagnosedMID() == mobile->GetMID();
}

bool GameActivityWorld::AreDiagnosticsEnabled() const
{
    return OptionSystem::Get()->m_enableDiagnostics;
}

void GameActivityWorld::AddDiagnosis(const std::string& line) const
{
    DiagnosticsSystem::Get()->AppendText(line);
}

void GameActivityWorld::ClearDiagnosis() const
{
    DiagnosticsSystem::Get()->ClearDiagnosis();
}

bool GameActivityWorld::HasAction(const Mobile* mobile, int action) const
{
    return PersonOf(mobile) && ActionDirectory::Get()->HasAction(mobile, action);
}

void GameActivityWorld::RequestAction(Mobile* mobile, int action) const
{
    // A request already standing is left as it is, unlooked-up.
    if (Person* person = PersonOf(mobile))
        if (!person->GetActionData()->IsActionRequested(action))
            person->GetActionData()->RequestAction(action);
}

void GameActivityWorld::WithdrawAction(Mobile* mobile, int action) const
{
    if (Person* person = PersonOf(mobile))
        person->GetActionData()->CancelRequest(action);
}

void GameActivityWorld::WithdrawActions(Mobile* mobile, std::initializer_list<int> actions) const
{
    if (Person* person = PersonOf(mobile))
    {
        // Most ticks there is nothing requested to withdraw.
        ActionData& data = *person->GetActionData();
        if (data.GetRequested().empty())
            return;
        for (int action : actions)
            data.CancelRequest(action);
    }
}

bool GameActivityWorld::IsActionRequested(const Mobile* mobile, int action) const
{
    const Person* person = PersonOf(mobile);
    return person && person->GetActionData()->IsActionRequested(action);
}

void GameActivityWorld::CancelActionRequests(Mobile* mobile) const
{
    if (Person* person = PersonOf(mobile))
        ActionSystem::Get()->CancelActionRequests(person);
}

float GameActivityWorld::GetFinishedActionTime(const Mobile* mobile, int action) const
{
    const Person* person = PersonOf(mobile);
    // -1 is the answer for a mobile that is no person.
    return person ? person->GetActionData()->GetFinishedActionTime(action) : -1.0f;
}

// Only a wild person that has the roar action can answer, and only while it is neither roaring nor
// already asked to.
bool GameActivityWorld::CanAnswerRoar(const Mobile* mobile) const
{
    const Person* person = PersonOf(mobile);
    if (!person || person->GetFaction() != Faction_Wild || !ActionDirectory::Get()->HasAction(person, ActionType_Roar))
        return false;
    const ActionData* actions = person->GetActionData();
    if (actions->IsActionCurrent(ActionType_Roar) || actions->IsActionRequested(ActionType_Roar))
        return false;
    const HealthData* health = person->GetHealthData();
    // Half health is the limit and still counts: a fraction of 0.5 may answer, 0.49 may not.
    // Without health data the answer is no.
    return health && health->GetHealthFraction() >= 0.5f;
}

bool GameActivityWorld::IsActionCurrent(const Mobile* mobile, int action) const
{
    const Person* person = PersonOf(mobile);
    return person && person->GetActionData()->IsActionCurrent(action);
}

const std::vector<StationPathDestination>* GameActivityWorld::GetPathDestinations(const Mobile* mobile) const
{
    const Station* station = StationOf(mobile);
    // Hands out the address of the station's list, not a copy, so it must not be kept longer than
    // the station lasts.
    return station ? &station->GetPathDestinations() : nullptr;
}

// More than a query: a place whose owner has died is released here, so asking can change the
// station.
bool GameActivityWorld::IsPathDestinationOwned(const Mobile* mobile, int index) const
{
    Station* station = StationOf(mobile);
    if (!station || !station->IsPathDestinationOwned(index))
        return false;
    // A dead owner holds nothing.
    const Mobile* owner = station->GetMobile(station->GetPathDestinationOwner(index));
    // An owner that is not found in the station, or has no health data, does not count as dead,
    // and the place stays taken.
    const HealthData* health = owner ? owner->GetHealthData() : nullptr;
    if (health && health->IsDead())
    {
        station->ReleasePathDestination(index);
        return false;
    }
    return true;
}

// The claim is stored under the person's id, not a pointer, and ReleasePathDestinations finds it
// again by that id.
void GameActivityWorld::SetPathDestinationOwner(Mobile* person, int index) const
{
    if (Station* station = StationOf(person))
        station->SetPathDestinationOwner(index, person->GetMID());
}

void GameActivityWorld::ReleasePathDestinations(Mobile* person) const
{
    // The station is found through the scene the person is in now, so claims must be given up
    // before leaving; afterwards this would reach another station or none.
    if (Station* station = StationOf(person))
        station->ReleasePathDestinations(person->GetMID());
}

bool GameActivityWorld::IsStationCrowded(const Mobile* mobile) const
{
    const Station* station = StationOf(mobile);
    return station && DropShipSystem::Get()->IsStationCrowded(station);
}

// Follows the person to its drop ship, to the station that ship is in, and to the dock spot the
// ship names. The person must still have the ship as parent, so ask before LeaveDropShip. When a
// link is missing it asserts, returns false and leaves the exit as it was.
bool GameActivityWorld::GetDropShipExit(const Mobile* person, Ogre::Vector3& exit) const
{
    const Mobile* dropShip = person ? person->GetParent() : nullptr;
    const Scene* scene = dropShip && dropShip->IsMobileType(MobileType_DropShip) ? dropShip->GetOwnScene() : nullptr;
    const Station* station = scene && scene->IsStation() ? const_cast<Scene*>(scene)->AsStation() : nullptr;
    if (!station)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const DockSpot* spot = station->GetDockSpot(dropShip->GetDockSpotName());
    if (!spot)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    exit = spot->m_personExitPosition;
    return true;
}

void GameActivityWorld::LeaveDropShip(Mobile* person) const
{
    SceneSystem::Get()->ExitDropShip(person);
}

int GameActivityWorld::FindRoomPieceIndex(const Ogre::Vector3& position) const
{
    return RoomSystem::Get()->FindRoomPieceIndex(position);
}

bool GameActivityWorld::IsSideClear(Mobile* person, bool right) const
{
    if (!person)
        return false;
    const Ogre::Vector3 facing = person->GetOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
    // Forward is negative Z, so turning by -90 degrees about Y takes (0, 0, -1) to (1, 0, 0), the
    // person's right; +90 gives the left.
    const Ogre::Vector3 side = Ogre::Quaternion(Ogre::Degree(right ? -90.0f : 90.0f), Ogre::Vector3::UNIT_Y) * facing;
    // The reach grows with the body: a length plus half width of 1.5 tests 3 units. A hit of
    // whatever kind makes the side not clear.
    return DetectSystem::Get()->TestPathClear(person, side, 2.0f * person->GetLengthPlusHalfWidth()) ==
           DetectSystem::LineOfFire_NothingHit;
}

float GameActivityWorld::GetHeight(const Mobile* person) const
{
    return person ? const_cast<Mobile*>(person)->GetHeight() : 0.0f;
}

Mobile* GameActivityWorld::GetWatchedMobile() const
{
    return UniverseSystem::Get()->GetMobile(CameraSystem::Get()->GetWatchedMID());
}

void GameActivityWorld::CollectPersonsAround(const Mobile* looking, const Ogre::Vector3& centre, float radius,
                                             std::vector<Mobile*>& persons) const
{
    // Fills the caller's vector, so one buffer can serve many searches, where QueryNearbyMobiles
    // builds a new list each time.
    DetectSystem::Get()->CollectNearbyPersons(centre, radius, persons, looking);
}
