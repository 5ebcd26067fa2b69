/*
 * Gives news items their common half: saving and loading, the date line, the tables of kinds and
 * the lookups that the classes build their texts from. MakeEmpty turns a kind into a blank item
 * ready for LoadXML, which reads the shared fields and hands the same element to the class's
 * ReadFields; SaveXML mirrors this with WriteFields. The kind indexes the names and tags and picks
 * the class in MakeEmpty, so a new kind has to be added to all three.
 */
#include "fleets/NewsItem.h"

#include <cmath>
#include <cstdio>

#include "core/EnumMap.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "fleets/AlienPlanetInvasionNewsItem.h"
#include "fleets/AlienSpacePortalNewsItem.h"
#include "fleets/EnergyFluctuationNewsItem.h"
#include "fleets/NewBattleShipNewsItem.h"
#include "fleets/NewColonyNewsItem.h"
#include "fleets/NewStationNewsItem.h"
#include "fleets/NewTechNewsItem.h"
#include "fleets/NewsWorld.h"
#include "fleets/PlanetBattleNewsItem.h"
#include "fleets/SpaceBattleNewsItem.h"

const char* const NewsTypeNames[] = {"None",
                                     "NewBattleShip",
                                     "NewColony",
                                     "NewStation",
                                     "PlanetBattle",
                                     "SpaceBattle",
                                     "EnergyFluctuation",
                                     "AlienSpacePortal",
                                     "AlienPlanetInvasion",
                                     "NewTech",
                                     ""};

namespace
{
// Indexed by kind like NewsTypeNames, so both lists keep the same order: entry 2 is NewColony
// there and new_colony here. Entry 0 has no tag.
const char* const kNewsTags[] = {
    nullptr,        "new_battle_ship",    "new_colony",         "new_station",           "planet_battle",
    "space_battle", "energy_fluctuation", "alien_space_portal", "alien_planet_invasion", "new_tech"};
// The upper bound GetTag checks; a kind added after NewTech gets a null tag until this moves with
// it.
constexpr int kLastNewsType = NewsType_NewTech;

// Pads the text with spaces on the right to the width; never cuts it.
std::string PadRight(std::string text, size_t width)
{
    if (text.size() < width)
        text.append(width - text.size(), ' ');
    return text;
}
}

template <class Io>
void NewsItem::Fields(Io& io)
{
    io.Enum("type", m_type, NewsTypeNames, kRequired);
    io.Field("time", m_time, kRequired);
    io.Field("view_planet", m_viewPlanet, kRequired);
    io.Field("reported", m_reported, kRequired);
}

void NewsItem::LoadXML(const XmlElement& e)
{
    // The constructor set the kind, and the load may overwrite it. Putting it back keeps kind and
    // class together: a NewColonyNewsItem whose save says NewStation is still NewColony
    // afterwards.
    const int type = m_type;
    FieldReader::Load(*this, e);
    // The kind is the class's: a saved name of another kind is reported.
    GAME_ASSERT(m_type == type);
    m_type = type;
    // Not among the saved fields, so a loaded item starts with it cleared.
    m_mustView = false;
    ReadFields(e);
}

XmlElement NewsItem::SaveXML(const std::string& tag)
{
    XmlElement e = XmlElement::Create(tag);
    FieldWriter<NewsItem> io(e, nullptr);
    Fields(io);
    // Goes into the same element as the common fields, so a class's keys must differ from type,
    // time, view_planet and reported.
    WriteFields(e);
    return e;
}

std::string NewsItem::GetDateLine() const
{
    // The fraction is dropped, not rounded: 1234.9 gives 1234 and three spaces. A text longer than
    // its column stays whole and pushes the later ones right.
    const std::string time = std::to_string(static_cast<long long>(std::trunc(m_time)));
    return "Date " + PadRight(time, 7) + PadRight(GetLocation(), 28) +
           PadRight(EnumMap::GetEnumName(EnumMap::Faction, GetFaction()), 15) + GetBrief();
}

const char* NewsItem::GetTag(int type)
{
    return type >= 1 && type <= kLastNewsType ? kNewsTags[type] : nullptr;
}

std::unique_ptr<NewsItem> NewsItem::MakeEmpty(int type)
{
    switch (type)
    {
    case NewsType_NewBattleShip:
        return std::make_unique<NewBattleShipNewsItem>();
    case NewsType_NewColony:
        return std::make_unique<NewColonyNewsItem>();
    case NewsType_NewStation:
        return std::make_unique<NewStationNewsItem>();
    case NewsType_PlanetBattle:
        return std::make_unique<PlanetBattleNewsItem>();
    case NewsType_SpaceBattle:
        return std::make_unique<SpaceBattleNewsItem>();
    case NewsType_EnergyFluctuation:
        return std::make_unique<EnergyFluctuationNewsItem>();
    case NewsType_AlienSpacePortal:
        return std::make_unique<AlienSpacePortalNewsItem>();
    case NewsType_AlienPlanetInvasion:
        return std::make_unique<AlienPlanetInvasionNewsItem>();
    case NewsType_NewTech:
        return std::make_unique<NewTechNewsItem>();
    default:
        // None and unknown kinds make no item, so the caller has to check for null.
        return nullptr;
    }
}

std::string NewsItem::Text(const std::string& id)
{
    return TextDirectory::Get()->LookupText(id);
}

std::string NewsItem::FactionName(int faction)
{
    return EnumMap::GetEnumText(EnumMap::Faction, faction);
}

std::string NewsItem::StellarName(const std::string& stellar)
{
    return TextDirectory::Get()->LookupText(stellar);
}

bool NewsItem::PlanetName(MID planet, std::string& name)
{
    const NewsWorld* world = NewsWorld::Get();
    // Fails both when there is no NewsWorld and when it cannot name the planet; either way it
    // asserts, and false tells the caller to give up its text.
    if (world && world->GetPlanetName(planet, name))
        return true;
    GAME_ASSERT_FAIL();
    return false;
}

std::string NewsItem::WithPlanet(const std::string& id, MID planet)
{
    std::string name;
    if (!PlanetName(planet, name))
        return std::string();
    std::string text = Text(id);
    TextDirectory::InsertVar(text, "$PLANET$", name);
    return text;
}
