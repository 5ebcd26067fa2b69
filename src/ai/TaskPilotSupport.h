#pragma once
class Mobile;
class PilotData;

// What the pilot tasks share: the ship the pilot sits in and his data, with
// an assertion when either is missing.
namespace pilottask
{
// The object kind of space turrets (MobileType_SpaceTurret).
constexpr int kSpaceTurretType = 9;
Mobile* ShipOf(Mobile* pilot);
PilotData* PilotOf(Mobile* pilot);
// The ship and the pilot's data; false (asserting) without either.
bool ShipAndPilot(Mobile* pilot, Mobile*& ship, PilotData*& data);
// The ship has an engine (asserting when it has none).
bool HasEngine(Mobile* ship);
// Seconds since the later of the ship's arrival and its last jump exit.
float SecondsSinceArrival(Mobile* ship);
}
