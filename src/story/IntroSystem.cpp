#include "story/IntroSystem.h"

#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/LoadSaveSystem.h"
#include "core/LogSystem.h"
#include "core/MediaPaths.h"

IntroSystem::IntroSystem() = default;

IntroSystem::~IntroSystem() = default;

void IntroSystem::Init()
{
    LogMsg("IntroSystem::Init", 3);
    const std::string path = kSpreadsheetFolder + std::string("intro.xml");
    const XmlElement root = XML::OpenDocument(path, "intro");
    XML::ReadingFile reading(path);
    ReadValueObjectVector(root, "station_colony_setup", m_stationColonySetups);
    ReadValueObjectVector(root, "character_option", m_characterOptions);
    ReadValueObjectVector(root, "history", m_history);
}

const CharacterOption* IntroSystem::GetCharacterOptionAt(int index) const
{
    if (index < 0 || index >= GetCharacterOptionCount())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return &m_characterOptions[static_cast<size_t>(index)];
}

const CharacterOption* IntroSystem::GetCharacterOption(int faction) const
{
    for (const CharacterOption& option : m_characterOptions)
        if (option.GetFaction() == faction)
            return &option;
    GAME_ASSERT_FAIL();
    return nullptr;
}

const HistoryEntry* IntroSystem::GetHistoryEntry(int index) const
{
    if (index < 0 || index >= GetHistoryEntryCount())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return &m_history[static_cast<size_t>(index)];
}

const StationColonySetup* IntroSystem::GetStationColonySetup(int faction) const
{
    for (const StationColonySetup& setup : m_stationColonySetups)
        if (setup.GetPlayerFaction() == faction)
            return &setup;
    GAME_ASSERT_FAIL();
    return nullptr;
}

template <class Io>
void IntroSystem::Fields(Io& io)
{
    // The initial game save has no player yet.
    FieldFlags rule;
    if constexpr (Io::kReading)
        rule.required = !LoadSaveSystem::Get()->IsLoadingInitialGame();
    io.Mid("player_mid", m_playerMID, rule);
    io.Mid("player_ship_mid", m_playerShipMID, rule);
    io.Mid("start_station", m_startStationMID, rule);
}

XmlElement IntroSystem::SaveState()
{
    return FieldWriter<IntroSystem>::Save(*this, "IntroSystem");
}

void IntroSystem::LoadState(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

void IntroSystem::ResetState()
{
    SetPlayerMIDs(0, 0);
    m_startStationMID = 0;
}

void IntroSystem::SetPlayerMIDs(MID person, MID ship)
{
    m_playerMID = person;
    m_playerShipMID = ship;
}
