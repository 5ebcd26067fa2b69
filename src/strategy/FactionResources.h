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
    // Adds to the stock (a cost as a negative amount) and keeps it within
    // 0..9999; a spend below nothing asserts and empties the stock.
    void AddResources(int amount);
    // The stock a commander starts with.
    void ResetResources() { m_resources = kStartingResources; }
    static constexpr int kMaxResources = 9999;
    static constexpr int kStartingResources = 500;

    // The units of each kind the faction has built.
    int GetBuiltTroops() const { return m_builtTroops; }
    void AddBuiltTroop() { ++m_builtTroops; }
    int GetBuiltShips() const { return m_builtShips; }
    void AddBuiltShip() { ++m_builtShips; }
    int GetBuiltBattleships() const { return m_builtBattleships; }
    void AddBuiltBattleship() { ++m_builtBattleships; }
    int GetBuiltStations() const { return m_builtStations; }
    void AddBuiltStation() { ++m_builtStations; }
    int GetBuiltBuildings() const { return m_builtBuildings; }
    void AddBuiltBuilding() { ++m_builtBuildings; }
    int GetBuiltTurrets() const { return m_builtTurrets; }
    void AddBuiltTurret() { ++m_builtTurrets; }
    int GetBuiltFliers() const { return m_builtFliers; }
    void AddBuiltFlier() { ++m_builtFliers; }
    int GetBuiltMechs() const { return m_builtMechs; }
    void AddBuiltMech() { ++m_builtMechs; }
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
