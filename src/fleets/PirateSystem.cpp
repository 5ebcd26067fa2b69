/*
 * Runs the pirate bands. Update is a throttled step: it counts the bands whose leader lives, may
 * make one more, then sends away those whose time is up. m_descs owns the descriptions that new
 * bands are made from, and m_bands lists the bands themselves. What concerns the player, star
 * systems and ships is asked of PirateWorld, which must exist before bands are counted, made or
 * sent away. A description is taken for as long as a band made from it is listed.
 */
#include "fleets/PirateSystem.h"

#include <algorithm>

#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/MediaPaths.h"
#include "core/TimeSystem.h"
#include "fleets/AlienInvasionSystem.h"
#include "fleets/PirateWorld.h"

namespace
{
constexpr float kPirateStepSeconds = 10.81f;
constexpr int kPirateRank = 3;
constexpr int kMostActiveBands = 3;
// Candidates are drawn with replacement, so without a limit the search would never end when none
// fits.
constexpr int kBandStellarDraws = 10000;
constexpr float kBandCentreReach = 1000000.0f;
constexpr float kBandNearest = 100.0f;
constexpr float kBandFarthest = 500.0f;
constexpr int kDepartureGuard = 1000;

// Per player rank 1 to 8: the leader's least ship level, whether the
// followers fly the level 2 follower ship, and their usual number.
struct PirateRankRow
{
    int leaderLevel;
    bool levelTwoFollowers;
    int followers;
};
// Indexed by rank less one: rank 7 reads the seventh row, so leader level 3, level 2 followers and
// usually 8 of them.
constexpr PirateRankRow kPirateRanks[] = {{2, false, 3}, {2, false, 3}, {2, false, 3}, {2, false, 3},
                                          {2, false, 4}, {3, false, 6}, {3, true, 8},  {4, true, 10}};

const PirateRankRow* RankRow(int rank)
{
    if (rank < 1 || rank > static_cast<int>(std::size(kPirateRanks)))
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return &kPirateRanks[rank - 1];
}
}

PirateSystem::PirateSystem() = default;

PirateSystem::~PirateSystem() = default;

void PirateSystem::LoadPirateDirectory()
{
    LoadXML(XML::OpenDocument(kSpreadsheetFolder + std::string("pirate_directory.xml"), "pirate_directory"));
}

// Each description has its own allocation, so pointers from FindPirateDesc and PickPirateDesc
// survive the vector's growth, but not the clear().
void PirateSystem::LoadXML(const XmlElement& e)
{
    if (e.CountChildren("pirate") == 0)
        return;
    GAME_ASSERT(m_descs.empty());
    m_descs.clear();
    for (const XmlElement& child : e.Children("pirate"))
    {
        auto desc = std::make_unique<PirateDesc>();
        desc->LoadXML(child);
        m_descs.push_back(std::move(desc));
    }
}

// --- The step -----------------------------------------------------------------------------------

void PirateSystem::Update()
{
    const PirateWorld* world = PirateWorld::Get();
    if (!world || world->GetPlayerRank() < kPirateRank)
        return;
    const float now = GameNow();
    // The last time starts at -1, so the first step waits for game time 9.81; after a step at 100
    // the next comes at about 110.81.
    if (m_tmLastUpdate + kPirateStepSeconds > now)
        return;
    // Stamped before the work, so a band that could not be made is tried again only at the next
    // step.
    m_tmLastUpdate = now;
    // The count must come first in the condition: it also zeroes the ids of leaders that are gone,
    // and CheckForPirateDepartures asserts on such ids, during an invasion too.
    if (CountActiveBands() < kMostActiveBands && !AlienInvasionSystem::Get()->HasInvasionBegun())
        GeneratePirate();
    CheckForPirateDepartures();
}

// An id that is gone or names no person becomes 0 and is skipped from then on. The band itself
// stays listed, so its description remains taken.
int PirateSystem::CountActiveBands()
{
    const PirateWorld* world = PirateWorld::Get();
    int count = 0;
    for (PirateBand& band : m_bands)
    {
        if (band.leader == 0)
            continue;
        switch (world->GetLeader(band.leader))
        {
        case PirateWorld::Leader::Person:
            ++count;
            break;
        case PirateWorld::Leader::NotPerson:
            GAME_ASSERT_FAIL();
            band.leader = 0;
            break;
        case PirateWorld::Leader::Gone:
            band.leader = 0;
            break;
        }
    }
    return count;
}

std::vector<PirateBand> PirateSystem::GetActiveBands()
{
    CountActiveBands();
    std::vector<PirateBand> active;
    for (const PirateBand& band : m_bands)
        if (band.leader != 0)
            active.push_back(band);
    return active;
}

// The pointer leads into m_bands; list nodes do not move, so it holds until that band is erased.
const PirateBand* PirateSystem::FindBandByDesc(const std::string& desc) const
{
    for (const PirateBand& band : m_bands)
        if (band.desc == desc)
            return &band;
    return nullptr;
}

const PirateDesc* PirateSystem::FindPirateDesc(const std::string& name) const
{
    for (const auto& desc : m_descs)
        if (desc->m_name == name)
            return desc.get();
    GAME_ASSERT_FAIL();
    return nullptr;
}

// Bands without a leader count too. A band that departed was erased, so its description is free
// again.
bool PirateSystem::IsPirateDescInUse(const std::string& name) const
{
    return std::any_of(m_bands.begin(), m_bands.end(), [&name](const PirateBand& band) { return band.desc == name; });
}

// Walks once round the list from a random start, so each description is tried at most once: with 5
// of them and a start of 3 the order is 3, 4, 0, 1, 2. Null when none is both free and within the
// player's rank.
const PirateDesc* PirateSystem::PickPirateDesc() const
{
    if (m_descs.empty() || m_descs.size() == m_bands.size())
        return nullptr;
    const int rank = PirateWorld::Get()->GetPlayerRank();
    const size_t count = m_descs.size();
    const size_t start = static_cast<size_t>(MathUtil::Rand()) % count;
    for (size_t i = 0; i < count; ++i)
    {
        const PirateDesc* desc = m_descs[(start + i) % count].get();
        if (!IsPirateDescInUse(desc->m_name) && desc->m_minPlayerRank <= rank)
            return desc;
    }
    return nullptr;
}

// Goes by where the leader is now, not where the band was placed; bands without a leader block
// nothing.
bool PirateSystem::IsBandInStellar(const std::string& stellar) const
{
    const PirateWorld* world = PirateWorld::Get();
    return std::any_of(m_bands.begin(), m_bands.end(), [&](const PirateBand& band) {
        return band.leader != 0 && world->GetPersonStellar(band.leader) == stellar;
    });
}

bool PirateSystem::ChooseBandLocation(std::string& stellar, Ogre::Vector3& centre) const
{
    const PirateWorld* world = PirateWorld::Get();
    const std::vector<std::string> stellars = world->GetStellarNames();
    stellar.clear();
    for (int i = 0; i < kBandStellarDraws && !stellars.empty(); ++i)
    {
        const std::string& candidate = stellars[static_cast<size_t>(MathUtil::Rand()) % stellars.size()];
        if (world->TakesPirates(candidate) && !IsBandInStellar(candidate))
        {
            stellar = candidate;
            break;
        }
    }
    if (stellar.empty())
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    centre.x = MathUtil::RangeRandom(-kBandCentreReach, kBandCentreReach);
    centre.y = MathUtil::RangeRandom(-kBandCentreReach, kBandCentreReach);
    centre.z = MathUtil::RangeRandom(-kBandCentreReach, kBandCentreReach);
    if (centre == Ogre::Vector3::ZERO)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return true;
}

// Keeps the description's ship if its level suffices, else names a stock one: rank 8 wants level
// 4, so a level 3 template gives "pirate leader level 4" and a level 5 one is kept. An unknown
// template gives an empty name.
std::string PirateSystem::GetLeaderShipTemplate(const PirateDesc& desc) const
{
    const PirateRankRow* row = RankRow(PirateWorld::Get()->GetPlayerRank());
    const int wanted = row ? row->leaderLevel : 0;
    int level = 0;
    if (!PirateWorld::Get()->GetShipTemplateLevel(desc.m_shipTemplate, level))
    {
        GAME_ASSERT_FAIL();
        return std::string();
    }
    if (level >= wanted)
        return desc.m_shipTemplate;
    return "pirate leader level " + std::to_string(wanted);
}

std::string PirateSystem::GetFollowerShipTemplate(const PirateDesc& desc) const
{
    const PirateRankRow* row = RankRow(PirateWorld::Get()->GetPlayerRank());
    return row && row->levelTwoFollowers ? std::string("pirate follower level 2") : desc.m_followerShipTemplate;
}

int PirateSystem::GetFollowerCount(const PirateDesc& desc) const
{
    const PirateRankRow* row = RankRow(PirateWorld::Get()->GetPlayerRank());
    const int base = row ? row->followers : 0;
    // The draw shifts the table's number by -1, 0 or 1, and the description's number is the floor:
    // rank 6 gives 5 to 7, but a description asking for 8 gets 8.
    return std::max(base + MathUtil::Rand() % 3 - 1, desc.m_followerNumber);
}

// Picks the description and the place before making any ship, so failing there needs no clean-up.
// The band enters m_bands last, when it is whole and placed.
const PirateDesc* PirateSystem::GeneratePirate()
{
    const PirateWorld* world = PirateWorld::Get();
    const PirateDesc* desc = PickPirateDesc();
    if (!desc)
        return nullptr;
    const std::string leaderShip = GetLeaderShipTemplate(*desc);
    const std::string followerShip = GetFollowerShipTemplate(*desc);
    const int followers = GetFollowerCount(*desc);
    std::string stellar;
    Ogre::Vector3 centre;
    if (!ChooseBandLocation(stellar, centre))
        return nullptr;

    PirateBand band;
    band.desc = desc->m_name;
    MID pilot = 0;
    MID ship = 0;
    // A band that cannot be made whole is not made at all: what was made of
    // it goes again.
    if (!world->MakeCrewedShip({desc->m_personTemplate, desc->m_name, leaderShip, desc->m_shipName,
                                desc->m_hullOverride, desc->m_deathStoryFlag},
                               band.leader, ship))
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    band.ships.push_back(ship);
    for (int i = 0; i < followers; ++i)
    {
        if (!world->MakeCrewedShip({desc->m_followerPersonTemplate, desc->m_followerName, followerShip,
                                    desc->m_followerShipName, desc->m_followerHullOverride, 0},
                                   pilot, ship))
        {
            GAME_ASSERT_FAIL();
            // Holds the leader's ship and the followers made so far. DeleteUnplaced takes only
            // ships in no scene, so placing waits until all are made.
            world->DeleteUnplaced(band.ships);
            return nullptr;
        }
        band.ships.push_back(ship);
    }
    band.depart = GameNow() + desc->m_secDuration;
    for (MID placed : band.ships)
    {
        const float distance = MathUtil::RangeRandom(kBandNearest, kBandFarthest);
        world->PlaceShip(placed, stellar, centre + MathUtil::RandomDirection() * distance);
    }
    m_bands.push_back(band);
    LogMsg("PirateSystem::GeneratePirate: " + desc->m_name, 2);
    return desc;
}

// A band past its time is held while the bounty list is open, or while its leader's ship is in the
// player's scene or a bounty target. Its time stays passed, so a later step tries again.
void PirateSystem::CheckForPirateDepartures()
{
    const PirateWorld* world = PirateWorld::Get();
    if (world->IsBountyListOpen())
        return;
    const float now = GameNow();
    int walked = 0;
    for (auto it = m_bands.begin(); it != m_bands.end();)
    {
        if (++walked >= kDepartureGuard)
        {
            GAME_ASSERT_FAIL();
            return;
        }
        if (it->leader == 0 || now < it->depart)
        {
            ++it;
            continue;
        }
        if (world->GetLeader(it->leader) != PirateWorld::Leader::Person)
        {
            GAME_ASSERT_FAIL();
            ++it;
            continue;
        }
        const MID ship = world->GetLeaderShip(it->leader);
        if (ship == 0)
        {
            GAME_ASSERT_FAIL();
            ++it;
            continue;
        }
        if (world->IsInCurrentScene(ship) || world->IsBountyTarget(ship))
        {
            ++it;
            continue;
        }
        LogMsg("PirateSystem::CheckForPirateDepartures:  deleting " + it->desc, 2);
        // The ships are queued before erase destroys the band that lists them; erase then returns
        // the next band to look at.
        DeletePirateBand(*it);
        it = m_bands.erase(it);
    }
}

// A ship that cannot be deleted is reported and the rest still go.
void PirateSystem::DeletePirateBand(const PirateBand& band)
{
    LogMsg("PirateSystem::DeletePirateBand: " + band.desc, 2);
    for (MID ship : band.ships)
        if (!PirateWorld::Get()->DeleteShip(ship))
            GAME_ASSERT_FAIL();
}

// --- The save -----------------------------------------------------------------------------------

void PirateSystem::Reset()
{
    m_bands.clear();
    m_tmLastUpdate = -1.0f;
}

XmlElement PirateSystem::SaveState()
{
    XmlElement e = XmlElement::Create("PirateSystem");
    for (PirateBand& band : m_bands)
    {
        XmlElement child = band.SaveXML("m_listInstantiatedPirateBand");
        e.AttachChild(child);
    }
    // -1 means no step has run yet, so there is no time to write.
    if (m_tmLastUpdate != -1.0f)
        XML::WriteFloat(e, "m_tmLastUpdate", m_tmLastUpdate);
    return e;
}

void PirateSystem::LoadState(const XmlElement& e)
{
    if (e.CountChildren("m_listInstantiatedPirateBand") > 0)
        m_bands.clear();
    for (const XmlElement& child : e.Children("m_listInstantiatedPirateBand"))
    {
        PirateBand band;
        band.LoadXML(child);
        m_bands.push_back(band);
    }
    XML::ReadFloat(e, "m_tmLastUpdate", m_tmLastUpdate, false);
}
