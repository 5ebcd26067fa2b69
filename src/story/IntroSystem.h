#pragma once
#include <vector>

#include "core/SavedSystem.h"
#include "core/Singleton.h"
#include "core/XML.h"
#include "story/CharacterOption.h"
#include "story/HistoryEntry.h"
#include "story/StationColonySetup.h"

class Person;
class Ship;

// The new game: the character options, the per-faction set-ups and the back
// story of intro.xml, and the ids of the player's person, ship and start
// station that the whole game uses.
class IntroSystem : public XML, public SavedSystem, public Singleton<IntroSystem>
{
public:
    IntroSystem();
    ~IntroSystem() override;

    // Reads intro.xml: the set-ups, the character options and the history.
    void Init();

    // The character options in file order. Out of range: an assertion and null.
    int GetCharacterOptionCount() const { return static_cast<int>(m_characterOptions.size()); }
    const CharacterOption* GetCharacterOptionAt(int index) const;
    // The first option of a faction; none: an assertion and null.
    const CharacterOption* GetCharacterOption(int faction) const;
    // The back story in file order. Out of range: an assertion and null.
    int GetHistoryEntryCount() const { return static_cast<int>(m_history.size()); }
    const HistoryEntry* GetHistoryEntry(int index) const;
    // The first set-up of a player faction; none: an assertion and null.
    const StationColonySetup* GetStationColonySetup(int faction) const;

    // The new game, run by the loader right after the initial game save is
    // read. Makes the player's person (with the face chosen on the
    // character-creation screen) and ship from a character option and puts
    // them into the start scene; false with an assertion and the error
    // "Failed to create player and ship" when either cannot be made, in
    // which case neither is kept.
    bool CreatePlayerAndShip(int optionIndex, int face);
    // Founds the starting colonies and stations of the set-up of the
    // player's faction.
    void SetUpColonies(int faction);
    void SetUpStations(int faction);
    // The leaders of the playable factions other than the player's.
    void CreateOtherCharacters(int playerFaction);
    // A faction's leader, made from its character option and kept in the
    // "Void" stellar; false with an assertion when it cannot be made.
    bool CreateCharacterInVoid(int faction);

    // The saved state: the player's person and ship and the start station.
    // All three are required in a save game but not in the initial game save.
    XmlElement SaveState() override;
    void LoadState(const XmlElement& element) override;
    void ResetState() override;
    template <class Io>
    void Fields(Io& io);
    MID GetPlayerMID() const { return m_playerMID; }
    MID GetPlayerShipMID() const { return m_playerShipMID; }
    void SetPlayerMIDs(MID person, MID ship);
    void SetPlayerMID(MID person) { m_playerMID = person; }
    void SetPlayerShipMID(MID ship) { m_playerShipMID = ship; }
    // The station ship of the station the player started in.
    MID GetStartStationMID() const { return m_startStationMID; }
    void SetStartStationMID(MID station) { m_startStationMID = station; }
    // Set while the player's person and ship are being made.
    bool IsCreatingPlayer() const { return m_creatingPlayer; }
    void SetCreatingPlayer(bool creating) { m_creatingPlayer = creating; }

private:
    Person* CreatePlayerPerson(const CharacterOption& option, int face);
    Ship* CreatePlayerShip(const CharacterOption& option);
    void PlacePlayer(const CharacterOption& option, Person* person, Ship* ship);
    void EnterStartLocation(const CharacterOption& option, Person* person);

    std::vector<CharacterOption> m_characterOptions;
    std::vector<StationColonySetup> m_stationColonySetups;
    std::vector<HistoryEntry> m_history;
    MID m_playerMID = 0;
    MID m_playerShipMID = 0;
    MID m_startStationMID = 0;
    bool m_creatingPlayer = false;
};
