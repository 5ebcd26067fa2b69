#pragma once
#include "objects/CustomScript.h"

class Building;
class Colony;

// A colony's air support building: once hostile troops are out on its
// landscape it sends the colony's reserve fliers up, one a second, and its
// loss grounds those still in reserve.
class AirSupportBuildingCustomScript : public CustomScript
{
public:
    using CustomScript::CustomScript;

    void Update(float dt) override;
    void OnKilled(int damageType, int killerMID, int killerFaction) override;

private:
    // The owner as an air support building of a colony, and its colony; null
    // (reported) when it is none.
    Building* GetBuilding() const;
    Colony* GetColony(const Building* building) const;
    bool IsReadyToLaunch(const Building* building, const Colony* colony) const;
};
