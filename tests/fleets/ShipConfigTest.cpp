// What a faction's ships carry per ship upgrade level: the component of
// each kind a level names, every faction's five levels for its own ships and
// five for the player's, all of components the game has, and a level fitted
// to a ship.
#include <gtest/gtest.h>

#include <string>

#include "core/ShipComponentKind.h"
#include "fleets/ShipConfig.h"
#include "objects/ComponentFactory.h"
#include "objects/Ship.h"
#include "objects/ShipComponent.h"
#include "strategy/CommandSystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "support/ObjectWorld.h"
#include "support/TestSupport.h"

namespace
{
// Ends in a slash because the tests append bare file names to it.
const std::string kShipConfigSpreadsheets = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
}

// Loads one level from an inline element and asks it for ten kinds: the nine in the table must
// answer without an assert, and the hull must raise exactly one.
TEST(ShipLoadouts, ALevelNamesOneTemplateForEachKindItFitsAndNoneForTheOthers)
{
    ObjectWorld world;
    ShipConfig config;
    // Six kinds are named here; EMP, shield generator and teleportation drive are left out, so the
    // table below expects an empty name for them.
    config.LoadXML(ParseElement("<player_ship_upgrade><ID>l1</ID><beam>Pulse Beam</beam><energy_bank>Bank"
                                "</energy_bank><engine>Ion Engine</engine><reactor>Core</reactor><shield>Light"
                                "</shield><missile_bay>Bay</missile_bay></player_ship_upgrade>"));
    struct Case
    {
        int kind;
        const char* name;
    };
    const Case cases[] = {
        {ShipComponent_Engine, "Ion Engine"},   {ShipComponent_Beam, "Pulse Beam"},
        {ShipComponent_MissileBay, "Bay"},      {ShipComponent_EMP, ""},
        {ShipComponent_Shield, "Light"},        {ShipComponent_ShieldGen, ""},
        {ShipComponent_EnergyBank, "Bank"},     {ShipComponent_Reactor, "Core"},
        {ShipComponent_TeleportationDrive, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(config.GetComponentTemplate(c.kind), c.name);
        // The two look-ups must agree: a kind counts as present exactly when its expected name is
        // not empty, so "Bay" gives true and "" gives false.
        EXPECT_EQ(config.HasComponentTemplate(c.kind), std::string(c.name) != "");
    }
    // Asking for a kind the level leaves out is no error. The zero here also makes the count of
    // one below belong to the hull look-up alone.
    EXPECT_EQ(world.Asserts(), 0);
    EXPECT_EQ(config.GetComponentTemplate(ShipComponent_Hull), "") << "a level fits no hull";
    EXPECT_EQ(world.Asserts(), 1);
}

// Reads the game's own spreadsheets, looks up every component the levels name, then applies level
// 5 to a Zid ship and compares what it carries with the faction's record.
TEST(ShipLoadouts, EveryFactionFitsFiveLevelsOfComponentsTheGameHasAndALevelIsFittedToAShip)
{
    ObjectWorld world;
    // The component templates have to be loaded before the loop below, which looks up each level's
    // names among them.
    ComponentFactory::Get()->LoadXML(XML::OpenDocument(kShipConfigSpreadsheets + "component.xml", "components"));
    FactionSystem::Get()->LoadFactions(XML::OpenDocument(kShipConfigSpreadsheets + "faction.xml", "factions"));
    const int kinds[] = {ShipComponent_Engine,     ShipComponent_Beam,    ShipComponent_MissileBay,
                         ShipComponent_EMP,        ShipComponent_Shield,  ShipComponent_ShieldGen,
                         ShipComponent_EnergyBank, ShipComponent_Reactor, ShipComponent_TeleportationDrive};
    for (int faction = Faction_None; faction <= Faction_Neutral; ++faction)
    {
        // Skipped before the checks, so this faction need not have a record or five levels.
        if (faction == Faction_Alien)
            continue;
        SCOPED_TRACE(faction);
        const Faction* record = FactionSystem::Get()->GetFaction(faction);
        // An ASSERT, since the next lines dereference the record; an EXPECT would carry on with a
        // null pointer.
        ASSERT_NE(record, nullptr);
        ASSERT_EQ(record->GetNpcShipUpgrades().size(), 5u);
        ASSERT_EQ(record->GetPlayerShipUpgrades().size(), 5u);
        for (const auto* levels : {&record->GetNpcShipUpgrades(), &record->GetPlayerShipUpgrades()})
            for (const ShipConfig& level : *levels)
                for (int kind : kinds)
                {
                    // A level may leave a kind out, so only the names it gives are looked up.
                    if (level.HasComponentTemplate(kind))
                    {
                        EXPECT_NE(ComponentFactory::Get()->FindTemplate(kind, level.GetComponentTemplate(kind)),
                                  nullptr)
                            << level.GetID() << " " << level.GetComponentTemplate(kind);
                    }
                }
    }

    // The fifth level replaces a fitted shield and engine by its own.
    Ship ship;
    ship.SetFaction(Faction_Zid);
    // Fitted beforehand so that the upgrade meets an occupied shield slot, not just empty ones.
    ship.AddComponent(ComponentFactory::Get()->CreateComponent(ShipComponent_Shield, "Light Shield"));
    CommandSystem::Get()->ApplyShipUpgrade(&ship, 5);
    // Levels count from 1 but the list from 0, so level 5 is entry 4.
    const ShipConfig& five = FactionSystem::Get()->GetFaction(Faction_Zid)->GetNpcShipUpgrades()[4];
    for (int kind : {ShipComponent_Shield, ShipComponent_Engine, ShipComponent_ShieldGen, ShipComponent_Beam})
    {
        ASSERT_NE(ship.GetComponent(kind), nullptr) << kind;
        EXPECT_EQ(ship.GetComponent(kind)->GetName(), five.GetComponentTemplate(kind));
    }
    EXPECT_FALSE(ship.HasComponent(ShipComponent_TeleportationDrive)) << "never fitted by a level";
    EXPECT_EQ(ship.GetUpgradeLevel(), 5);
}
