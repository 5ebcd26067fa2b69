// The object templates: a document whose root names a template table
// (ships, components, items, devices, buildings, turrets, space turrets,
// vehicles, fliers, drop ships, asteroids, wormholes) goes to that table's
// factory, made afresh with the others.
#include <cstdint>

#include "fuzz/TableFuzz.h"
#include "items/ItemFactory.h"
#include "objects/AsteroidFactory.h"
#include "objects/BuildingFactory.h"
#include "objects/ComponentFactory.h"
#include "objects/DeviceFactory.h"
#include "objects/DropShipFactory.h"
#include "objects/FlierFactory.h"
#include "objects/ShipFactory.h"
#include "objects/SpaceTurretFactory.h"
#include "objects/TurretFactory.h"
#include "objects/VehicleFactory.h"
#include "objects/WormholeFactory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Templates that name others come after them.
    static const fuzz::TableReader readers[] = {
        fuzz::Table<ComponentFactory>("components"),
        fuzz::Table<ItemFactory>("items"),
        fuzz::Table<DeviceFactory>("devices"),
        fuzz::Table<AsteroidFactory>("asteroids"),
        fuzz::Table<WormholeFactory>("wormholes"),
        fuzz::Table<ShipFactory>("ships"),
        fuzz::Table<BuildingFactory>("buildings"),
        fuzz::Table<TurretFactory>("turrets"),
        fuzz::Table<SpaceTurretFactory>("spaceturrets"),
        fuzz::Table<VehicleFactory>("vehicles"),
        fuzz::Table<FlierFactory>("fliers"),
        fuzz::Table<DropShipFactory>("drop_ships"),
    };
    fuzz::ReadTable(data, size, readers);
    return 0;
}
