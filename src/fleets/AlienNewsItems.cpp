/*
 * Gives the two alien news items their constructors, their field lists and the texts that depend
 * on their data. An item stores only ids, flags and a star system key. Each brief or summary is
 * put together on request from a text looked up by key, whose $...$ placeholders are then replaced
 * with names. The planet item can fail to find its planet's name and then returns an empty text,
 * while the portal item has no such exit.
 */
#include "core/EnumMap.h"
#include "core/TextDirectory.h"
#include "fleets/AlienPlanetInvasionNewsItem.h"
#include "fleets/AlienSpacePortalNewsItem.h"
#include "fleets/NewsItemFields.h"
#include "fleets/NewsWorld.h"

namespace
{
// The faction of the invaders (kAlienNewsFaction).
constexpr int kAlienNewsFaction = 7;
}

// The bodies of both Fields templates are in this source file alone, so the base class code for
// the two items is instantiated here, where the compiler can see them.
template class NewsItemOf<AlienSpacePortalNewsItem>;
template class NewsItemOf<AlienPlanetInvasionNewsItem>;

AlienSpacePortalNewsItem::AlienSpacePortalNewsItem(MID portal, const std::string& stellar, float time)
    : NewsItemOf(NewsType_AlienSpacePortal, time), m_portalMID(portal), m_stellar(stellar)
{
}

template <class Io>
void AlienSpacePortalNewsItem::Fields(Io& io)
{
    io.Mid("alien_space_portal_mid", m_portalMID, kRequired);
    io.Field("stellar", m_stellar, kRequired);
}

int AlienSpacePortalNewsItem::GetFaction() const
{
    return kAlienNewsFaction;
}

std::string AlienSpacePortalNewsItem::GetBrief() const
{
    std::string text = Text("NEWS_ALIEN_SPACE_PORTAL_BRIEF");
    TextDirectory::InsertVar(text, "$SCENE$", StellarName(m_stellar));
    return text;
}

std::string AlienSpacePortalNewsItem::GetSummary() const
{
    std::string text = Text("NEWS_SUMMARY_ALIEN_SPACE_PORTAL");
    TextDirectory::InsertVar(text, "$SCENE$", StellarName(m_stellar));
    return text;
}

AlienPlanetInvasionNewsItem::AlienPlanetInvasionNewsItem(int colony, bool observatoryPresent, bool colonyDestroyed,
                                                         MID colonyPlanet, const std::string& stellar,
                                                         const std::string& viewPlanet, float time)
    : NewsItemOf(NewsType_AlienPlanetInvasion, time, viewPlanet), m_colony(colony),
      m_observatoryPresent(observatoryPresent), m_colonyDestroyed(colonyDestroyed), m_colonyPlanetMID(colonyPlanet),
      m_stellar(stellar)
{
}

template <class Io>
void AlienPlanetInvasionNewsItem::Fields(Io& io)
{
    // The faction is held as a plain int and goes through the EnumMap::Faction table, unlike the
    // plain fields below.
    io.Enum("colony", m_colony, EnumMap::Faction, kRequired);
    io.Field("observatory_present", m_observatoryPresent, kRequired);
    io.Field("colony_destroyed", m_colonyDestroyed, kRequired);
    io.Mid("colony_planet_mid", m_colonyPlanetMID, kRequired);
    io.Field("stellar", m_stellar, kRequired);
}

std::string AlienPlanetInvasionNewsItem::GetBrief() const
{
    std::string planet;
    // Without a planet name there is no sentence to build, so callers must expect an empty string.
    if (!PlanetName(m_colonyPlanetMID, planet))
        return std::string();
    std::string text = Text(m_colonyDestroyed ? "NEWS_COLONY_DESTROYED" : "NEWS_COLONY_ATTACKED");
    TextDirectory::InsertVar(text, "$COLONY$", planet);
    // The invaders are named here, not the colony's owner, which GetFaction returns.
    TextDirectory::InsertVar(text, "$FACTION$", FactionName(kAlienNewsFaction));
    return text;
}

std::string AlienPlanetInvasionNewsItem::GetSummary() const
{
    std::string planet;
    if (!PlanetName(m_colonyPlanetMID, planet))
        return std::string();
    std::string text = Text(m_colonyDestroyed ? "NEWS_SUMMARY_ALIEN_PLANET_INVASION_SUCCESS"
                                              : "NEWS_SUMMARY_ALIEN_PLANET_INVASION_FAILURE");
    TextDirectory::InsertVar(text, "$COLONY_FACTION$", FactionName(m_colony));
    TextDirectory::InsertVar(text, "$PLANET$", planet);
    const NewsWorld* world = NewsWorld::Get();
    // The extra sentence is added only for the player's own colony without an observatory, whether
    // it was held or lost. With m_colony 2 and no observatory, a player of faction 2 gets it and
    // one of faction 3 does not. With no news world it is left out.
    if (world && world->GetPlayerFaction() == m_colony && !m_observatoryPresent)
        text += Text("ALIEN_PLANET_INVASION_NO_OBSERVATORY_PRESENT");
    return text;
}
