/*
 * Carries out what conversations need from the rest of the game: finding speakers, moving ships
 * and fleets, and driving the talk, shop and equipment screens. Objects are passed as MIDs and
 * looked up afresh on each call, so a conversation may hold on to a MID after its object has gone.
 * A failed lookup usually ends in a neutral answer or no action. Screens are reached through one
 * helper that yields null until the user interface is ready, and some of the screen calls assert
 * when that happens. No state is kept between calls.
 */
#include "app/GameConversationWorld.h"

#include "ai/FlightSystem.h"
#include "ai/PathSystem.h"
#include "app/MobileLookup.h"
#include "core/EnumMap.h"
#include "core/TextDirectory.h"
#include "core/UIText.h"
#include "fleets/FleetSystem.h"
#include "input/InputSystem.h"
#include "items/EquipmentSystem.h"
#include "items/Item.h"
#include "items/Kit.h"
#include "items/PossessionData.h"
#include "objects/ActionData.h"
#include "objects/Person.h"
#include "objects/Planet.h"
#include "objects/Ship.h"
#include "objects/Wormhole.h"
#include "render/CameraSystem.h"
#include "render/PersonCam.h"
#include "screens/UIBountyList.h"
#include "screens/UICommunicate.h"
#include "screens/UICommunicateResponse.h"
#include "screens/UIEquipment.h"
#include "screens/UIShop.h"
#include "story/ConversationData.h"
#include "story/SceneScript.h"
#include "story/StorySystem.h"
#include "travel/DropShipSystem.h"
#include "travel/DockSystem.h"
#include "ui/UIMessage.h"
#include "ui/UISystem.h"
#include "world/RoomSystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "world/Station.h"
#include "world/Stellar.h"
#include "world/UniverseSystem.h"

namespace
{
// Null until the screens exist. A non-null result also proves that the UI system exists, which
// callers below use when they call it without a test of its own.
template <class Screen>
Screen* TalkScreen()
{
    UISystem* ui = UISystem::Get();
    return ui && ui->HasScreens() ? ui->GetScreen<Screen>() : nullptr;
}

// The station whose interior the object (or what it rides in) is in.
Station* InteriorOf(MID mid)
{
    // The scene's kind is tested before it is taken as a station, so objects in space or on a
    // planet give null.
    Mobile* mobile = lookup::Find(mid);
    Scene* scene = mobile ? mobile->GetScene() : nullptr;
    return scene && scene->GetKind() == Scene::KindStation ? scene->AsStation() : nullptr;
}
}

void GameConversationWorld::Install()
{
    // Constructed once, on the first call, and alive until the program ends.
    static GameConversationWorld world;
}

// --- Persons ---------------------------------------------------------------------

ConversationData* GameConversationWorld::GetConversationData(MID person) const
{
    const Person* found = lookup::FindPerson(person);
    return found ? found->GetConversationData() : nullptr;
}

std::vector<ConversationData*> GameConversationWorld::GetAllConversationData() const
{
    std::vector<ConversationData*> parts;
    // Walks every mobile in the universe, so the cost grows with their number. Empty entries,
    // other kinds of object and persons without conversation data are passed over.
    for (const auto& entry : UniverseSystem::Get()->GetMobiles())
        if (entry.second && entry.second->IsMobileType(MobileType_Person))
            if (ConversationData* data = entry.second->AsPerson()->GetConversationData())
                parts.push_back(data);
    return parts;
}

int GameConversationWorld::GetOccupation(MID person) const
{
    const Person* found = lookup::FindPerson(person);
    return found ? found->GetOccupation() : Occupation_None;
}

Ogre::Vector3 GameConversationWorld::GetPosition(MID mid) const
{
    const Mobile* mobile = lookup::Find(mid);
    // An unknown object gives the origin, which a caller can't tell from an object that really is
    // there.
    return mobile ? mobile->GetPosition() : Ogre::Vector3::ZERO;
}

float GameConversationWorld::GetBoundingRadius(MID mid) const
{
    Mobile* mobile = lookup::Find(mid);
    return mobile ? mobile->GetBoundingRadius() : 0.0f;
}

float GameConversationWorld::GetHeight(MID mid) const
{
    Mobile* mobile = lookup::Find(mid);
    return mobile ? mobile->GetHeight() : 0.0f;
}

std::string GameConversationWorld::GetShortDescription(MID mid) const
{
    const Mobile* mobile = lookup::Find(mid);
    return mobile ? mobile->GetShortDescription() : std::string();
}

MID GameConversationWorld::GetWatchedMID() const
{
    return CameraSystem::Get()->GetWatchedMID();
}

bool GameConversationWorld::IsAboard(MID mid, MID vehicle) const
{
    const Mobile* mobile = lookup::Find(mid);
    // Starts at the parent, so nothing counts as aboard itself, and climbs the whole chain: a
    // person in a drop ship that is inside a carrier is aboard both.
    for (const Mobile* parent = mobile ? mobile->GetParent() : nullptr; parent; parent = parent->GetParent())
        if (parent->GetMID() == vehicle)
            return true;
    return false;
}

void GameConversationWorld::TurnTowardPoint(MID person, const Ogre::Vector3& point, float dt)
{
    if (Mobile* mobile = lookup::FindPerson(person))
        PathSystem::Get()->TurnTowards(mobile, point, dt, false);
}

void GameConversationWorld::CancelActionRequest(MID person, int action)
{
    if (const Person* found = lookup::FindPerson(person))
        found->GetActionData()->CancelRequest(action);
}

void GameConversationWorld::TrackPointWithPersonCamera(MID person, const Ogre::Vector3& point)
{
    CameraSystem* cameras = CameraSystem::Get();
    CameraOperator* op = cameras->GetCurrentOperator();
    // The camera must be watching this very person, and its operator must be of the person kind
    // before the cast to PersonCam is valid. Otherwise the camera is left alone.
    if (cameras->IsWatchingMID(person) && op && op->GetType() == CameraOperator_Person)
        static_cast<PersonCam*>(op)->TrackPointVertically(point);
}

bool GameConversationWorld::CarriesItem(MID person, const std::string& item) const
{
    const Person* found = lookup::FindPerson(person);
    return found && EquipmentSystem::Get()->FindItem(found, item, false) != nullptr;
}

// Swaps any kits of this name for one new item with the given count and returns its slot, or -1
// when the person is unknown or nothing could be added.
int GameConversationWorld::ReplaceKits(MID person, const std::string& item, int count, const std::string& allowedScene)
{
    Person* found = lookup::FindPerson(person);
    if (!found)
        return -1;
    EquipmentSystem* equipment = EquipmentSystem::Get();
    // Repeats until no copy is left. The break matters: after a failed deletion FindItem could
    // return the same item again and the loop would not end.
    while (Item* old = equipment->FindItem(found, item, false))
        if (!equipment->DeleteItem(found, old, equipment->GetSlotOfItem(found, old)))
            break;
    // Comes after the deletions, when the old kits no longer take up slots.
    equipment->MakeRoomInInventory(found);
    Item* given = equipment->AddItem(count, found, item, ItemType_Kit, 0, true);
    // Copies deleted above are not put back, so -1 here can still mean that the inventory has
    // changed.
    if (!given)
        return -1;
    // The scene restriction exists on kits alone, so the type of what was really added is checked
    // before the cast.
    if (given->GetItemType() == ItemType_Kit)
        static_cast<Kit*>(given)->SetAllowedSceneName(allowedScene);
    return equipment->GetSlotOfItem(found, given);
}

// --- Who speaks for an object -------------------------------------------------------

MID GameConversationWorld::GetPilotAboard(MID ship) const
{
    Mobile* mobile = lookup::Find(ship);
    // Zero stands for nobody, here and in the other lookups that return a MID.
    if (!mobile)
        return 0;
    // Ships have a direct lookup. Other vehicles need a search through the mobiles, where a person
    // must both ride directly in the vehicle and be named as its pilot; a mere passenger fails the
    // second test.
    if (mobile->IsMobileType(MobileType_Ship))
    {
        const Person* pilot = FlightSystem::Get()->GetPilotOfShip(mobile->AsShip(), true);
        return pilot ? pilot->GetMID() : 0;
    }
    // A drop ship: the person of its pilots' kind riding in it.
    for (const auto& entry : UniverseSystem::Get()->GetMobiles())
        if (entry.second && entry.second->GetParent() == mobile && entry.second->IsMobileType(MobileType_Person) &&
            FlightSystem::Get()->GetShipOfPilot(entry.second, true) == mobile)
            return entry.first;
    return 0;
}

MID GameConversationWorld::GetStationCommunicationsOfficer(MID stationShip) const
{
    const Ship* ship = lookup::FindShip(stationShip);
    // The station interior is found by the name of the ship that stands for it in space, so the
    // two must share that name.
    const Station* station = ship ? UniverseSystem::Get()->GetStation(ship->GetName(), true) : nullptr;
    return station ? station->GetCommunicationsOfficer() : 0;
}

bool GameConversationWorld::IsInStationInterior(MID mid) const
{
    return InteriorOf(mid) != nullptr;
}

MID GameConversationWorld::GetInteriorStationShip(MID mid) const
{
    const Station* station = InteriorOf(mid);
    // The way back from interior to ship uses the station's own link and not the name.
    const Ship* ship = station ? station->GetAssociatedShip() : nullptr;
    return ship ? ship->GetMID() : 0;
}

bool GameConversationWorld::IsAboardInStationInterior(MID mid) const
{
    const Mobile* mobile = lookup::Find(mid);
    // Being in the interior isn't enough: the object must also have a parent, so someone walking
    // the station floor gives false and someone seated in a docked ship there gives true.
    return mobile && mobile->GetParent() && InteriorOf(mid);
}

MID GameConversationWorld::GetOwnedShip(MID person) const
{
    const Person* found = lookup::FindPerson(person);
    // This is the ship recorded among the person's possessions, whoever is flying it at the
    // moment. GetShipOfPilot answers for the ship being flown.
    return found && found->GetPossessionData() ? found->GetPossessionData()->GetShipMID() : 0;
}

MID GameConversationWorld::GetShipOfPilot(MID person) const
{
    Person* found = lookup::FindPerson(person);
    // Kept as a Mobile because a pilot's craft need not be a Ship; it can be a drop ship.
    const Mobile* ship = found ? FlightSystem::Get()->GetShipOfPilot(found, false) : nullptr;
    return ship ? ship->GetMID() : 0;
}

bool GameConversationWorld::IsFleetLeadPilot(MID person) const
{
    Person* found = lookup::FindPerson(person);
    Mobile* mobile = found ? FlightSystem::Get()->GetShipOfPilot(found, true) : nullptr;
    const Ship* ship = mobile && mobile->IsMobileType(MobileType_Ship) ? mobile->AsShip() : nullptr;
    // Fleet id 0 means no fleet. Stations and battleships are ruled out even when they have a
    // fleet id, so just the pilot of a smaller ship can pass.
    if (!ship || ship->IsStation() || ship->IsBattleship() || ship->GetFleetId() == 0)
        return false;
    return FleetSystem::Get()->IsFleetLeadShip(ship->GetFleetId(), ship);
}

// --- Scenes ------------------------------------------------------------------------------

int GameConversationWorld::FindRoomPieceIndex(MID mid) const
{
    const Mobile* mobile = lookup::Find(mid);
    return mobile ? RoomSystem::Get()->FindRoomPieceIndex(mobile->GetPosition()) : -1;
}

void GameConversationWorld::OnDialogSaid(MID speaker, MID other, int dialog)
{
    const Scene* scene = SceneSystem::Get()->GetCurrentScene();
    // The current scene's script is told, whichever scene the speaker is in. The speaker is handed
    // over as an object, the other party as a MID.
    if (SceneScript* script = scene ? scene->GetSceneScript() : nullptr)
        script->OnDialogSaid(lookup::Find(speaker), other, dialog);
}

// Passes through a series of refusals: the player's object must be in the current scene, the
// stellar must have no stable points, the screen must not be fading or black, and a watched ship
// must be idle in space.
bool GameConversationWorld::IsPlayerFreeForMessages() const
{
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    const Mobile* controlled = lookup::Find(InputSystem::Get()->GetControlledMID());
    // While control and view are in different scenes, messages have to wait.
    if (!scene || !controlled || controlled->GetScene() != scene)
        return false;
    // Stays null in interiors and landscapes, which skips the next test and also decides the last
    // one.
    Stellar* stellar =
        scene->GetKind() == Scene::KindStellar ? UniverseSystem::Get()->GetStellarOfScene(scene) : nullptr;
    if (stellar && stellar->HasStablePoints())
        return false;
    // Nor while the screen fades either way or is black.
    UISystem* ui = UISystem::Get();
    // A missing UI system doesn't count as fading.
    if (ui && (ui->IsFadingIn() || ui->IsFadingOut() || ui->IsFadedOut()))
        return false;
    Ship* ship = CameraSystem::Get()->GetWatchedShip();
    // With no ship being watched, as when the player is on foot, the ship conditions don't apply
    // and any scene will do.
    if (!ship)
        return true;
    // A watched ship must be neither jumping, about to jump, landing nor docking. The stellar test
    // adds that the scene is space, so watching a ship inside a station interior gives false.
    return !ship->IsJumpEngaged() && !ship->IsJumpPending() && !ship->IsLanding() && ship->GetDockingStation() == 0 &&
           stellar != nullptr;
}

// --- Ships, stations, fleets --------------------------------------------------------------

bool GameConversationWorld::QueueForDocking(MID stationShip, MID ship)
{
    Ship* carrier = lookup::FindShip(stationShip);
    Ship* docking = lookup::FindShip(ship);
    // False covers a missing ship on either side as well as a refusal by the dock system.
    return carrier && docking && DockSystem::Get()->QueueForDocking(carrier, docking);
}

void GameConversationWorld::LaunchFleetToAttackTarget(MID stationShip, MID target)
{
    if (Ship* station = lookup::FindShip(stationShip))
        FleetSystem::Get()->LaunchFleetToAttackTarget(station, target);
}

void GameConversationWorld::LaunchInvasionForce(MID stationShip, MID planet)
{
    // Without the player the station's troops go on their own.
    if (Ship* station = lookup::FindShip(stationShip))
        DropShipSystem::Get()->LaunchInvasionForce(station, planet, false);
}

MID GameConversationWorld::GetUnstableWormhole() const
{
    const Wormhole* wormhole = StorySystem::Get()->GetUnstableWormhole();
    return wormhole ? wormhole->GetMID() : 0;
}

MID GameConversationWorld::GetWormholeFarPlanet(MID wormhole) const
{
    Mobile* mobile = lookup::Find(wormhole);
    // The type is checked first because the planet's name is read from the wormhole itself.
    if (!mobile || !mobile->IsMobileType(MobileType_Wormhole))
        return 0;
    // The wormhole stores its second planet by name, so a name that matches no planet gives 0.
    const Planet* planet = UniverseSystem::Get()->GetPlanetByName(mobile->AsWormhole()->GetPlanet2());
    return planet ? planet->GetMID() : 0;
}

// --- Screens ---------------------------------------------------------------------------------

void GameConversationWorld::OpenCommunicate(MID conversee, int conversationId)
{
    UISystem* ui = UISystem::Get();
    if (!ui || !ui->HasScreens())
        return;
    // The screen is made active first and then told whom it shows.
    ui->SetScreenActive(UIScreen_Communicate, true, true);
    if (UICommunicate* screen = TalkScreen<UICommunicate>())
        screen->SetConversee(conversee, conversationId);
}

void GameConversationWorld::RequestCommunicateClose()
{
    if (UICommunicate* screen = TalkScreen<UICommunicate>())
        screen->RequestClose();
}

bool GameConversationWorld::IsCommunicateActive() const
{
    UISystem* ui = UISystem::Get();
    // Asked of the UI system directly, since a screen can exist without being active.
    return ui && ui->HasScreens() && ui->IsScreenActive(UIScreen_Communicate);
}

MID GameConversationWorld::GetCommunicateConversee() const
{
    const UICommunicate* screen = TalkScreen<UICommunicate>();
    return screen ? screen->GetConversee() : 0;
}

void GameConversationWorld::ShowConversationLines(int conversationId, MID speaker, const std::vector<int>& dialogs)
{
    if (UICommunicate* screen = TalkScreen<UICommunicate>())
        screen->UpdateConversation(conversationId, dialogs);
}

void GameConversationWorld::OfferResponses(const std::vector<ConversationResponse>& responses)
{
    UICommunicateResponse* screen = TalkScreen<UICommunicateResponse>();
    if (!screen)
        return;
    // This update runs before the responses are added, so it works on what the screen held earlier
    // and not on the new entries.
    screen->Update(0.01f);
    for (const ConversationResponse& response : responses)
        screen->AddResponse(response);
}

void GameConversationWorld::RemoveMessages(const std::string& text)
{
    if (UIMessage* screen = TalkScreen<UIMessage>())
        screen->RemoveMessage(ToCEGUIString(text));
}

MID GameConversationWorld::GetShopVendor() const
{
    UISystem* ui = UISystem::Get();
    const UIShop* shop = TalkScreen<UIShop>();
    // The shop screen remains after it is closed, so its vendor counts just while the screen is
    // active. The UI pointer is known to be valid once the shop was found.
    return shop && ui->IsScreenActive(UIScreen_Shop) ? shop->GetVendorMID() : 0;
}

void GameConversationWorld::ShowBountyList(MID officer)
{
    UISystem* ui = UISystem::Get();
    UIBountyList* list = TalkScreen<UIBountyList>();
    // Asking for the list before the screens are up is a programming error, so it asserts and then
    // leaves without touching a screen.
    if (!list)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The list replaces the talk screen: one is opened, the other closed, and then the officer is
    // set.
    ui->SetScreenActive(UIScreen_BountyList, true, true);
    ui->SetScreenActive(UIScreen_Communicate, false, true);
    list->SetBountyOfficer(officer);
}

void GameConversationWorld::OpenExperimentalShop(MID vendor)
{
    UISystem* ui = UISystem::Get();
    UIShop* shop = TalkScreen<UIShop>();
    const Person* person = lookup::FindPerson(vendor);
    if (!shop || !person)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The vendor must be set before the count is read, because the count decides whether there is
    // anything to sell. With no items the shop stays closed and a message appears instead.
    shop->SetVendor(person);
    if (shop->GetItemCount() > 0)
        ui->SetScreenActive(UIScreen_Shop, true, true);
    else
        ui->ShowOK(TextDirectory::Get()->LookupText("ALREADY_HAVE_ALL_EXPERIMENTAL_SHIP_TECH"), "ff5493ff", "OK");
}

void GameConversationWorld::ShowEquipmentHighlight(int slot, float until)
{
    UISystem* ui = UISystem::Get();
    UIEquipment* equipment = TalkScreen<UIEquipment>();
    if (!equipment)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The equipment screen is opened before the slot is marked, so the highlight is there to be
    // seen.
    ui->SetScreenActive(UIScreen_Equipment, true, true);
    equipment->SetHighlightSlot(slot, until);
}
