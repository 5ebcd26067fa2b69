// Moving the player, other objects and the camera without the travel rules:
// to a named stellar, landscape or station, in and out of ships, next to
// the selection, to typed positions and turns; hangar gates; control and
// the camera on other objects.
#include <iomanip>
#include <sstream>

#include <OgreStringConverter.h>

#include "ai/FlightSystem.h"
#include "app/console/ConsoleCommands.h"
#include "core/MobileType.h"
#include "input/InputSystem.h"
#include "items/PossessionData.h"
#include "objects/ActionSystem.h"
#include "objects/Engine.h"
#include "objects/Person.h"
#include "objects/Ship.h"
#include "physics/PhysicsSystem.h"
#include "render/CameraSystem.h"
#include "objects/ShipComponent.h"
#include "story/TutorialSystem.h"
#include "travel/DockSpot.h"
#include "travel/DockSystem.h"
#include "strategy/CommandSystem.h"
#include "world/Hangar.h"
#include "world/Landscape.h"
#include "objects/Planet.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "world/Station.h"
#include "world/Stellar.h"
#include "world/UniverseSystem.h"

using console::Print;

namespace
{
// The camera watches the object and control passes to it.
void TakeControl(Mobile* mobile)
{
    // The object is used without a null check, so callers must have made sure of it first.
    CameraSystem::Get()->Watch(mobile->GetMID());
    InputSystem::Get()->SetControlledMobile(mobile, true);
}

// Moves the ship with the player aboard. The player, the ship and the destination are all resolved
// before the first change, so a failed lookup leaves everyone where they were.
void StellarCommand(const ConsoleArgs& words)
{
    if (words.size() < 2)
    {
        Print("Bad format.\nstellar <name>");
        return;
    }
    Person* player = console::PlayerPerson();
    if (!player)
    {
        Print("The player doesn't exist.  Bailing.");
        return;
    }
    Mobile* controlled = console::Controlled();
    // A ship under control is the one that jumps. Otherwise the player's own ship is used, which
    // lets the command work while the player is on foot.
    Ship* ship = controlled && controlled->IsMobileType(MobileType_Ship) ? static_cast<Ship*>(controlled)
                                                                         : UniverseSystem::Get()->GetPlayerShip();
    if (!ship)
    {
        Print("The player ship doesn't exist.  Bailing.");
        return;
    }
    Stellar* stellar = UniverseSystem::Get()->GetStellar(words[1], true);
    if (!stellar)
    {
        Print("Invalid stellar.");
        return;
    }
    // The ship's old travel state is cleared before it changes scene. A wormhole exit or a landing
    // under way belongs to the place it is leaving and would otherwise go along with it.
    ship->ClearWormholeExit();
    if (ship->IsLanding())
    {
        ship->SetLanding(false);
        // A ship may have no engine, so the sound is stopped only when there is one.
        if (Engine* engine = ship->GetEngine())
            engine->StopLandingSound();
    }
    SceneSystem* scenes = SceneSystem::Get();
    // The player has to be aboard before the ship leaves, or he would stay behind in the old
    // scene. The test avoids boarding a ship he is already in.
    if (player->GetParent() != ship)
        scenes->EnterMobile(ship, player);
    // The ship arrives at the origin of the stellar with no rotation, whatever its position and
    // heading were before.
    scenes->EnterScene(ship, stellar, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    TakeControl(ship);
    // A flight lesson under way ends with the jump.
    if (TutorialSystem* tutorials = TutorialSystem::Get(); tutorials && tutorials->IsFlightInstructionRunning())
        tutorials->AbandonFlightInstruction();
}

// Handles both "planet" and "landscape". It takes exactly one name, and whether the player is
// inside a ship decides if the ship is landed or the person is set down on foot.
void PlanetCommand(const ConsoleArgs& words)
{
    if (words.size() != 2)
    {
        Print("Bad format.\nplanet <name>\n-or-\nlandscape <name>\n");
        return;
    }
    Landscape* landscape = UniverseSystem::Get()->GetLandscape(words[1], true);
    if (!landscape)
    {
        Print("Unrecognized Landscape:  " + words[1]);
        return;
    }
    // A surface is reached from its planet and left for it: without the
    // planet in this game there is no way back up.
    if (!UniverseSystem::Get()->GetPlanetByName(landscape->GetName()))
    {
        Print("The planet " + words[1] + " is not in this game.");
        return;
    }
    Person* player = console::PlayerPerson();
    if (!player)
    {
        Print("The player doesn't exist.  Bailing.");
        return;
    }
    SceneSystem* scenes = SceneSystem::Get();
    // Inside a ship it is the ship that changes scene and carries the player with it. Moving the
    // person alone would take him out of his ship.
    if (scenes->IsInsideShip(player))
    {
        Mobile* ship = FlightSystem::Get()->GetShipOfPilot(player, false);
        // The type is checked before the casts below. When no ship is found for the player as
        // pilot, the command ends without moving anything.
        if (!ship || !ship->IsMobileType(MobileType_Ship))
            return;
        static_cast<Ship*>(ship)->ClearWormholeExit();
        scenes->EnterScene(ship, landscape, landscape->GetLandingPosition(), landscape->GetLandingOrientation());
        // The landing state is set after the ship has entered the landscape at its landing
        // position, so the landing runs in the new scene and not in the one left behind.
        static_cast<Ship*>(ship)->SetLanding(true);
        return;
    }
    // On foot the landscape's entrance is used, which is a different spot from the landing
    // position given to ships.
    scenes->EnterScene(player, landscape, landscape->GetEntrancePosition(), landscape->GetEntranceOrientation());
}

// On foot the player goes to the station's entrance. Inside a ship the ship is moved to a free
// berth, and without one nothing moves.
void StationCommand(const ConsoleArgs& words)
{
    if (words.size() < 2)
    {
        Print("Bad format.\nstation <name>");
        return;
    }
    Person* player = console::PlayerPerson();
    if (!player)
        return;
    Station* station = UniverseSystem::Get()->GetStation(words[1], true);
    if (!station)
    {
        Print("Invalid station.");
        return;
    }
    SceneSystem* scenes = SceneSystem::Get();
    if (!scenes->IsInsideShip(player))
    {
        scenes->EnterScene(player, station, station->GetEntrancePosition(), station->GetEntranceOrientation());
        return;
    }
    // Type 8 is a ship's berth; the player's berths are kept for him.
    Mobile* ship = FlightSystem::Get()->GetShipOfPilot(player, false);
    if (!ship || !ship->IsMobileType(MobileType_Ship))
        return;
    DockSystem* docks = DockSystem::Get();
    // The new berth is found before the old one is given up. If the station is full the ship
    // returns from here still holding the place it had.
    const DockSpot* spot = docks->FindFreeDockSpot(station, MobileType_Ship, true);
    if (!spot)
    {
        Print("No dockspot available.");
        return;
    }
    // The ship gives up its previous berth before taking the new one, otherwise it would go on
    // occupying a place it has left.
    docks->ReleaseDockSpot(ship);
    scenes->EnterScene(ship, station, spot->m_shipPosition, spot->m_shipOrientation, spot->m_name);
    static_cast<Ship*>(ship)->ClearWormholeExit();
}

// Asks for docking through the ordinary queue and does not move the ship itself. Whatever the
// messages call it, the selection must be a ship object with a dock component.
void DockCommand(const ConsoleArgs&)
{
    Ship* ship = InputSystem::Get()->GetControlledShip();
    if (!ship)
    {
        Print("Can't get the player ship.");
        return;
    }
    const MID selected = console::SelectedMID();
    if (selected == 0)
    {
        Print("You must select the station you want to dock at.");
        return;
    }
    // The selection is looked up in the controlled ship's own scene, so an object somewhere else
    // counts as an invalid selection.
    Mobile* carrier = ship->GetScene() ? ship->GetScene()->GetMobile(selected) : nullptr;
    if (!carrier || !carrier->IsMobileType(MobileType_Ship))
    {
        Print("Invalid selection.  You must select a station.");
        return;
    }
    // The cast relies on the type check just above. The two tests must keep this order.
    if (!static_cast<Ship*>(carrier)->HasComponent(ShipComponent_Dock))
    {
        Print("Invalid selection.  This ship does not have a dock.");
        return;
    }
    DockSystem::Get()->QueueForDocking(static_cast<Ship*>(carrier), ship);
    Print("Docking requested.\nYou must be stopped within range to initiate docking.");
}

// Puts the player into the ship recorded among his possessions, wherever he is at the moment. The
// selection plays no part.
void EnterShip(const ConsoleArgs&)
{
    Person* player = console::PlayerPerson();
    if (!player)
        return;
    const PossessionData* possessions = player->GetPossessionData();
    const MID shipMID = possessions ? possessions->GetShipMID() : 0;
    // Having a MID on record is not enough. It is also looked up in the universe, so a ship that
    // no longer exists gives the message instead of being entered.
    if (shipMID == 0 || !UniverseSystem::Get()->GetMobile(shipMID))
    {
        Print("Failed.  Does your ship not exist?");
        return;
    }
    Print("Entering ship");
    SceneSystem::Get()->EnterShip(player, shipMID);
}

void ExitShip(const ConsoleArgs&)
{
    Person* player = console::PlayerPerson();
    if (!player)
        return;
    // The parent is what the player is currently inside. It must be a ship; with no parent, or one
    // of another kind, there is nothing to leave.
    const Mobile* parent = player->GetParent();
    if (!parent || !parent->IsMobileType(MobileType_Ship))
    {
        Print("Failed.  Are you not in a ship?");
        return;
    }
    Print("Exiting ship");
    SceneSystem::Get()->ExitShip(player);
}

// Moves the controlled object next to the selected one, or right onto it with "goto center". The
// stopping point lies on the line between the two, on the side the mover comes from.
void Goto(const ConsoleArgs& words)
{
    const MID selected = console::SelectedMID();
    if (selected == 0)
    {
        Print("You must select the object you want to go to.");
        return;
    }
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Mobile* target = scene->GetMobile(selected);
    if (!target)
    {
        Print("Invalid selection.  You must select a mobile.");
        return;
    }
    Mobile* controlled = console::Controlled();
    if (!controlled)
    {
        Print("No controlled mobile.");
        return;
    }
    const Ogre::Vector3 to = target->GetPosition();
    // Two objects at the same point give a zero vector, which Ogre leaves at zero when
    // normalising. The offset is then zero too and the destination is the target's own position.
    const Ogre::Vector3 direction = (to - controlled->GetPosition()).normalisedCopy();
    Ogre::Vector3 destination = to;
    // The mover stops three bounding radii short of the target's centre. With the mover at x = 0
    // and a target of radius 5 at x = 100, the destination is 100 - 3 * 5 = 85.
    if (!(words.size() == 2 && MatchesWord("center", words[1])))
        destination = to - direction * 3.0f * target->GetBoundingRadius();
    // The straight line between two objects can pass through hills, so on a landscape the point is
    // first put on the terrain. It is then raised by 3 units to keep the object from being set
    // into the ground.
    if (scene->IsLandscape())
    {
        static_cast<Landscape*>(scene)->ProjectOntoTerrain(destination, false);
        destination.y += 3.0f;
    }
    PhysicsSystem::Get()->SetMobilePosition(destination, controlled);
    Print("Moving to position of selected mobile.");
}

// Without arguments it prints where the controlled object is, with "list" it reports on the
// objects of that object's scene, and with three numbers it moves the controlled object. Nothing
// controlled means no output at all.
void Position(const ConsoleArgs& words)
{
    Mobile* controlled = console::Controlled();
    if (!controlled)
        return;
    if (words.size() == 1)
    {
        Print(Ogre::StringConverter::toString(controlled->GetPosition()));
        return;
    }
    if (words.size() == 2 && MatchesWord("list", words[1]))
    {
        const Scene* scene = controlled->GetScene();
        if (!scene)
            return;
        std::ostringstream text;
        // Fixed notation keeps large coordinates from turning into exponents, and each number gets
        // six decimals.
        text << std::fixed << std::setprecision(6);
        for (const auto& entry : scene->GetMobiles())
        {
            const Mobile* mobile = entry.second;
            const Ogre::Vector3 p = mobile->GetPosition();
            Ogre::Radian angle;
            Ogre::Vector3 axis;
            // The quaternion is split into an angle and an axis because those can be read at a
            // glance. The angle is then printed in degrees.
            mobile->GetOrientation().ToAngleAxis(angle, axis);
            text << mobile->GetName() << ": position is (" << p.x << "," << p.y << "," << p.z
                 << "), orientation is deg=" << angle.valueDegrees() << " axis=(" << axis.x << "," << axis.y << ","
                 << axis.z << ")\n";
        }
        Print(text.str());
        return;
    }
    // The coordinates are words 1 to 3, and further words are ignored.
    if (words.size() >= 4)
    {
        const Ogre::Vector3 position = console::VectorAt(words, 1);
        // Ships and persons are moved by the same call and differ only in the message. Another
        // kind of controlled object, such as a vehicle, is refused.
        if (controlled->IsMobileType(MobileType_Ship))
        {
            PhysicsSystem::Get()->SetMobilePosition(position, controlled);
            Print("Ship position set");
        }
        else if (controlled->IsMobileType(MobileType_Person))
        {
            PhysicsSystem::Get()->SetMobilePosition(position, controlled);
            Print("Player position set");
        }
        else
            Print("Failed - Can't get the player or player ship.");
        return;
    }
    Print("Bad format.\nposition <x> <y> <z>");
}

// The position always comes first, and the number of words after it tells how the object is found:
// none for the selection, one for a MID, two or more for a kind and a name.
void Move(const ConsoleArgs& words)
{
    static const char* const kHelp =
        "move <x y z> - for a selected object\nmove <x y z > <mid>\nmove <mobile type> <name> <x y z>?";
    // Three words or fewer cannot hold a whole position, so VectorAt below is reached only when
    // words 1 to 3 exist.
    if (words.size() <= 3)
    {
        Print(std::string("What mobile do you want to move?\n") + kHelp);
        return;
    }
    const Ogre::Vector3 position = console::VectorAt(words, 1);
    UniverseSystem* universe = UniverseSystem::Get();
    Mobile* mobile = nullptr;
    if (words.size() == 4)
    {
        const MID selected = console::SelectedMID();
        // The search covers the whole universe and not just the current scene, so objects
        // elsewhere can be moved too.
        mobile = selected != 0 ? universe->GetMobile(selected) : nullptr;
        if (!mobile)
        {
            Print(std::string("You must select a mobile, or provide an MID or a <mobiletype, name> std::pair.\n") +
                  kHelp);
            return;
        }
    }
    else if (words.size() == 5)
    {
        // The fifth word is read as a number, and 0 is treated as no object without asking the
        // universe.
        const MID mid = static_cast<MID>(ConsoleInt(words[4]));
        mobile = mid != 0 ? universe->GetMobile(mid) : nullptr;
        if (!mobile)
        {
            Print("Failed lookup for that MID.");
            return;
        }
    }
    else
    {
        // The kind is typed in any case; the name is the object's own, and a
        // destroyed object of that name is passed over.
        for (const auto& entry : universe->GetMobiles())
        {
            Mobile* candidate = entry.second;
            // At least six words are certain in this branch, so both indexes exist. The name is
            // compared exactly, and the first object that passes all three tests is taken.
            if (candidate->GetName() == words[5] && !candidate->IsDestroyed() &&
                MatchesWord(MobileTypeName[candidate->GetMobileType()], words[4]))
            {
                mobile = candidate;
                break;
            }
        }
        if (!mobile)
        {
            Print("Failed lookup for that name.");
            return;
        }
    }
    PhysicsSystem::Get()->SetMobilePosition(position, mobile);
    std::ostringstream text;
    // Only the message is rounded: an x of 12.6 is shown as 13, while the object itself is at
    // 12.6.
    text << std::fixed << std::setprecision(0) << mobile->GetName() << " has been moved to position " << position.x
         << ", " << position.y << ", " << position.z << "\n";
    Print(text.str());
}

// Reports the orientation of an object and, given an angle and an axis, also sets a new one. The
// report is put together before the change, so it shows the old orientation above the new.
void Orient(const ConsoleArgs& words)
{
    // The selection is used unless there is none or "me" is typed. In both of those cases the
    // camera's target takes its place.
    MID mid = console::SelectedMID();
    if (mid == 0 || (words.size() == 2 && MatchesWord("me", words[1])))
        mid = console::CameraTargetMID();
    Mobile* mobile = mid != 0 ? UniverseSystem::Get()->GetMobile(mid) : nullptr;
    if (!mobile)
    {
        Print("Failed lookup on mobile");
        return;
    }
    const Ogre::Quaternion current = mobile->GetOrientation();
    Ogre::Radian angle;
    Ogre::Vector3 axis;
    current.ToAngleAxis(angle, axis);
    // Ogre objects look along negative Z, so turning that vector by the orientation gives the
    // direction the object faces.
    const Ogre::Vector3 facing = current * Ogre::Vector3::NEGATIVE_UNIT_Z;
    std::ostringstream text;
    text << mobile->GetName() << ": Current orientation\n- Quaternion: " << Ogre::StringConverter::toString(current)
         << "\n- Angle Axis: " << angle.valueDegrees() << " (" << axis.x << "," << axis.y << "," << axis.z
         << ")\n- Direction: " << facing.x << " " << facing.y << " " << facing.z << "\n";
    if (words.size() == 5)
    {
        // The angle is absolute and not added to the present one. "orient 90 0 1 0" gives a turn
        // of 90 degrees about the Y axis, so the object faces negative X whatever it faced before.
        const float degrees = ConsoleReal(words[1]);
        const Ogre::Vector3 newAxis = console::VectorAt(words, 2);
        // An axis of length zero describes no rotation and cannot be normalised, so the current
        // orientation is reported and nothing is changed.
        if (newAxis.isZeroLength())
        {
            Print(text.str());
            return;
        }
        // A quaternion built from an angle and axis needs an axis of unit length. Normalising lets
        // the user type 0 2 0 and get the same turn as 0 1 0.
        const Ogre::Quaternion turned(Ogre::Degree(degrees), newAxis.normalisedCopy());
        // The position is passed back unchanged, because this call sets both values together.
        PhysicsSystem::Get()->SetMobilePositionAndOrientation(mobile, mobile->GetPosition(), turned);
        text << "New orientation\n- Quaternion: " << Ogre::StringConverter::toString(turned)
             << "\n- Angle Axis: " << degrees << " (" << newAxis.x << "," << newAxis.y << "," << newAxis.z << ")\n";
    }
    Print(text.str());
}

// Opens or closes the gates of one hangar in the station the player is viewing. With one argument
// the hangar is the one around the camera's target; with two, the first argument names it.
void HangarCommand(const ConsoleArgs& words)
{
    if (words.size() == 1)
    {
        Print("hangar <open|close>");
        Print("hangar <name> <open|close>");
        return;
    }
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    // Being in a station is also what makes the cast to Station below valid, so this check has to
    // stay ahead of it.
    if (!scene || !scene->IsStation())
    {
        Print("You aren't in a station.");
        return;
    }
    const Mobile* target = console::CameraTarget();
    if (!target)
        return;
    const Station* station = static_cast<Station*>(scene);
    Hangar* hangar = nullptr;
    std::string action;
    if (words.size() == 2)
    {
        // The hangar is found from where the camera's target stands, so the short form works only
        // while that object is inside a hangar room.
        hangar = station->FindHangarAt(target->GetPosition());
        if (!hangar)
        {
            Print("You aren't in a hangar room.");
            return;
        }
        action = words[1];
    }
    else
    {
        hangar = station->FindHangar(words[1]);
        if (!hangar)
        {
            Print("Unrecognized hangar name.");
            return;
        }
        action = words[2];
    }
    // The action word is checked last, after the hangar has been found. An unknown word leaves the
    // gates as they are.
    if (MatchesWord("open", action))
        hangar->OpenGates();
    else if (MatchesWord("close", action))
        hangar->CloseGates();
    else
        Print("Do you want the hangar open or closed?");
}

// Only reports where the command system would place a new station for the named planet. No station
// is built.
void StationBuildPos(const ConsoleArgs& words)
{
    if (words.size() < 2)
    {
        Print("Bad format.\nstationbuildpos <planet>");
        return;
    }
    const Planet* planet = UniverseSystem::Get()->GetPlanetByName(words[1]);
    if (!planet)
    {
        Print("Unrecognized planet.");
        return;
    }
    std::ostringstream text;
    text << "Build position is: " << CommandSystem::Get()->GetNewStationPosition(planet);
    Print(text.str());
}

// "control" and "spy": the same choice of object, then control or only the
// camera.
void ControlOrSpy(const ConsoleArgs& words, bool control)
{
    // Giving up another object needs no selection, so it is dealt with before the choice of
    // object. The two words must be typed exactly as here.
    if (words.size() == 2 && (words[1] == "false" || words[1] == "off"))
    {
        const Scene* scene = SceneSystem::Get()->GetCurrentScene();
        if (!scene)
            return;
        UniverseSystem* universe = UniverseSystem::Get();
        // In a stellar scene the player is given back his ship, elsewhere his person. The casts
        // give both branches the common type Mobile, which the conditional operator needs.
        Mobile* own = scene->IsStellar() ? static_cast<Mobile*>(universe->GetPlayerShip())
                                         : static_cast<Mobile*>(universe->GetPlayerPerson());
        if (!own)
            return;
        // Used for "spy off" as well, because spying clears the controlled object. Returning the
        // camera alone would leave the player with nothing to steer.
        TakeControl(own);
        if (scene->IsStellar())
            Print(control ? "Reattaching control to player ship." : "Reattaching camera to player ship.");
        else
            Print(control ? "Reattaching control to player." : "Reattaching camera to player.");
        return;
    }
    MID mid = 0;
    if (words.size() == 2)
    {
        // A typed MID replaces the selection. Zero is refused at once, since it stands for no
        // object.
        mid = static_cast<MID>(ConsoleInt(words[1]));
        if (mid == 0)
        {
            Print("Invalid MID.");
            return;
        }
    }
    else
    {
        mid = console::SelectedMID();
        if (mid == 0)
        {
            Print(control ? "You must select the mobile you want to control, or type its MID."
                          : "You must select the mobile you want to spy on, or type its MID.");
            return;
        }
    }
    // The lookup goes through the universe, so a typed MID can name an object outside the current
    // scene.
    Mobile* mobile = UniverseSystem::Get()->GetMobile(mid);
    if (!mobile)
    {
        Print("Invalid mobile.");
        return;
    }
    // Persons, ships and vehicles are accepted, for spying as well as for control.
    if (!mobile->IsMobileType(MobileType_Person) && !mobile->IsMobileType(MobileType_Ship) &&
        !mobile->IsMobileType(MobileType_Vehicle))
    {
        Print(control ? "You can't control on this kind of Mobile." : "You can't spy on this kind of Mobile.");
        return;
    }
    if (control)
    {
        // Requests already waiting for this person are cancelled before control passes, so that
        // they do not go on acting against the new input.
        if (mobile->IsMobileType(MobileType_Person))
            ActionSystem::Get()->CancelActionRequests(static_cast<Person*>(mobile));
        Print("Controlling: " + mobile->GetName());
        TakeControl(mobile);
        return;
    }
    Print("Spying on: " + mobile->GetName());
    // The camera moves but control does not follow it. Clearing the controlled object keeps the
    // player's input from steering something he is no longer watching.
    CameraSystem::Get()->Watch(mobile->GetMID());
    InputSystem::Get()->ClearControlledMobile();
}

// The console calls handlers with the words alone, so this wrapper and Spy each supply the flag
// that tells the shared function which command was typed.
void Control(const ConsoleArgs& words)
{
    ControlOrSpy(words, true);
}

void Spy(const ConsoleArgs& words)
{
    ControlOrSpy(words, false);
}
}

// Connects the typed names with the handlers above, which cannot be seen from outside their
// namespace. "planet" and "landscape" share one handler, so a change to it affects both.
void RegisterTravelCommands(ConsoleSystem& console)
{
    console.RegisterCommand("stellar", StellarCommand);
    console.RegisterCommand("planet", PlanetCommand);
    console.RegisterCommand("landscape", PlanetCommand);
    console.RegisterCommand("station", StationCommand);
    console.RegisterCommand("dock", DockCommand);
    console.RegisterCommand("entership", EnterShip);
    console.RegisterCommand("exitship", ExitShip);
    console.RegisterCommand("goto", Goto);
    console.RegisterCommand("position", Position);
    console.RegisterCommand("move", Move);
    console.RegisterCommand("orient", Orient);
    console.RegisterCommand("hangar", HangarCommand);
    console.RegisterCommand("stationbuildpos", StationBuildPos);
    console.RegisterCommand("control", Control);
    console.RegisterCommand("spy", Spy);
}
