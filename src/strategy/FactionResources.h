#pragma once
#include "core/XML.h"

// The changing economic state of one faction: its resource stock, how many
// units of each kind it has built and which of its station names comes
// next. Kept by FactionSystem, one record a faction, in the saved game.
class FactionResources : public XML
{
public:
    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    template <class Io>
    void Fields(Io& io);

    int GetFaction() const { return m_faction; }
    void SetFaction(int faction) { m_faction = faction; }
    int GetResources() const { return m_resources; }
    // Adds to the stock; a cost is added as a negative amount.
    void AddResources(int amount) { m_resources += amount; }
    void AddBuiltShip() { ++m_builtShips; }
    void AddBuiltTroop() { ++m_builtTroops; }
    void AddBuiltBattleship() { ++m_builtBattleships; }
    void AddBuiltBuilding() { ++m_builtBuildings; }
    void AddBuiltTurret() { ++m_builtTurrets; }
    void AddBuiltFlier() { ++m_builtFliers; }
    void AddBuiltMech() { ++m_builtMechs; }
    int GetBuiltTroops() const { return m_builtTroops; }
    int GetBuiltBuildings() const { return m_builtBuildings; }
    int GetBuiltStations() const { return m_builtStations; }
    void AddBuiltStation() { ++m_builtStations; }
    int GetNextUniqueNameIndex() const { return m_nextUniqueNameIndex; }
    // Moves on to the faction's next station name, back to the first after
    // the last.
    void AdvanceUniqueNameIndex();

private:
    int m_faction = 0;
    int m_resources = 0;
    int m_builtTroops = 0;
    int m_builtShips = 0;
    int m_builtBattleships = 0;
    int m_builtStations = 0;
    int m_builtBuildings = 0;
    int m_builtTurrets = 0;
    int m_builtFliers = 0;
    int m_builtMechs = 0;
    int m_nextUniqueNameIndex = 0;
};
