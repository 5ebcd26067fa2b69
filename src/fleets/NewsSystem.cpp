/*
 * Turns events of the galaxy into news items and offers them to the player one at a time. The Add
 * methods build an item, mark it reported where the player need not be told, and pass it to
 * AddNewsItem, which caps the list. Update picks the oldest unreported item, AnnounceNewsItem
 * offers it once it is due, and ShowPendingReport opens it. The list owns the items while
 * m_pendingItem only points at one, so code that removes items must mind the offer. Searches by
 * age rely on the list running from oldest to newest.
 */
#include "fleets/NewsSystem.h"

#include <algorithm>

#include "core/LogSystem.h"
#include "core/OptionSystem.h"
#include "core/TechType.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "fleets/AlienPlanetInvasionNewsItem.h"
#include "fleets/AlienSpacePortalNewsItem.h"
#include "fleets/EnergyFluctuationNewsItem.h"
#include "fleets/NewBattleShipNewsItem.h"
#include "fleets/NewColonyNewsItem.h"
#include "fleets/NewStationNewsItem.h"
#include "fleets/NewTechNewsItem.h"
#include "fleets/NewsItem.h"
#include "fleets/NewsWorld.h"
#include "fleets/SpaceBattleNewsItem.h"

namespace
{
constexpr size_t kMaxNewsItems = 100;
constexpr float kNewsCheckInterval = 3.19f;
// Events reach the player this long after they happened; portals, energy
// fluctuations and new technologies at once.
constexpr float kNewsDelay = 25.0f;
// How long the offer stays on the player's character; an item that must
// be viewed is offered until it is.
constexpr float kNewsOfferSeconds = 15.0f;
constexpr float kMustViewOfferSeconds = 999.0f;
// From this rank on the player hears of other factions' affairs.
constexpr int kAllNewsRank = 7;
// Star systems no news reaches.
const char* const kBlackoutStellars[] = {"Pyxis", "Phoenix"};

// A kind without a case here raises the assertion and gets no delay, so a new NewsType needs its
// own line. A space battle at time 100 is due from 125, a portal at 100 is due at once.
float NewsDelay(int type)
{
    switch (type)
    {
    case NewsType_NewBattleShip:
    case NewsType_NewColony:
    case NewsType_NewStation:
    case NewsType_PlanetBattle:
    case NewsType_SpaceBattle:
    case NewsType_AlienPlanetInvasion:
        return kNewsDelay;
    case NewsType_EnergyFluctuation:
    case NewsType_AlienSpacePortal:
    case NewsType_NewTech:
        return 0.0f;
    default:
        GAME_ASSERT_FAIL();
        return 0.0f;
    }
}

// The text id is the prefix followed by the entry in TechTypeNames. The range check comes first
// because the value indexes that array.
std::string TechText(const char* prefix, int tech)
{
    if (tech < TechType_BuildingDefenseBeam || tech > TechType_GiantMech)
    {
        GAME_ASSERT_FAIL();
        return std::string();
    }
    return TextDirectory::Get()->LookupText(std::string(prefix) + TechTypeNames[tech]);
}
}

NewsSystem::NewsSystem() = default;

NewsSystem::~NewsSystem()
{
    ClearNews();
}

void NewsSystem::Init()
{
    LogMsg("NewsSystem::Init", 3);
}

// --- Adding -------------------------------------------------------------------------------------

NewsItem* NewsSystem::AddNewsItem(std::unique_ptr<NewsItem> item)
{
    if (!item)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    m_items.push_back(std::move(item));
    // Items leave at the front and the new one is at the back, so this pointer stays good through
    // the trimming below.
    NewsItem* added = m_items.back().get();
    while (m_items.size() > kMaxNewsItems)
    {
        // The offer holds a bare pointer, so an offered item is moved out instead of destroyed and
        // can still be opened. With 100 items listed and the oldest on offer, the 101st event
        // moves that oldest one here, and pop_front drops only an empty pointer.
        if (m_items.front().get() == m_pendingItem)
            m_cappedPending = std::move(m_items.front());
        m_items.pop_front();
    }
    if (const NewsWorld* world = NewsWorld::Get())
        world->RefreshNewsHistory();
    return added;
}

// True means the item is listed but not offered. With player faction 1 and rank 6, news of faction
// 2 is known already; at rank 7 it is offered. News of his own faction is known to a player who
// can command it. The answer is fixed when the item is made, so a later promotion does not bring
// old items up.
bool NewsSystem::IsAlreadyKnown(int faction) const
{
    const NewsWorld* world = NewsWorld::Get();
    if (!world)
        return true;
    const int player = world->GetPlayerFaction();
    return (faction != player && world->GetPlayerRank() < kAllNewsRank) || IsNewsSuppressed() ||
           (world->PlayerCanCommandFaction() && faction == player);
}

// One side being the player's faction is enough to have the battle told at any rank. There is no
// exception for a player who can command his faction, so he hears of his own battles too.
bool NewsSystem::IsAlreadyKnownBattle(int a, int b) const
{
    const NewsWorld* world = NewsWorld::Get();
    if (!world)
        return true;
    const int player = world->GetPlayerFaction();
    return (a != player && b != player && world->GetPlayerRank() < kAllNewsRank) || IsNewsSuppressed();
}

// A failed lookup drops the event, and so does a battleship that is in no scene. The scene
// recorded is the ship's, while the planet is the one the building station orbits.
void NewsSystem::AddNewBattleShipNews(MID stationShip, MID battleShip, int faction)
{
    const NewsWorld* world = NewsWorld::Get();
    NewsSubject station;
    NewsSubject ship;
    NewsSubject planet;
    std::string stationStellar;
    if (!world || !world->Describe(stationShip, station) || !world->Describe(battleShip, ship) ||
        ship.sceneName.empty() || !world->DescribeStationOrbit(stationShip, planet, stationStellar))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    auto item = std::make_unique<NewBattleShipNewsItem>(faction, ship.mid, ship.displayName, station.displayName,
                                                        planet.mid, ship.sceneName, planet.objectName, GameNow());
    item->SetReported(IsAlreadyKnown(faction));
    AddNewsItem(std::move(item));
}

void NewsSystem::AddNewColonyNews(MID planet, int faction)
{
    const NewsWorld* world = NewsWorld::Get();
    NewsSubject subject;
    if (!world || !world->Describe(planet, subject))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    auto item = std::make_unique<NewColonyNewsItem>(faction, subject.mid, GameNow(), subject.objectName);
    item->SetReported(IsAlreadyKnown(faction));
    AddNewsItem(std::move(item));
}

// The planet's scene must be known here, not the ship's as for a battleship. An empty stellar is
// passed on as it is.
void NewsSystem::AddNewStationNews(MID stationShip, int faction)
{
    const NewsWorld* world = NewsWorld::Get();
    NewsSubject station;
    NewsSubject planet;
    std::string stellar;
    if (!world || !world->Describe(stationShip, station) ||
        !world->DescribeStationOrbit(stationShip, planet, stellar) || planet.sceneName.empty())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    auto item = std::make_unique<NewStationNewsItem>(faction, station.displayName, station.mid, planet.mid, stellar,
                                                     planet.objectName, GameNow());
    item->SetReported(IsAlreadyKnown(faction));
    AddNewsItem(std::move(item));
}

void NewsSystem::AddPlanetBattleNews(MID planet, int defender, int attacker, int winner, const std::string& baseName,
                                     const PlanetBattleNewsItem::Counts& counts)
{
    const NewsWorld* world = NewsWorld::Get();
    NewsSubject subject;
    if (!world || !world->Describe(planet, subject) || subject.sceneName.empty())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    LogMsg("NewsSystem::AddPlanetBattleNews " + baseName + " against " + subject.objectName + " in " +
               subject.sceneName,
           2);
    // The attacker is passed before the defender, the reverse of this method's own parameters;
    // both are int, so the compiler would not catch a swap.
    auto item = std::make_unique<PlanetBattleNewsItem>(attacker, defender, winner, subject.mid, subject.sceneName,
                                                       GameNow(), baseName, counts, subject.objectName);
    item->SetReported(IsAlreadyKnownBattle(attacker, defender));
    AddNewsItem(std::move(item));
}

void NewsSystem::AddSpaceBattleNews(const std::string& stellar, int winner, const std::string& winnerHomeBase,
                                    const std::vector<int>& winnerLosses, int loser, const std::string& loserHomeBase,
                                    const std::vector<int>& loserLosses, MID defendedStation,
                                    int defendedStationFaction, const std::string& defendedStationOrbitPlanet)
{
    // Nothing is looked up, so the item is added even without a NewsWorld; it then counts as
    // known.
    auto item = std::make_unique<SpaceBattleNewsItem>(stellar, winner, winnerLosses, loser, loserLosses,
                                                      defendedStationOrbitPlanet, GameNow(), winnerHomeBase,
                                                      loserHomeBase, defendedStation, defendedStationFaction);
    item->SetReported(IsAlreadyKnownBattle(winner, loser));
    AddNewsItem(std::move(item));
}

void NewsSystem::AddEnergyFluctuationNews()
{
    AddNewsItem(std::make_unique<EnergyFluctuationNewsItem>(GameNow()));
}

void NewsSystem::AddAlienSpacePortalNews(MID portal)
{
    const NewsWorld* world = NewsWorld::Get();
    NewsSubject subject;
    if (!world || !world->Describe(portal, subject) || subject.sceneName.empty())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    auto item = std::make_unique<AlienSpacePortalNewsItem>(subject.mid, subject.sceneName, GameNow());
    // Rank and faction play no part for a portal; only a blackout at this moment keeps it from
    // being offered.
    item->SetReported(IsNewsSuppressed());
    AddNewsItem(std::move(item));
}

void NewsSystem::AddAlienPlanetInvasionNews(MID planet, int colonyFaction, bool observatoryPresent,
                                            bool colonyDestroyed)
{
    const NewsWorld* world = NewsWorld::Get();
    NewsSubject subject;
    if (!world || !world->Describe(planet, subject) || subject.sceneName.empty())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    auto item =
        std::make_unique<AlienPlanetInvasionNewsItem>(colonyFaction, observatoryPresent, colonyDestroyed, subject.mid,
                                                      subject.sceneName, subject.objectName, GameNow());
    item->SetReported(IsNewsSuppressed());
    AddNewsItem(std::move(item));
}

void NewsSystem::AddNewTechNews(int tech)
{
    GAME_ASSERT(tech != TechType_None);
    auto item = std::make_unique<NewTechNewsItem>(tech, GameNow());
    // Keeps the item unreported until ShowPendingReport opens it, however often it is offered.
    item->SetMustView(true);
    AddNewsItem(std::move(item));
}

// --- The offer ----------------------------------------------------------------------------------

bool NewsSystem::IsNewsSuppressed() const
{
    const NewsWorld* world = NewsWorld::Get();
    std::string stellar;
    // A player without a person counts as cut off, so stellar is compared only once it has been
    // filled in.
    if (!world || !world->GetPlayerStellar(stellar))
        return true;
    return std::any_of(std::begin(kBlackoutStellars), std::end(kBlackoutStellars),
                       [&stellar](const char* name) { return stellar == name; });
}

NewsItem* NewsSystem::FindFirstUnreported() const
{
    for (const auto& item : m_items)
        if (!item->IsReported())
            return item.get();
    return nullptr;
}

void NewsSystem::Update()
{
    // Only the offering stops in this mode; the Add methods still fill the list.
    if (OptionSystem::Get()->m_gdcMode)
        return;
    const float now = GameNow();
    // The check time starts at -1, so the first check falls at game time 2.19 or later.
    if (now < m_lastCheckTime + kNewsCheckInterval)
        return;
    // Set before the conditions below, so a check blocked by a running offer or a blackout also
    // waits a full interval.
    m_lastCheckTime = now;
    const NewsWorld* world = NewsWorld::Get();
    if (!world || world->IsNewsOffered() || IsNewsSuppressed())
        return;
    NewsItem* item = FindFirstUnreported();
    // An item not yet due holds back those behind it. With a battle at 100 and a portal at 110,
    // nothing is offered before 125, though the portal has no delay of its own.
    if (item && item->GetTime() + NewsDelay(item->GetType()) <= now)
        AnnounceNewsItem(item);
}

void NewsSystem::AnnounceNewsItem(NewsItem* item)
{
    const NewsWorld* world = NewsWorld::Get();
    if (!item || item->IsReported() || !world)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // When nobody can take the offer, nothing has changed yet: the item stays unreported and a
    // later Update tries again.
    if (!world->OfferNews(item->IsMustView() ? kMustViewOfferSeconds : kNewsOfferSeconds))
        return;
    // An ordinary item counts as told even if the player lets the offer lapse. A must-view item is
    // found again by Update once the offer has ended.
    if (!item->IsMustView())
        item->SetReported(true);
    // The earlier offer is replaced, so the item kept for it can go, unless it is the very one now
    // offered; freeing that would leave m_pendingItem dangling.
    if (m_cappedPending && m_cappedPending.get() != item)
        m_cappedPending.reset();
    m_pendingItem = item;
    LogMsg("NewsSystem::AnnounceNewsItem " + item->GetTitle(), 2);
}

void NewsSystem::ShowPendingReport()
{
    if (!m_pendingItem)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (const NewsWorld* world = NewsWorld::Get())
        world->ShowNewsItem(m_pendingItem);
    // The item may be owned by m_cappedPending alone, so that is released last, after the report
    // has opened and the mark is set.
    m_pendingItem->SetReported(true);
    m_pendingItem = nullptr;
    m_cappedPending.reset();
}

// --- Queries ------------------------------------------------------------------------------------

NewsItem* NewsSystem::GetNewsItem(int index) const
{
    if (index < 0 || index >= GetNewsCount())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    auto it = m_items.begin();
    std::advance(it, index);
    return it->get();
}

const NewsItem* NewsSystem::FindNewsOfType(int type) const
{
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it)
        if ((*it)->GetType() == type)
            return it->get();
    return nullptr;
}

bool NewsSystem::FindRecentBattle(int a, int b, float maxAge, std::string& location) const
{
    const float now = GameNow();
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it)
    {
        const NewsItem& item = **it;
        // The list runs by time, so the first item that is too old ends the search. With now at
        // 500 and maxAge 60, a battle at 440 still counts and one at 439 stops the loop.
        if (now - item.GetTime() > maxAge)
            return false;
        if (item.GetFaction() != a)
            continue;
        if (item.GetType() == NewsType_SpaceBattle)
        {
            const auto& battle = static_cast<const SpaceBattleNewsItem&>(item);
            if (battle.GetDefendedStationFaction() != b)
                continue;
            // The home base given is that of b's side: the loser's if b lost, otherwise the
            // winner's.
            location = b == battle.GetLoser() ? battle.GetLoserHomeBase() : battle.GetWinnerHomeBase();
            return true;
        }
        if (item.GetType() == NewsType_PlanetBattle)
        {
            // A colony of faction a held or lost against faction b.
            const auto& battle = static_cast<const PlanetBattleNewsItem&>(item);
            if (battle.GetAttacker() != b)
                continue;
            std::string planet;
            const NewsWorld* world = NewsWorld::Get();
            // A planet that cannot be named is passed over with location untouched, and an older
            // battle may still answer.
            if (!world || !world->GetPlanetName(battle.GetColonyPlanetMID(), planet))
            {
                GAME_ASSERT_FAIL();
                continue;
            }
            location = TextDirectory::Get()->LookupText("COLONY_LOCATION");
            TextDirectory::InsertVar(location, "$PLANET$", planet);
            return true;
        }
    }
    return false;
}

// The pending pointer may lead into the list or to m_cappedPending, so all three are cleared
// together.
void NewsSystem::ClearNews()
{
    m_items.clear();
    m_pendingItem = nullptr;
    m_cappedPending.reset();
}

std::string NewsSystem::GetNewTechTitle(int tech)
{
    return TechText("NEWS_TITLE_", tech);
}

std::string NewsSystem::GetNewTechSummary(int tech)
{
    return TechText("NEWS_SUMMARY_", tech);
}

// --- The save -----------------------------------------------------------------------------------

XmlElement NewsSystem::SaveState()
{
    XmlElement e = XmlElement::Create("NewsSystem");
    for (const auto& item : m_items)
    {
        // An item without a tag is left out of the save; the others are still written.
        const char* tag = NewsItem::GetTag(item->GetType());
        if (!tag)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        XmlElement child = item->SaveXML(tag);
        e.AttachChild(child);
    }
    return e;
}

void NewsSystem::LoadState(const XmlElement& e)
{
    // Reading kind by kind loses the order of time, which the sort below restores: battleships at
    // 10 and 50 and a colony at 30 arrive as 10, 50, 30 and end as 10, 30, 50. Items are appended
    // to what the list already holds.
    for (int type = NewsType_NewBattleShip; type <= NewsType_NewTech; ++type)
    {
        for (const XmlElement& child : e.Children(NewsItem::GetTag(type)))
        {
            // The loop stays within 1 to 9, where MakeEmpty does not give null.
            std::unique_ptr<NewsItem> item = NewsItem::MakeEmpty(type);
            item->LoadXML(child);
            m_items.push_back(std::move(item));
        }
    }
    // Stable: items of one time keep the order of the kinds, then of the file.
    m_items.sort([](const std::unique_ptr<NewsItem>& x, const std::unique_ptr<NewsItem>& y) {
        return x->GetTime() < y->GetTime();
    });
}

void NewsSystem::ResetState()
{
    // If game time starts lower after a reset, an old check time would hold Update back until the
    // clock had passed it.
    m_lastCheckTime = -1.0f;
    ClearNews();
}
