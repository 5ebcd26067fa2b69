#pragma once

// Kinds of ship component; the value is the index in
// EnumMap::ShipComponentKind. Kind 11 (scanner) has no class.
enum ShipComponentKind
{
    ShipComponent_None = 0,
    ShipComponent_Hull = 1,
    ShipComponent_Engine = 2,
    ShipComponent_Beam = 3,
    ShipComponent_MissileBay = 4,
    ShipComponent_EMP = 5,
    ShipComponent_Shield = 6,
    ShipComponent_ShieldGen = 7,
    ShipComponent_EnergyBank = 8,
    ShipComponent_Reactor = 9,
    ShipComponent_Transceiver = 10,
    ShipComponent_Scanner = 11,
    ShipComponent_MountedGunArray = 12,
    ShipComponent_TeleportationDrive = 13,
    ShipComponent_Dock = 14,
};
