// Cheats on the player and the player's ship: money, rank points, skills,
// items, health, upgrades, installed components and speeds.
#include <OgreStringConverter.h>

#include "app/console/ConsoleCommands.h"
#include "combat/HealthData.h"
#include "combat/WeaponStats.h"
#include "core/EnumMap.h"
#include "items/EquipmentSystem.h"
#include "items/Item.h"
#include "items/ItemFactory.h"
#include "items/PossessionData.h"
#include "missions/RankSystem.h"
#include "missions/SkillData.h"
#include "missions/SkillDirectory.h"
#include "objects/Beam.h"
#include "objects/ComponentFactory.h"
#include "objects/Engine.h"
#include "objects/Person.h"
#include "objects/Ship.h"
#include "objects/ShipComponent.h"
#include "physics/PersonMovementData.h"
#include "strategy/CommandSystem.h"

using console::Print;

namespace
{
void AddCred(const ConsoleArgs& words)
{
    if (words.size() != 2)
    {
        Print("Bad format.\naddcred <number>");
        return;
    }
    Person* player = console::PlayerPerson();
    // A missing player and a player without possession data both become null here and share one
    // refusal.
    PossessionData* possessions = player ? player->GetPossessionData() : nullptr;
    if (!possessions)
    {
        Print("Failed to find player.");
        return;
    }
    possessions->AddCredits(ConsoleInt(words[1]));
    Print("Credit added.");
}

void AddRankPoints(const ConsoleArgs& words)
{
    if (words.size() != 2)
    {
        Print("Bad format.\naddrankpoints <number>");
        return;
    }
    Person* player = console::PlayerPerson();
    if (!player)
    {
        Print("Failed to find player.");
        return;
    }
    // The points go through the rank system with the player as their receiver, instead of being
    // written into the person directly.
    RankSystem::Get()->AwardRankPoints(ConsoleInt(words[1]), player);
    Print("Rank points added.");
}

// Three forms are tried in turn: a bare "skill" or "skill list" prints, "skill 5" adds five
// points, and "skill add" with a name teaches that skill. Whatever fits none of them reaches the
// usage text at the end. The player is looked up first, so without one even the usage is not
// shown.
void SkillCommand(const ConsoleArgs& words)
{
    Person* player = console::PlayerPerson();
    SkillData* skills = player ? player->GetSkillData() : nullptr;
    if (!skills)
    {
        Print("Can't find player.");
        return;
    }
    if (words.size() == 1 || (words.size() >= 2 && MatchesWord("list", words[1])))
    {
        std::string learned;
        // The separator goes before each name but the first, so two skills A and B read "A, B"
        // with no comma left over.
        for (const std::string& name : skills->GetSkills())
            learned += (learned.empty() ? "" : ", ") + name;
        Print("Skill Points:  " + Ogre::StringConverter::toString(skills->GetCombatSkillPoints()) +
              "\nSkills:  " + (learned.empty() ? std::string("none") : learned));
        return;
    }
    // The number test keeps other single words, such as an "add" without a name, from being read
    // as an amount; they fall through to the usage text.
    if (words.size() == 2 && Ogre::StringConverter::isNumber(words[1]))
    {
        skills->AddCombatSkillPoints(ConsoleReal(words[1]));
        Print("Skill points added");
        return;
    }
    if (words.size() == 3 && MatchesWord("add", words[1]))
    {
        const SkillDirectory* directory = SkillDirectory::Get();
        // The name is checked against the directory first, so an unknown one is never written into
        // the player's skills. A null directory counts as unknown too.
        if (directory && directory->FindSkill(words[2]))
        {
            skills->AddSkill(words[2]);
            Print("Skill added");
        }
        else
            Print("Unknown skill");
        return;
    }
    Print("Bad format.\nskill list\nskill <points>\nskill add <skill name>");
}

void ItemCommand(const ConsoleArgs& words)
{
    Person* player = console::PlayerPerson();
    if (!player)
    {
        Print("Failed - there is no player!");
        return;
    }
    if (words.size() != 2)
    {
        Print("Bad format.\nitem <template>");
        return;
    }
    // The template is needed for more than the existence check: its item type and equipment type
    // are passed on to AddItem below.
    const Item* tmpl = ItemFactory::Get()->FindTemplate(words[1]);
    if (!tmpl)
    {
        Print("That item does not exist.");
        return;
    }
    // Quietly: the console's own line says whether there was room.
    if (EquipmentSystem::Get()->AddItem(1, player, words[1], tmpl->GetItemType(), tmpl->GetEquipmentType(), false))
        Print("Item created.");
    else
        Print("Failed to add the item to inventory.");
}

void Health(const ConsoleArgs& words)
{
    if (words.size() != 2)
    {
        Print("Bad format.\nhealth <number>");
        return;
    }
    // This acts on whatever the player controls, which may be a ship as well as a person, unlike
    // the money and skill commands that look for the person.
    Mobile* controlled = console::Controlled();
    if (!controlled)
    {
        Print("You aren't controlling any Mobile!");
        return;
    }
    HealthData* health = controlled->GetHealthData();
    if (!health)
    {
        Print("That Mobile doesn't use health.");
        return;
    }
    // A maximum of nothing would be a death by typing; it is refused.
    const int value = ConsoleInt(words[1]);
    if (value <= 0)
    {
        Print("Bad format.\nhealth <number>");
        return;
    }
    // The typed number is a whole one and becomes the maximum as a float; "health 250" sets a
    // maximum of 250.
    health->SetMaxHealth(static_cast<float>(value));
    Print("Health set to " + std::to_string(value));
}

void Fly(const ConsoleArgs& words)
{
    if (words.size() != 2)
    {
        Print("Bad format.\nfly <multiplier>");
        return;
    }
    const float value = ConsoleReal(words[1]);
    Ship* ship = console::ControlledShip();
    // The engine is that of the controlled ship, so the command is refused while the player
    // controls a person, and also for a ship without an engine.
    Engine* engine = ship ? ship->GetEngine() : nullptr;
    if (!engine)
    {
        Print("Failed to find ship engine.");
        return;
    }
    engine->SetSpeedBonus(value);
    Print("Speed boost set to " + Ogre::StringConverter::toString(value, 6));
}

void Run(const ConsoleArgs& words)
{
    if (words.size() != 2)
    {
        Print("Bad format.\nrun <multiplier>");
        return;
    }
    const float value = ConsoleReal(words[1]);
    Person* player = console::PlayerPerson();
    // Taken from the player's person, not from the controlled object, so the walk speed can be set
    // while he controls a ship.
    PersonMovementData* movement = player ? player->GetMovementData() : nullptr;
    if (!movement)
    {
        Print("Failed to find player.");
        return;
    }
    movement->walk_speed_mult = value;
    Print("Walk speed set to " + Ogre::StringConverter::toString(value, 6));
}

void FireRate(const ConsoleArgs& words)
{
    if (words.size() != 2)
    {
        Print("Bad format.\nfirerate <multiplier>");
        return;
    }
    // The ship is the one the camera watches, which need not be the one the player controls.
    Mobile* target = console::CameraTarget();
    if (!target || !target->IsMobileType(MobileType_Ship))
    {
        Print("This command is only supported for ships currently.");
        return;
    }
    // A rate of nothing or less would make the delay infinite or negative.
    const float value = ConsoleReal(words[1]);
    // The cast relies on the ship check above. A ship without a beam shares the refusal of a bad
    // rate, so the weapon stats are not touched in either case.
    Beam* beam = static_cast<Ship*>(target)->GetBeam();
    if (value <= 0.0f || !beam)
    {
        Print("Bad format.\nfirerate <multiplier>");
        return;
    }
    WeaponStats& stats = beam->GetWeaponStats();
    // Delay and energy cost are divided by the same value, which keeps the ratio of cost to delay.
    // With a delay of 0.5, a cost of 10 and a rate of 2 they become 0.25 and 5. The division
    // starts from the present values, so repeated calls multiply: 2 typed twice makes a rate of 4,
    // and 0.5 undoes a 2.
    stats.SetFireDelay(stats.GetFireDelay() / value);
    stats.SetEnergyCost(stats.GetEnergyCost() / value);
}

// One command with two meanings, chosen by the type of the controlled object: a ship gets
// components, a person gets equipment. The level is read once, but its range is checked in each
// branch because the two ranges differ: 1 to 5 for a ship, 1 to 7 for a person.
void Buff(const ConsoleArgs& words)
{
    Mobile* controlled = console::Controlled();
    if (!controlled)
    {
        Print("Failed - there is no player!");
        return;
    }
    if (words.size() < 2)
    {
        Print("Bad format.\nbuff <tech-level>");
        return;
    }
    const int level = ConsoleInt(words[1]);
    if (controlled->IsMobileType(MobileType_Ship))
    {
        if (level < 1 || level > 5)
        {
            Print("Bad tech-level.\nbuff <tech-level>");
            return;
        }
        Ship* ship = static_cast<Ship*>(controlled);
        // New components are put only on a ship that has a node in the scene; Install makes the
        // same check.
        if (!ship->GetSceneNode())
        {
            Print("Failed - the player ship isn't attached to the scene.");
            return;
        }
        // The ship configuration of that level of the ship's own faction.
        CommandSystem::Get()->ApplyShipUpgrade(ship, level);
        Print("Components installed.");
    }
    else if (controlled->IsMobileType(MobileType_Person))
    {
        if (level < 1 || level > 7)
        {
            Print("Bad tech-level.\nbuff <tech-level>");
            return;
        }
        Person* person = static_cast<Person*>(controlled);
        // The equipment of the level comes first, then ten of each stim capsule on top of it,
        // whatever the level.
        CommandSystem::Get()->ApplyTroopUpgrade(person, level);
        EquipmentSystem* equipment = EquipmentSystem::Get();
        for (const char* stim : {"Stim Capsule: Nano-Surgery", "Stim Capsule: Speed", "Stim Capsule: Focus"})
            equipment->AddItemByName(person, stim, 10);
        Print("Equipment Added.");
    }
    else
        Print("Unrecognized mobile type.");
}

// Everything that can fail is tested before the ship is changed: the ship, its scene node, the
// word count, the component type and at last the template.
void Install(const ConsoleArgs& words)
{
    Ship* ship = console::ControlledShip();
    if (!ship)
    {
        Print("Failed - there is no player ship!");
        return;
    }
    if (!ship->GetSceneNode())
    {
        Print("Failed - the player ship isn't attached to the scene.");
        return;
    }
    if (words.size() < 3)
    {
        Print("Bad format.\ninstall <type> <template>");
        return;
    }
    // 0 is kept as the mark for "no match", so the search starts at kind 1. It stops at the first
    // match, so a word that fits several kinds takes the lowest.
    int kind = 0;
    for (int k = 1; k < EnumMap::Count(EnumMap::ShipComponentKind); ++k)
        if (MatchesWord(EnumMap::GetEnumName(EnumMap::ShipComponentKind, k), words[1]))
        {
            kind = k;
            break;
        }
    if (kind == 0)
    {
        Print("Unrecognized component type: " + words[1]);
        return;
    }
    // Template names may contain spaces, so the words from the third on are joined again with
    // single spaces. "install <type> Ion Drive II" asks for the template "Ion Drive II".
    std::string name = words[2];
    for (size_t i = 3; i < words.size(); ++i)
        name += " " + words[i];
    // The new component is made before the ship is touched, so an unknown template leaves the old
    // one in place.
    ShipComponent* component = ComponentFactory::Get()->CreateComponent(kind, name);
    if (!component)
    {
        Print("Unrecognized " + words[1] + " template: " + name);
        return;
    }
    // The ship detaches and deletes the component of that kind it had.
    ship->AddComponent(component);
    Print("Component installed.");
}
}

void RegisterCheatCommands(ConsoleSystem& console)
{
    console.RegisterCommand("addcred", AddCred);
    console.RegisterCommand("addrankpoints", AddRankPoints);
    console.RegisterCommand("skill", SkillCommand);
    console.RegisterCommand("item", ItemCommand);
    console.RegisterCommand("health", Health);
    console.RegisterCommand("fly", Fly);
    console.RegisterCommand("run", Run);
    console.RegisterCommand("firerate", FireRate);
    console.RegisterCommand("buff", Buff);
    console.RegisterCommand("install", Install);
}
