#pragma once
#include <map>
#include <string>
#include <vector>

#include "core/XML.h"
#include "fleets/ShipConfig.h"
#include "fleets/TroopConfig.h"
#include "missions/RankEntry.h"
#include "sound/VoiceTextSync.h"

// The factions of the galaxy; the names are EnumMap::Faction.
enum FactionType
{
    Faction_None = 0,
    Faction_DadeRuvizuz = 1,
    Faction_Ostravine = 2,
    Faction_Zid = 3,
    Faction_ZozarOvizo = 4,
    Faction_Pirate = 5,
    Faction_Wild = 6,
    Faction_Alien = 7,
    Faction_Neutral = 8,
};

// Colony building kinds; the names are EnumMap::BuildingType.
enum BuildingType
{
    Building_None = 0,
    Building_Extractor = 1,
    Building_Refinery = 2,
    Building_Observatory = 3,
    Building_Barracks = 4,
    Building_TurretFactory = 5,
    Building_AirSupport = 6,
    Building_MechFactory = 7,
};

// The fixed description of one faction, read from faction.xml: who it is,
// the templates it makes new units from, the look of its ships and the names
// of its new stations. Never changed after loading and never saved.
class Faction : public XML
{
public:
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    int GetId() const { return m_id; }
    int GetRace() const { return m_race; }
    // The enum names of the id and the race, not localised.
    std::string GetName() const;
    std::string GetRaceName() const;
    const std::string& GetImagesetName() const { return m_imagesetName; }
    // Fraction added to the maximum health of the faction's characters.
    float GetHealthBonus() const { return m_healthBonus; }
    const std::vector<int>& GetBehaviors() const { return m_behaviors; }

    const std::string& GetFactionLeaderTemplate() const { return m_factionLeaderTemplate; }
    const std::string& GetNewTroopTemplate() const { return m_newTroopTemplate; }
    const std::string& GetNewShipTemplate() const { return m_newShipTemplate; }
    const std::string& GetNewPilotTemplate() const { return m_newPilotTemplate; }
    const std::string& GetNewDropshipTemplate() const { return m_newDropshipTemplate; }
    const std::string& GetNewBattleshipTemplate() const { return m_newBattleshipTemplate; }
    const std::string& GetNewBattleshipPilotTemplate() const { return m_newBattleshipPilotTemplate; }
    const std::string& GetNewStationDescriptor() const { return m_newStationDescriptor; }
    const std::string& GetNewTurretTemplate() const { return m_newTurretTemplate; }
    const std::string& GetNewFlierTemplate() const { return m_newFlierTemplate; }
    const std::string& GetNewMechTemplate() const { return m_newMechTemplate; }
    // The building template of each colony building kind.
    const std::map<int, std::string>& GetBuildingTemplates() const { return m_buildingTemplates; }
    // The template of one kind; none: an assertion and the empty string.
    const std::string& GetBuildingTemplate(int buildingType) const;

    const std::vector<std::string>& GetEngineParticlesHighDetail() const { return m_engineParticlesHighDetail; }
    const std::vector<std::string>& GetEngineParticlesLowDetail() const { return m_engineParticlesLowDetail; }
    const std::string& GetBuildingDefenseBeamSound() const { return m_buildingDefenseBeamSound; }
    const std::string& GetBuildingDefenseBeamMaterial() const { return m_buildingDefenseBeamMaterial; }
    // What the faction's troops carry, one entry per troop upgrade level:
    // entry i is level i + 1.
    const std::vector<TroopConfig>& GetTroopUpgrades() const { return m_troopUpgrades; }
    // What the faction's computer-flown ships and the player's ship carry,
    // one entry per ship upgrade level: entry i is level i + 1.
    const std::vector<ShipConfig>& GetNpcShipUpgrades() const { return m_npcShipUpgrades; }
    const std::vector<ShipConfig>& GetPlayerShipUpgrades() const { return m_playerShipUpgrades; }
    // Ship upgrade levels 1..5 and troop upgrade levels 1..7.
    static constexpr size_t kShipUpgradeCount = 5;
    static constexpr size_t kTroopUpgradeCount = 7;

    // The names given in turn to the faction's new stations. Out of range:
    // an assertion and the empty string.
    const std::vector<std::string>& GetUniqueNames() const { return m_uniqueNames; }
    int GetUniqueNameCount() const { return static_cast<int>(m_uniqueNames.size()); }
    std::string GetUniqueName(int index) const;
    // The lines spoken for the faction while its characters are chosen for a
    // new game; empty when the faction has none.
    const VoiceTextSync& GetCharGenVoiceOver() const { return m_charGenVoiceOver; }
    // The faction's ranks, lowest first: entry i is rank i + 1.
    static constexpr size_t kRankCount = 8;
    const std::vector<RankEntry>& GetRankEntries() const { return m_rankEntries; }
    // The entry of a rank number (1 is the first); out of range: an
    // assertion and null.
    const RankEntry* GetRankEntry(int rank) const;

    // The patterns the faction names its new units by ($RANK$, $BASE$,
    // $UPGRADE$, $SHIPNAME$, $PLANET$ are filled in), and the text ids of
    // the same patterns as the player is shown them.
    enum UnitName
    {
        UnitName_Troop,
        UnitName_Ship,
        UnitName_Pilot,
        UnitName_Dropship,
        UnitName_Battleship,
        UnitName_BattleshipPilot,
        UnitName_Station,
        UnitName_Turret,
        UnitName_Flier,
        UnitName_Mech,
        UnitName_Count
    };
    const std::string& GetUnitNameTemplate(int unitName) const { return m_unitNames[unitName]; }
    const std::string& GetUnitNameTemplateLoc(int unitName) const { return m_unitNamesLoc[unitName]; }

private:
    // Reports a list of the file that does not hold its fixed number.
    void CheckCount(const char* key, size_t count, size_t expected) const;

    int m_id = 0;
    int m_race = 0;
    std::string m_imagesetName;
    float m_healthBonus = 0.0f;
    std::vector<int> m_behaviors;
    std::string m_factionLeaderTemplate;
    std::string m_newTroopTemplate;
    std::string m_newShipTemplate;
    std::string m_newPilotTemplate;
    std::string m_newDropshipTemplate;
    std::string m_newBattleshipTemplate;
    std::string m_newBattleshipPilotTemplate;
    std::string m_newStationDescriptor;
    std::string m_newTurretTemplate;
    std::string m_newFlierTemplate;
    std::string m_newMechTemplate;
    std::vector<int> m_newBuildingTypes;
    std::vector<std::string> m_newBuildingTemplates;
    std::map<int, std::string> m_buildingTemplates;
    std::vector<std::string> m_engineParticlesHighDetail;
    std::vector<std::string> m_engineParticlesLowDetail;
    std::string m_buildingDefenseBeamSound;
    std::string m_buildingDefenseBeamMaterial;
    std::vector<TroopConfig> m_troopUpgrades;
    std::vector<ShipConfig> m_npcShipUpgrades;
    std::vector<ShipConfig> m_playerShipUpgrades;
    std::vector<std::string> m_uniqueNames;
    VoiceTextSync m_charGenVoiceOver;
    std::vector<RankEntry> m_rankEntries;
    std::string m_unitNames[UnitName_Count];
    std::string m_unitNamesLoc[UnitName_Count];
};
