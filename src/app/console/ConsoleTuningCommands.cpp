// Weapon and ship geometry tuned in the running game, and parts of the
// simulation switched off: the hooks of beams, engines and thrusters on a
// hull, the defense beams of a building, the bullet offsets of a gun, the
// bullet switches, the collision rebound and the physics switch. Nothing
// here is saved.
#include <sstream>

#include <OgreEntity.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreStringConverter.h>

#include "app/console/ConsoleCommands.h"
#include "combat/CombatData.h"
#include "console/DiagnosticsSystem.h"
#include "core/EnumMap.h"
#include "core/OptionSystem.h"
#include "objects/Building.h"
#include "objects/Engine.h"
#include "objects/Hull.h"
#include "objects/Person.h"
#include "objects/Ship.h"
#include "physics/PhysicsSystem.h"
#include "strategy/Faction.h"
#include "ui/UISelection.h"
#include "ui/UISystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "world/UniverseSystem.h"

using console::Print;

namespace
{
namespace tuningcmd
{
// A bullet switch: exactly two words; a word matching "on" clears the
// developer setting that stops that part.
void BulletSwitch(const ConsoleArgs& words, bool& stopped, const char* on, const char* off, const char* syntax)
{
    // The command name is word 0, so one argument makes two words. A missing or an extra argument
    // ends here with the setting untouched.
    if (words.size() != 2)
    {
        Print(syntax);
        return;
    }
    // stopped refers to the field in OptionSystem itself, so this assignment is the whole effect
    // of the command. The field says "stopped" where the user says "on", hence the negation. A
    // second word that fails the match counts as off.
    stopped = !MatchesWord("on", words[1]);
    Print(stopped ? off : on);
}

void Bullets(const ConsoleArgs& words)
{
    BulletSwitch(words, OptionSystem::Get()->m_noBullets, "bullets on", "bullets off", "syntax:  bullets [on|off]");
}

void BulletRaycast(const ConsoleArgs& words)
{
    BulletSwitch(words, OptionSystem::Get()->m_noBulletRaycast, "bullet raucast on", "bullet raycast off",
                 "syntax:  bulletraycast [on|off]");
}

void BulletCollision(const ConsoleArgs& words)
{
    BulletSwitch(words, OptionSystem::Get()->m_noBulletCollision, "bullet collision on", "bullet collision off",
                 "syntax:  bulletcollision [on|off]");
}

void BulletOffset(const ConsoleArgs& words)
{
    // The type test has to come before the static_cast, which checks nothing at run time. No
    // controlled mobile, one that is not a Person, and a Person without combat data all end at the
    // same message.
    Mobile* controlled = console::Controlled();
    Person* person =
        controlled && controlled->IsMobileType(MobileType_Person) ? static_cast<Person*>(controlled) : nullptr;
    CombatData* combat = person ? person->GetCombatData() : nullptr;
    if (!combat)
    {
        Print("Failed - there is no player!");
        return;
    }
    if (words.size() < 5)
    {
        Print("Invalid arguments\nbulletoffset <i> <x y z>\nbulletoffset alt <i> <x y z>");
        return;
    }
    // Positions are counted from the end so that the optional "alt" does not upset them.
    // "bulletoffset 0 1 2 3" has 5 words, with the index at 1 and the vector from 2; "bulletoffset
    // alt 0 1 2 3" has 6, with the index at 2 and the vector from 3.
    const size_t last = words.size();
    const int index = ConsoleInt(words[last - 4]);
    std::vector<Ogre::Vector3>& offsets =
        MatchesWord("alt", words[1]) ? combat->GetAltBulletOffsets() : combat->GetBulletOffsets();
    // This index starts at 0, unlike the hook numbers of "beam" and "engine", which start at 1. An
    // existing entry can be replaced, but the list does not grow here.
    if (index < 0 || static_cast<size_t>(index) >= offsets.size())
    {
        Print("offset value is too large");
        return;
    }
    offsets[static_cast<size_t>(index)] = console::VectorAt(words, last - 3);
    Print("New bullet offset value set.");
}

void Physics(const ConsoleArgs& words)
{
    // With no argument there is no words[1] to read, so an empty string takes its place.
    const std::string word = words.size() > 1 ? words[1] : std::string();
    PhysicsSystem* physics = PhysicsSystem::Get();
    if (IsOnWord(word))
    {
        Print("Physics on.");
        physics->SetPhysicsDisabled(false);
        DiagnosticsSystem::Get()->AppendText("Physics Enabled");
        // The sync belongs to switching on alone and comes after the disabled flag has been
        // cleared.
        physics->SyncControlledMobileActor();
    }
    else if (IsOffWord(word))
    {
        Print("Physics off.");
        physics->SetPhysicsDisabled(true);
        DiagnosticsSystem::Get()->AppendText("Physics Disabled");
    }
    else
        Print("Do you want physics on or off?");
}

void ConfigRebound(const ConsoleArgs& words)
{
    if (words.size() != 3)
    {
        Print("Invalid format.\nconfigrebound <linear> <angular>");
        return;
    }
    // Both numbers are required, so one factor cannot be changed without giving the other again.
    PhysicsSystem::Get()->SetReboundSpeedFactor(ConsoleReal(words[1]));
    PhysicsSystem::Get()->SetReboundSpinFactor(ConsoleReal(words[2]));
}

// The ship whose hooks "beam" and "engine" change: the controlled ship, or
// else the player's.
Hull* TunedHull(Ship*& ship)
{
    ship = console::ControlledShip();
    if (!ship)
        ship = UniverseSystem::Get()->GetPlayerShip();
    if (!ship)
    {
        Print("Failed Ship lookup.");
        return nullptr;
    }
    Hull* hull = ship->GetHull();
    if (!hull)
        Print("Failed hull lookup.");
    return hull;
}

void BuildingBeams(const ConsoleArgs& words, Building* building)
{
    // Three coordinates make four words. There is no beam number, because one offset goes to each
    // defense beam of the building: "beam 1 2 3" sets them all to (1, 2, 3).
    if (words.size() < 4)
    {
        Print("Building usage:\n  beam <x> <y> <z>");
        return;
    }
    const Ogre::Vector3 offset = console::VectorAt(words, 1);
    for (BuildingDefenseBeam& beam : building->GetDefenseBeams())
        beam.SetOffset(offset);
    std::ostringstream text;
    text << EnumMap::GetEnumName(EnumMap::Faction, building->GetFaction()) << " " << building->GetName()
         << " beam offset:  " << offset.x << ", " << offset.y << ", " << offset.z;
    Print(text.str());
}

void Beam(const ConsoleArgs& words)
{
    UISelection* selection = UISystem::Get()->GetScreen<UISelection>();
    if (words.size() == 1)
    {
        Print("Ship usage:\n  beam <number> <x y z>");
        Print("  beam list");
        Print("Building usage:\n  beam <x> <y> <z>");
        if (!selection)
            GAME_ASSERT_FAIL();
        return;
    }
    if (!selection)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // A selected building takes over the command before a ship is looked up, even while the player
    // controls one. "list" is no subcommand then: "beam list" has two words and gets the building
    // usage.
    Mobile* selected = UniverseSystem::Get()->GetMobileInActiveScene(selection->GetTarget());
    if (selected && selected->IsMobileType(MobileType_Building))
    {
        BuildingBeams(words, static_cast<Building*>(selected));
        return;
    }
    Ship* ship = nullptr;
    Hull* hull = TunedHull(ship);
    if (!hull)
        return;
    if (words[1] == "list")
    {
        std::ostringstream text;
        text << "Beam hooks for hull " << hull->GetName() << "\n";
        int number = 1;
        for (const Ogre::Vector3& hook : hull->GetBeamHooks())
            text << " - beam hook: " << number++ << ": " << Ogre::StringConverter::toString(hook) << "\n";
        Print(text.str());
        return;
    }
    if (words.size() < 5)
    {
        Print("usage:\n  beam <number> <x y z>");
        Print("  beam list");
        return;
    }
    const int number = ConsoleInt(words[1]);
    // Zero has to stop here: it would pass the size check below, and number - 1 would then become
    // a huge size_t index.
    if (number <= 0)
    {
        Print("You must identify a valid beam hook number [1..x]");
        return;
    }
    if (static_cast<size_t>(number) > hull->GetBeamHooks().size())
    {
        Print("This ship doesn't have that many Beam hooks.");
        return;
    }
    // Turns the 1-based number, as printed by "beam list", into an index: "beam 2 0 5 10" writes
    // (0, 5, 10) to hook index 1.
    hull->SetBeamHook(static_cast<size_t>(number - 1), console::VectorAt(words, 2));
    Print("Beam hook updated.");
}

void EngineUsage()
{
    Print("usage:\n  engine <primary|secondary> <number> <x y z>");
    Print("  engine list");
}

void EngineCommand(const ConsoleArgs& words)
{
    if (words.size() == 1)
    {
        EngineUsage();
        return;
    }
    Ship* ship = nullptr;
    Hull* hull = TunedHull(ship);
    if (!hull)
        return;
    if (words[1] == "list")
    {
        std::ostringstream text;
        text << "Engine hooks for hull " << hull->GetName() << "\n";
        int number = 1;
        for (const Ogre::Vector3& hook : hull->GetPrimaryEngineHooks())
            text << " - primary " << number++ << ": " << Ogre::StringConverter::toString(hook) << "\n";
        // Primary and secondary hooks are separate lists, each numbered from 1, so the count
        // starts over. An edit therefore needs the kind as well as the number.
        number = 1;
        for (const Ogre::Vector3& hook : hull->GetSecondaryEngineHooks())
            text << " - secondary " << number++ << ": " << Ogre::StringConverter::toString(hook) << "\n";
        Print(text.str());
        return;
    }
    if (words.size() < 6)
    {
        EngineUsage();
        return;
    }
    // The first letter alone decides, in either case, so "p" and "Primary" mean the same. The cast
    // to unsigned char is needed because std::tolower is undefined for negative char values.
    const char kind = static_cast<char>(std::tolower(static_cast<unsigned char>(words[1][0])));
    if (kind != 'p' && kind != 's')
    {
        Print("You must specify a [p]rimary or [s]econdary engine.");
        EngineUsage();
        return;
    }
    const bool primary = kind == 'p';
    const int number = ConsoleInt(words[2]);
    if (number <= 0)
    {
        Print("You must identify a valid engine hook number [1..x]");
        return;
    }
    const size_t count = primary ? hull->GetPrimaryEngineHooks().size() : hull->GetSecondaryEngineHooks().size();
    if (static_cast<size_t>(number) > count)
    {
        Print(primary ? "This ship doesn't have that many primary engine hooks."
                      : "This ship doesn't have that many secondary engine hooks.");
        return;
    }
    // In "engine p 1 0 0 2" the kind is word 1, the number word 2 and the position words 3 to 5,
    // which is why six words are required.
    const Ogre::Vector3 position = console::VectorAt(words, 3);
    if (primary)
        hull->SetPrimaryEngineHook(static_cast<size_t>(number - 1), position);
    else
        hull->SetSecondaryEngineHook(static_cast<size_t>(number - 1), position);
    Print("Engine hook updated.");
    // The hull already holds the new position, so a ship without an engine keeps the change and
    // has no effects to rebuild.
    Engine* engine = ship->GetEngine();
    if (!engine)
        return;
    // The old effects go before new ones are made, so the two sets do not overlap. Creation needs
    // both a scene and a scene node.
    engine->DestroyEngineEffects();
    if (ship->GetScene() && ship->GetSceneNode())
        engine->CreateEngineEffects(ship->GetScene(), ship->GetSceneNode(), true);
    Print("Engine particles recreated.");
}

void Thruster(const ConsoleArgs& words)
{
    if (words.size() == 1)
    {
        Print("thruster <Left|Right|Up|Down|Clockwise|CounterClockwise> [x y z]");
        Print("thruster list");
        Print("thruster marker");
        return;
    }
    // Works on the selected ship, not on the controlled one that "beam" and "engine" use. A null
    // scene leaves selected null, so past the check below scene needs no test of its own.
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    Mobile* selected = scene ? scene->GetMobile(console::SelectedMID()) : nullptr;
    if (!selected || !selected->IsMobileType(MobileType_Ship))
    {
        Print("You must select a ship.");
        return;
    }
    Ship* ship = static_cast<Ship*>(selected);
    Hull* hull = ship->GetHull();
    if (!hull)
    {
        Print("Failed hull lookup.");
        return;
    }
    if (words[1] == "list")
    {
        std::ostringstream text;
        for (const auto& entry : hull->GetThrusters())
            text << EnumMap::GetEnumName(EnumMap::FlightControl, entry.first) << ": "
                 << Ogre::StringConverter::toString(entry.second.first) << "\n";
        Print(text.str());
        return;
    }
    if (words[1] == "marker")
    {
        Ogre::SceneManager* manager = scene->GetSceneManager();
        const std::string nodeName = ship->GetDebugName() + ": Thrusters ";
        // The thruster node must exist already, and a second marker is refused because Ogre does
        // not allow two entities of one name in a scene manager. The trailing space in nodeName is
        // part of the name looked up.
        if (!manager || !manager->hasSceneNode(nodeName) || manager->hasEntity("thruster marker"))
        {
            GAME_ASSERT_FAIL();
            return;
        }
        if (Ogre::Entity* marker = scene->Graph().CreateEntity(nullptr, "thruster marker", "Cube1x1x1.mesh"))
            manager->getSceneNode(nodeName)->attachObject(marker);
        Print("Thruster marker added");
        return;
    }
    // 0 doubles as "no match", which is why the search starts at entry 1. The first matching name
    // wins, so the order of the map decides if a word fits several.
    int direction = 0;
    for (int i = 1; i < EnumMap::Count(EnumMap::FlightControl); ++i)
        if (MatchesWord(EnumMap::FlightControl[i], words[1]))
        {
            direction = i;
            break;
        }
    if (direction == 0)
    {
        Print("Thruster [Left|Right|Up|Down|Clockwise|CounterClockwise]");
        return;
    }
    // Coordinates are optional: "thruster left 1 0 2" has five words and stores (1, 0, 2) before
    // firing. With fewer words the stored position stays and the thruster just fires.
    if (words.size() >= 5)
        hull->SetThruster(direction, console::VectorAt(words, 2));
    Engine* engine = ship->GetEngine();
    if (engine)
        engine->FireThruster(direction);
    else
        GAME_ASSERT_FAIL();
    Print("Thruster activated\nNote:  it's helpful to change the thruster particle script and increase the duration.");
}
}
}

// The handlers sit in an unnamed namespace, so other sources reach them through the words
// registered here. "bullet" and "bullets" share one handler.
void RegisterTuningCommands(ConsoleSystem& console)
{
    console.RegisterCommand("bullet", tuningcmd::Bullets);
    console.RegisterCommand("bullets", tuningcmd::Bullets);
    console.RegisterCommand("bulletraycast", tuningcmd::BulletRaycast);
    console.RegisterCommand("bulletcollision", tuningcmd::BulletCollision);
    console.RegisterCommand("bulletoffset", tuningcmd::BulletOffset);
    console.RegisterCommand("physics", tuningcmd::Physics);
    console.RegisterCommand("configrebound", tuningcmd::ConfigRebound);
    console.RegisterCommand("beam", tuningcmd::Beam);
    console.RegisterCommand("engine", tuningcmd::EngineCommand);
    console.RegisterCommand("thruster", tuningcmd::Thruster);
}
