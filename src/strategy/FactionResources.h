#pragma once
#include "core/Numbers.h"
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

    // The units of each kind the faction has built (each count stops at
    // the int's largest value).
    int GetBuiltTroops() const { return m_builtTroops; }
    void AddBuiltTroop() { m_builtTroops = AddSaturated(m_builtTroops, 1); }
    int GetBuiltShips() const { return m_builtShips; }
    void AddBuiltShip() { m_builtShips = AddSaturated(m_builtShips, 1); }
    int GetBuiltBattleships() const { return m_builtBattleships; }
    void AddBuiltBattleship() { m_builtBattleships = AddSaturated(m_builtBattleships, 1); }
    int GetBuiltStations() const { return m_builtStations; }
    void AddBuiltStation() { m_builtStations = AddSaturated(m_builtStations, 1); }
    int GetBuiltBuildings() const { return m_builtBuildings; }
    void AddBuiltBuilding() { m_builtBuildings = AddSaturated(m_builtBuildings, 1); }
    int GetBuiltTurrets() const { return m_builtTurrets; }
    void AddBuiltTurret() { m_builtTurrets = AddSaturated(m_builtTurrets, 1); }
    int GetBuiltFliers() const { return m_builtFliers; }
    void AddBuiltFlier() { m_builtFliers = AddSaturated(m_builtFliers, 1); }
    int GetBuiltMechs() const { return m_builtMechs; }
    void AddBuiltMech() { m_builtMechs = AddSaturated(m_builtMechs, 1); }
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
