/*
 * Words the news of a founded colony from a faction and a planet id; the planet's name is asked of
 * NewsWorld at each call, so the brief and the summary both depend on it.
 */
#include "fleets/NewColonyNewsItem.h"

#include "core/EnumMap.h"
#include "core/TextDirectory.h"
#include "fleets/NewsItemFields.h"

template class NewsItemOf<NewColonyNewsItem>;

NewColonyNewsItem::NewColonyNewsItem(int faction, MID colonyPlanet, float time, const std::string& viewPlanet)
    : NewsItemOf(NewsType_NewColony, time, viewPlanet), m_faction(faction), m_colonyPlanetMID(colonyPlanet)
{
}

template <class Io>
void NewColonyNewsItem::Fields(Io& io)
{
    io.Enum("faction", m_faction, EnumMap::Faction, kRequired);
    io.Mid("colony_planet_mid", m_colonyPlanetMID, kRequired);
}

std::string NewColonyNewsItem::GetBrief() const
{
    std::string planet;
    // Without a known planet the brief is empty rather than a sentence with no colony name in it;
    // PlanetName has already asserted.
    if (!PlanetName(m_colonyPlanetMID, planet))
        return std::string();
    std::string text = Text("NEWS_COLONY_FOUNDED");
    TextDirectory::InsertVar(text, "$COLONY$", planet);
    return text;
}

std::string NewColonyNewsItem::GetSummary() const
{
    std::string planet;
    if (!PlanetName(m_colonyPlanetMID, planet))
        return std::string();
    std::string text = Text("NEWS_SUMMARY_NEW_COLONY");
    TextDirectory::InsertVar(text, "$FACTION$", FactionName(m_faction));
    TextDirectory::InsertVar(text, "$PLANET$", planet);
    return text;
}
