#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

class Planet;
class Ship;

// Commands given by a faction commander.
class CommandSystem : public XML, public Singleton<CommandSystem>
{
public:
    CommandSystem();
    ~CommandSystem() override;

    void Init();
    void Update();

    // Whether the player may command the faction (set once granted).
    bool HasComAccess() const { return m_comAccess; }
    void GrantComAccess() { m_comAccess = true; }

    // Founds a station of a faction in orbit of a planet and answers its
    // station ship. Stations are founded by the strategy layer's station
    // commands; until they exist here no station can be founded: an error
    // line and null.
    Ship* CreateStationAtPlanet(Planet* planet, int faction);
    // Orders a ship from a station; false (with the reason in message) when
    // it cannot be ordered.
    bool StationBuildShip(MID stationShip, std::string& message, bool checkOnly);

private:
    bool m_comAccess = false;
};
