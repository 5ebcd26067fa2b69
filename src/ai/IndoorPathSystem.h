#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

class IndoorPathMap;
class Station;

// Path finding in station interiors: searches the walking graph of the
// active station.
class IndoorPathSystem : public XML, public Singleton<IndoorPathSystem>
{
public:
    IndoorPathSystem();
    ~IndoorPathSystem() override;

    void Init();

    // The station just built its interior: its walking graph is the one
    // searched until it is left. A station or graph still set asserts and
    // is dropped.
    void SetStation(Station* station, IndoorPathMap* map);
    // The station is left: its graph goes with it.
    void ClearStation();
    Station* GetStation() const { return m_station; }
    IndoorPathMap* GetPathMap() const { return m_pathMap; }

private:
    Station* m_station = nullptr;
    IndoorPathMap* m_pathMap = nullptr;
};
