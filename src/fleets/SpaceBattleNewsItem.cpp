/*
 * Saves and loads the news of a space battle and words its title and texts. Each side's losses are
 * a list with one unit kind per lost unit; in a save they shrink to pairs of kind and count, and
 * on loading they are expanded again. BattleText words the battle as an attack on a station when a
 * defended station's faction is set, and as a plain battle otherwise.
 */
#include "fleets/SpaceBattleNewsItem.h"

#include <map>
#include <utility>

#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "fleets/NewsItemFields.h"
#include "fleets/NewsWorld.h"

// A name's position is its kind's number, so Turret is 5; inserting a name in the middle would
// renumber those after it.
const char* const UnitKindNames[] = {"None",   "Building",   "Flier",       "Mech",    "Troop",
                                     "Turret", "BattleShip", "FighterShip", "Station", "AlienSpacePortal",
                                     ""};

template class NewsItemOf<SpaceBattleNewsItem>;

namespace
{
// No list of losses is believed to hold more of one kind.
constexpr int kMaxSavedLossesOfAKind = 1000;

// The losses as pairs of kind and count, in ascending kind order.
void WriteLosses(XmlElement& e, const std::string& prefix, const std::vector<int>& losses)
{
    // The map both counts and sorts: losses 6, 2, 6 become Flier with 1 and BattleShip with 2. The
    // order in which units were lost is not kept.
    std::map<int, int> counts;
    for (int kind : losses)
        ++counts[kind];
    for (const auto& [kind, count] : counts)
    {
        // Kind and count are separate sibling elements, matched on reading only by their order, so
        // both must be written for each pair.
        XML::WriteEnum(e, prefix + "_type", kind, UnitKindNames);
        XML::WriteInt(e, prefix + "_count", count);
    }
}

// The older form (one element a unit) first, then the pairs, added to it.
void ReadLosses(const XmlElement& e, const std::string& oldKey, const std::string& prefix, std::vector<int>& losses)
{
    // The list is cleared only when older elements exist; otherwise the pairs are added to what it
    // already holds.
    if (e.CountChildren(oldKey) > 0)
    {
        losses.clear();
        for (const XmlElement& child : e.Children(oldKey))
        {
            std::string name;
            child.GetText(name);
            losses.push_back(GetEnum(UnitKindNames, name));
        }
    }
    std::vector<int> kinds;
    std::vector<int> counts;
    for (const XmlElement& child : e.Children(prefix + "_type"))
    {
        std::string name;
        child.GetText(name);
        kinds.push_back(GetEnum(UnitKindNames, name));
    }
    for (const XmlElement& child : e.Children(prefix + "_count"))
    {
        std::string text;
        child.GetText(text);
        // Text that is no number gives 0, and such a pair adds no losses.
        counts.push_back(std::atoi(text.c_str()));
    }
    // With unequal numbers no kind can be matched to its count for certain, so all pairs are
    // dropped; losses read from the older form stay.
    if (kinds.size() != counts.size())
    {
        GAME_ASSERT_FAIL();
        LogErr("SpaceBattleNewsItem: " + std::to_string(kinds.size()) + " " + prefix + "_type but " +
                   std::to_string(counts.size()) + " " + prefix + "_count",
               2);
        return;
    }
    for (size_t i = 0; i < kinds.size(); ++i)
    {
        // A count of 1000 is still accepted. A larger one ends the reading, and the pairs before
        // it stay added.
        if (counts[i] > kMaxSavedLossesOfAKind)
        {
            GAME_ASSERT_FAIL();
            return;
        }
        // Expands a pair into single units: Flier with 1 and BattleShip with 2 give 2, 6, 6. A
        // count of 0 or less adds nothing.
        for (int n = 0; n < counts[i]; ++n)
            losses.push_back(kinds[i]);
    }
}
}

// The orbit planet serves twice: it goes to the base class and is also kept as the planet the
// defended station orbits.
SpaceBattleNewsItem::SpaceBattleNewsItem(const std::string& stellarName, int winner, std::vector<int> winnerLosses,
                                         int loser, std::vector<int> loserLosses, const std::string& orbitPlanet,
                                         float time, const std::string& winnerHomeBase,
                                         const std::string& loserHomeBase, MID defendedStation,
                                         int defendedStationFaction)
    : NewsItemOf(NewsType_SpaceBattle, time, orbitPlanet), m_stellarName(stellarName), m_winner(winner),
      m_winnerHomeBase(winnerHomeBase), m_winnerLosses(std::move(winnerLosses)), m_loser(loser),
      m_loserHomeBase(loserHomeBase), m_loserLosses(std::move(loserLosses)), m_defendedStation(defendedStation),
      m_defendedStationFaction(defendedStationFaction), m_defendedStationOrbitPlanet(orbitPlanet)
{
}

template <class Io>
void SpaceBattleNewsItem::Fields(Io& io)
{
    io.Field("m_strStellarName", m_stellarName, kRequired);
    io.Enum("m_eWinner", m_winner, EnumMap::Faction, kRequired);
    io.Field("m_strWinnerHomeBase", m_winnerHomeBase, kRequired);
    // Only the branch that fits Io is instantiated, so a reader never has to compile the writing
    // call, nor a writer the reading one.
    if constexpr (Io::kReading)
        ReadLosses(io.Element(), "m_listDestroyedWinner", "destroyed_winner", m_winnerLosses);
    if constexpr (Io::kWriting)
        WriteLosses(io.Element(), "destroyed_winner", m_winnerLosses);
    io.Enum("m_eLoser", m_loser, EnumMap::Faction, kRequired);
    io.Field("m_strLoserHomeBase", m_loserHomeBase, kRequired);
    if constexpr (Io::kReading)
        ReadLosses(io.Element(), "m_listDestroyedLoser", "destroyed_loser", m_loserLosses);
    if constexpr (Io::kWriting)
        WriteLosses(io.Element(), "destroyed_loser", m_loserLosses);
    io.Mid("m_midDefendedStation", m_defendedStation, Omit(MID(0)));
    // Faction 0 is what BattleText takes to mean that no station was defended.
    io.Enum("m_eDefendedStationFaction", m_defendedStationFaction, EnumMap::Faction, Omit(0));
    io.Field("m_strDefendedStationOrbitPlanet", m_defendedStationOrbitPlanet, Omit(std::string()));
}

std::string SpaceBattleNewsItem::GetTitle() const
{
    std::string text = Text("NEWS_TITLE_SPACE_BATTLE");
    TextDirectory::InsertVar(text, "$STELLAR$", StellarName(m_stellarName));
    return text;
}

// The flag picks between the summary texts and the brief ones. Without a NewsWorld or a name for
// the station the answer is empty.
std::string SpaceBattleNewsItem::BattleText(bool summary) const
{
    if (m_defendedStationFaction != 0)
    {
        std::string nameId;
        const NewsWorld* world = NewsWorld::Get();
        if (!world || !world->GetStationNameId(m_defendedStationFaction, nameId))
        {
            GAME_ASSERT_FAIL();
            return std::string();
        }
        std::string station = Text(nameId);
        // The station's own name takes its planet first, since it goes into the message as
        // finished text.
        TextDirectory::InsertVar(station, "$PLANET$", Text(m_defendedStationOrbitPlanet));
        // The station held if its faction won. A faction that is neither winner nor loser is
        // reported, and the plain battle text below is used.
        const bool held = m_defendedStationFaction == m_winner;
        if (held || m_defendedStationFaction == m_loser)
        {
            std::string text =
                Text(summary ? (held ? "NEWS_SUMMARY_STATION_ATTACK_FAILURE" : "NEWS_SUMMARY_STATION_ATTACK_SUCCESS")
                             : (held ? "NEWS_STATION_DEFENDED" : "NEWS_STATION_DESTROYED"));
            TextDirectory::InsertVar(text, "$STATION$", station);
            // The summary names only the winner, as defender or attacker. The brief names the
            // attacking side: the loser when the station held, the winner when it fell.
            if (summary)
                TextDirectory::InsertVar(text, held ? "$DEFENDER$" : "$ATTACKER$", FactionName(m_winner));
            else
                TextDirectory::InsertVar(text, "$FACTION$", FactionName(held ? m_loser : m_winner));
            return text;
        }
        GAME_ASSERT_FAIL();
    }
    std::string text = Text(summary ? "NEWS_SUMMARY_SPACE_BATTLE" : "NEWS_SPACE_BATTLE");
    TextDirectory::InsertVar(text, "$WINNER$", FactionName(m_winner));
    TextDirectory::InsertVar(text, "$LOSER$", FactionName(m_loser));
    return text;
}
