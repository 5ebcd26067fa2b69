/*
 * Decides how factions stand to one another and carries out what follows when that changes.
 * Relations are not stored: GetRelation works them out from the list of allied pairs, so peace
 * adds a pair and war removes it. The fixed faction records are read by Init, while the changing
 * state goes through SaveState, LoadState and ResetState. Hostility, fear and the betrayal rules
 * build on those relations and on the stations and colonies each side holds. Many answers depend
 * on the player's faction, which GetPlayerFaction looks up once and then caches.
 */
#include "strategy/FactionSystem.h"

#include <algorithm>
#include <map>
#include <set>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/EnumMap.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/LogSystem.h"
#include "core/MediaPaths.h"
#include "objects/Mobile.h"
#include "core/OptionSystem.h"
#include "core/TimeSystem.h"
#include "world/UniverseSystem.h"
#include "fleets/NewsSystem.h"
#include "missions/MissionSystem.h"
#include "story/IntroSystem.h"
#include "core/Hud.h"
#include "core/TextDirectory.h"
#include "fleets/FleetSystem.h"
#include "missions/AccomplishmentsSystem.h"
#include "render/GraphicsSystem.h"
#include "sound/SoundSystem.h"
#include "strategy/ColonySystem.h"
#include "strategy/StrategySystem.h"
#include "strategy/StrategyWorld.h"

namespace
{
// The main factions in the order the diplomatic passes visit them.
constexpr int kMainFactionOrder[] = {Faction_ZozarOvizo, Faction_DadeRuvizuz, Faction_Ostravine, Faction_Zid};
// The betrayed leader's message, and the peace dialog's music.
constexpr int kBetrayalMessagePriority = 5;
const char* const kPeaceMusic = "ui/MusicOrchestra DSL03_64.ogg";
// Battles between two factions count toward hostility for this long.
constexpr float kRecentBattleAge = 20.0f;
// Betraying a faction makes it this much more hostile to the player.
constexpr int kBetrayalHostility = 5;
// Counted on the same scale as CountHoldings: 2 here weighs as much as two more stations or
// colonies.
constexpr int kRecentBattleHostility = 2;

// Two lists of a saved pair, paired by position; unequal lengths assert and
// the surplus of either list is ignored.
template <class A, class B, class F>
void ForEachPair(const std::vector<A>& first, const std::vector<B>& second, F f)
{
    // With 3 keys and 2 values the assert fires, two pairs are handed on and the third key is
    // dropped.
    GAME_ASSERT(first.size() == second.size());
    for (size_t i = 0; i < first.size() && i < second.size(); ++i)
        f(first[i], second[i]);
}

// The keys of a saved pair, by the kind of value each holds: a time, a
// faction (by its name) or an object.
struct PairTime
{
    const char* key;
};
struct PairFaction
{
    const char* key;
};
struct PairMid
{
    const char* key;
};

// The type of the key picks the overload, not the type of the value. That is how a faction, a
// plain int, comes to be written by its name.
template <class Io>
void WritePairValue(Io& io, PairTime key, float value)
{
    io.Field(key.key, value);
}
template <class Io>
void WritePairValue(Io& io, PairFaction key, int value)
{
    io.Enum(key.key, value, EnumMap::Faction);
}
template <class Io>
void WritePairValue(Io& io, PairMid key, MID value)
{
    io.Mid(key.key, value);
}
// Each value of a pair list is required: an empty one is reported.
template <class Io>
void ReadPairValues(Io& io, PairTime key, std::vector<float>& values)
{
    io.List(key.key, values, kRequired);
}
template <class Io>
void ReadPairValues(Io& io, PairFaction key, std::vector<int>& values)
{
    io.EnumList(key.key, values, EnumMap::Faction, kRequired);
}
template <class Io>
void ReadPairValues(Io& io, PairMid key, std::vector<MID>& values)
{
    io.MidList(key.key, values, kRequired);
}

// In a map a faction that appears twice keeps the value read last; the list overload below keeps
// every pair, in the order read.
template <class V>
void AddFactionPair(std::map<int, V>& pairs, int f, const V& value)
{
    pairs[f] = value;
}
void AddFactionPair(std::vector<std::pair<int, int>>& pairs, int f, int value)
{
    pairs.emplace_back(f, value);
}

// A faction and a value per entry of `pairs` (a map by faction or a list of
// pairs), saved under their two keys in turn; read, the two lists pair up by
// position (ForEachPair) and the pairs are added.
template <class Io, class Pairs, class ValueKey>
void FactionPairs(Io& io, const char* factionKey, ValueKey valueKey, Pairs& pairs)
{
    using Value = std::remove_const_t<typename Pairs::value_type::second_type>;
    // An Io that neither reads nor writes compiles to nothing here and leaves the pairs alone.
    if constexpr (Io::kWriting)
    {
        for (const auto& [f, value] : pairs)
        {
            WritePairValue(io, PairFaction{factionKey}, f);
            WritePairValue(io, valueKey, value);
        }
    }
    else if constexpr (Io::kReading)
    {
        std::vector<int> factions;
        std::vector<Value> values;
        ReadPairValues(io, PairFaction{factionKey}, factions);
        ReadPairValues(io, valueKey, values);
        // The pairs are added to what the container already holds. Nothing is cleared here, so
        // entries from before the read stay unless ResetState has run first.
        ForEachPair(factions, values, [&pairs](int f, const Value& value) { AddFactionPair(pairs, f, value); });
    }
}
}

FactionSystem::FactionSystem() = default;

FactionSystem::~FactionSystem() = default;

void FactionSystem::Init()
{
    LogMsg("FactionSystem::Init", 3);
    const std::string path = kSpreadsheetFolder + std::string("faction.xml");
    const XmlElement root = XML::OpenDocument(path, "factions");
    // The named object lives until Init returns and so spans LoadFactions; an unnamed temporary
    // would end on this line.
    XML::ReadingFile reading(path);
    LoadFactions(root);
}

void FactionSystem::LoadFactions(const XmlElement& root)
{
    ReadValueObjectVector(root, "faction", m_factions);
}

const Faction* FactionSystem::GetFaction(int faction, bool assertIfMissing) const
{
    // The pointer handed out points into m_factions and holds only as long as that vector is not
    // changed.
    for (const Faction& record : m_factions)
        if (record.GetId() == faction)
            return &record;
    if (assertIfMissing)
        GAME_ASSERT_FAIL();
    return nullptr;
}

const Faction* FactionSystem::GetMobileFaction(const Mobile* mobile, bool assertIfMissing) const
{
    // A null mobile answers null without an assert, whatever assertIfMissing says; the flag covers
    // only an unknown faction.
    return mobile ? GetFaction(mobile->GetFaction(), assertIfMissing) : nullptr;
}

int FactionSystem::GetRelation(int a, int b) const
{
    // The order of these tests matters and the two sides are not treated alike. A neutral a is
    // Neutral toward everyone, even toward None, but a neutral b is not tested: a main faction
    // with no alliance to it gets Hostile. AreFactionsHostile therefore checks b for Neutral
    // itself.
    if (a == Faction_Neutral)
        return Relation_Neutral;
    if (a == Faction_None || b == Faction_None)
        return Relation_None;
    if (a == b)
        return Relation_Same;
    if (AreAllied(b, a))
        return Relation_Friendly;
    // Two factions both allied to the player's faction are friends.
    const int player = GetPlayerFaction();
    if (player != Faction_None && AreAllied(player, b) && AreAllied(player, a))
        return Relation_Friendly;
    return Relation_Hostile;
}

bool FactionSystem::AreFactionsHostile(int a, int b) const
{
    return b != Faction_Neutral && GetRelation(a, b) == Relation_Hostile;
}

bool FactionSystem::AreMobilesHostile(const Mobile* a, const Mobile* b) const
{
    if (!a || !b)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return AreFactionsHostile(a->GetFaction(), b->GetFaction());
}

bool FactionSystem::AreAllied(int a, int b) const
{
    // A faction counts as its own ally. The loops over the player's allies rely on this to take in
    // the player's own faction as well.
    if (a == b)
        return true;
    // A treaty is stored once, in whichever order it was made, so both orders have to be compared.
    return std::any_of(m_alliances.begin(), m_alliances.end(), [a, b](const std::pair<int, int>& pair) {
        return (pair.first == a && pair.second == b) || (pair.first == b && pair.second == a);
    });
}

// The quiet way to make an alliance: it stores the pair and drops the missions, but unlike
// SetRelation it cancels no fleet attacks, queues no dialog and awards nothing.
void FactionSystem::AddAlliance(int a, int b)
{
    if (AreAllied(a, b))
        return;
    m_alliances.emplace_back(a, b);
    // Peace: neither side's missions against the other are wanted any more.
    MissionSystem* missions = MissionSystem::Get();
    if (missions && a != Faction_None && b != Faction_None)
    {
        missions->RemoveFactionMissionsWithTarget(a, b);
        missions->RemoveFactionMissionsWithTarget(b, a);
    }
}

void FactionSystem::RemoveAlliance(int a, int b)
{
    // Every matching pair goes, in either order, so no duplicate can keep the alliance alive.
    // Without a match nothing happens.
    m_alliances.erase(std::remove_if(m_alliances.begin(), m_alliances.end(),
                                     [a, b](const std::pair<int, int>& pair) {
                                         return (pair.first == a && pair.second == b) ||
                                                (pair.first == b && pair.second == a);
                                     }),
                      m_alliances.end());
}

void FactionSystem::OnAttackOnAlly(const Mobile* attacker, const Mobile* victim, int topDamagerFaction)
{
    if (!attacker || !victim)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const int v = victim->GetFaction();
    if (v == Faction_Neutral)
        return;
    const int a = attacker->GetFaction();
    // One side hitting its own breaks nothing (Same, not Friendly), and
    // neither does an ally's finishing shot when another side did most.
    if (GetRelation(a, v) != Relation_Friendly || topDamagerFaction != a)
        return;
    // The relation has to be tested before this line, since removing the pair is what ends the
    // friendship.
    RemoveAlliance(v, a);
    // Any faction can lose an alliance this way, but the betrayal mark and the message are for the
    // player's faction alone.
    if (a != GetPlayerFaction())
        return;
    SetPlayerBetrayedFaction(v, true);
    ClearFactionTarget(v);
    ShowBetrayalMessage(v, attacker->GetScene());
}

void FactionSystem::ShowBetrayalMessage(int faction, const Scene* scene)
{
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // A defeated faction sends no message, and this test comes first so that its missing leader
    // does not assert below.
    if (StrategySystem::Get()->IsFactionDefeated(faction))
        return;
    Mobile* leader = UniverseSystem::Get()->GetMobile(GetFactionLeader(faction));
    if (!leader || !leader->IsMobileType(MobileType_Person))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    std::string text = TextDirectory::Get()->LookupText("BETRAYAL_MESSAGE");
    TextDirectory::InsertVar(text, "$ATTACK_SCENE$", StrategyWorld::Get()->GetSceneDisplayName(scene));
    // Without a Hud the message is dropped without an assert.
    if (Hud* hud = Hud::Get())
        hud->AddSpeakerMessage(leader, text, kBetrayalMessagePriority);
}

// Only Hostile and Friendly can be set; other relations, or a faction paired with itself, assert
// and change nothing. Hostile just removes the pair, while Friendly also calls off the missions
// and fleets already under way between the two sides.
void FactionSystem::SetRelation(int relation, int a, int b)
{
    if (a == b)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (relation == Relation_Hostile)
    {
        RemoveAlliance(a, b);
        return;
    }
    if (relation != Relation_Friendly)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    MissionSystem* missions = MissionSystem::Get();
    missions->RemoveFactionMissionsWithTarget(a, b);
    missions->RemoveFactionMissionsWithTarget(b, a);
    FleetSystem* fleets = FleetSystem::Get();
    fleets->CancelFleetAttacks(a, b);
    fleets->CancelFleetAttacks(b, a);
    // The new friend stops attacking the player's faction and every ally of
    // it.
    const int player = GetPlayerFaction();
    // The side that is not the player's, or None when the player takes no part. In that case the
    // assert fires and only the sweep over the allies is skipped; the treaty is still made. The
    // sweep runs before the new pair is stored, so a faction that was not yet an ally is not
    // matched against itself.
    const int other = a == player ? b : (b == player ? a : Faction_None);
    if (player == Faction_None || other == Faction_None)
        GAME_ASSERT_FAIL();
    else
        for (int f : kMainFactionOrder)
            if (AreAllied(player, f))
                fleets->CancelFleetAttacks(other, f);
    // Removing first keeps a renewed treaty from being stored twice, and keeps it from counting
    // double in the size check.
    RemoveAlliance(a, b);
    GAME_ASSERT(m_alliances.size() < kMaxAlliances);
    m_alliances.emplace_back(a, b);
    LogMsg(std::string("FactionSystem::SetRelation: peace between ") + EnumMap::GetEnumName(EnumMap::Faction, a) +
               " and " + EnumMap::GetEnumName(EnumMap::Faction, b),
           2);
    QueuePeaceDialogEvent(a, b);
    if (AccomplishmentsSystem* accomplishments = AccomplishmentsSystem::Get())
        accomplishments->AwardAccomplishment(Accomplishment_PeaceBringer);
}

void FactionSystem::QueuePeaceDialogEvent(int a, int b)
{
    // SetRelation may name the player first or second; either way the event carries the other
    // faction.
    const int target = a == GetPlayerFaction() ? b : a;
    StrategyWorld::Get()->QueuePeaceDialogEvent(target, kPeaceDialogDelay);
}

// The side is computed in whole numbers, multiplying before dividing: a height of 1080 gives 108
// and 768 gives 76, rounded down. Taking 60 / 600 first would give 0.
std::string FactionSystem::GetPeaceDialogText(int playerFaction, int otherFaction, unsigned windowHeight) const
{
    // The icons are square, a tenth of the window's height.
    const std::string side = std::to_string(windowHeight * 60 / 600);
    const StrategyWorld* world = StrategyWorld::Get();
    const TextDirectory* texts = TextDirectory::Get();
    std::string text = "[image-width='" + side + "'][image-height='" + side + "'][colour='FFFFFFFF'][image='" +
                       world->GetImageName(GetFactionIcon(playerFaction)) + "']     [image='" +
                       world->GetImageName(GetFactionIcon(otherFaction)) +
                       "']\n[font='FontNormal'][colour='ff5493ff']" + texts->LookupText("PEACE_DIALOG_MESSAGE");
    // The enum name of a faction doubles as its key in the text directory, so a faction needs a
    // text under that name to be shown properly.
    TextDirectory::InsertVar(text, "$FACTION1$",
                             texts->LookupText(EnumMap::GetEnumName(EnumMap::Faction, playerFaction)));
    TextDirectory::InsertVar(text, "$FACTION2$",
                             texts->LookupText(EnumMap::GetEnumName(EnumMap::Faction, otherFaction)));
    return text;
}

void FactionSystem::ShowPeaceDialog(int playerFaction, int otherFaction)
{
    unsigned width = 0;
    unsigned height = 0;
    const GraphicsSystem* graphics = GraphicsSystem::Get();
    if (graphics)
        graphics->GetWindowSize(width, height);
    // The height stays 0 when there is no graphics system, so this one test covers that case and a
    // window without height. The icon size is worked out from it.
    if (height == 0)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    StrategyWorld::Get()->ShowOK(GetPeaceDialogText(playerFaction, otherFaction, height), "ffffffff");
    LogMsg("FactionSystem::ShowPeaceDialog: " + std::string(EnumMap::GetEnumName(EnumMap::Faction, playerFaction)) +
               ", " + EnumMap::GetEnumName(EnumMap::Faction, otherFaction),
           2);
    SoundSystem::Get()->PlaySound2D(kPeaceMusic, SoundSystem::GroupUI, 1.0f, 0.5f, 0.0f, false);
}

bool FactionSystem::AreAllFactionsFriendlyToPlayer() const
{
    const int player = GetPlayerFaction();
    const StrategySystem* strategy = StrategySystem::Get();
    for (int f : kMainFactionOrder)
    {
        // Defeated factions do not count, so the answer is also true once all the others are
        // beaten.
        if (f == player || strategy->IsFactionDefeated(f))
            continue;
        // With no player faction, or a neutral one, each faction is skipped and the answer is
        // true.
        if (player == Faction_None || player == Faction_Neutral)
            continue;
        if (!AreAllied(player, f))
            return false;
    }
    return true;
}

int FactionSystem::CountHoldings(int f)
{
    return UniverseSystem::Get()->CountStationsOfFaction(f) + ColonySystem::Get()->CountFactionColonies(f);
}

// The larger b is, the more hostile a is toward it. If b holds 2 stations and 3 colonies the value
// starts at 5; if a is the player's faction and betrayed b it rises to 10, and a recent battle
// makes it 12.
int FactionSystem::GetHostility(int a, int b) const
{
    const OptionSystem* options = OptionSystem::Get();
    int value = 0;
    // The override is asked for only while test commands are enabled. It wins before the relation
    // is looked at, so even allies can show hostility.
    if (options->m_enableTestCommands && options->GetHostilityOverride(value))
        return value;
    if (b == Faction_Neutral || GetRelation(a, b) != Relation_Hostile)
        return 0;
    int hostility = CountHoldings(b);
    if (a == GetPlayerFaction() && IsPlayerBetrayedFaction(b))
        hostility += kBetrayalHostility;
    if (NewsSystem::Get()->FindRecentBattle(a, b, kRecentBattleAge))
        hostility += kRecentBattleHostility;
    return hostility;
}

int FactionSystem::GetFear(int a, int b) const
{
    const OptionSystem* options = OptionSystem::Get();
    int value = 0;
    if (options->m_enableTestCommands && options->GetFearOverride(value))
        return value;
    // The result has a sign: with 6 holdings for a and 2 for b it is -4, meaning a has the upper
    // hand. Unlike GetHostility, it does not look at the relation, so allies get a value too.
    return CountHoldings(b) - CountHoldings(a);
}

int FactionSystem::GetFactionTarget(int f) const
{
    const auto found = m_targets.find(f);
    return found != m_targets.end() ? found->second : Faction_None;
}

void FactionSystem::RecordPlanetInvasion(int f)
{
    // Only the latest invasion of each faction is kept; a new one overwrites the time.
    m_planetInvasionTimes[f] = TimeSystem::Get()->GetGameTime();
}

void FactionSystem::RecordFleetLaunch(int f)
{
    m_fleetLaunchTimes[f] = TimeSystem::Get()->GetGameTime();
}

float FactionSystem::GetLastPlanetInvasionTime(int f) const
{
    const auto found = m_planetInvasionTimes.find(f);
    // -1 stands for no recorded invasion, so callers must test for it before taking the value as a
    // time.
    return found != m_planetInvasionTimes.end() ? found->second : -1.0f;
}

float FactionSystem::GetLastFleetLaunchTime(int f) const
{
    const auto found = m_fleetLaunchTimes.find(f);
    return found != m_fleetLaunchTimes.end() ? found->second : -1.0f;
}

void FactionSystem::SetPlayerBetrayedFaction(int f, bool betrayed)
{
    if (betrayed)
        m_playerBetrayedFactions.insert(f);
    else
        m_playerBetrayedFactions.erase(f);
}

MID FactionSystem::GetFactionLeader(int f) const
{
    const auto found = m_factionLeaders.find(f);
    // 0 means that no leader is recorded for the faction.
    return found != m_factionLeaders.end() ? found->second : 0;
}

int FactionSystem::GetPlayerFaction() const
{
    // None doubles as the mark for not yet known, so a failed lookup is not remembered and the
    // next call tries again. Once a faction is cached, this method does not notice a later change
    // of the player's faction.
    if (m_playerFactionCached != Faction_None)
        return m_playerFactionCached;
    const Mobile* player = UniverseSystem::Get()->GetMobile(IntroSystem::Get()->GetPlayerMID());
    if (!player)
        return Faction_None;
    if (!player->IsMobileType(MobileType_Person))
    {
        GAME_ASSERT_FAIL();
        return Faction_None;
    }
    m_playerFactionCached = player->GetFaction();
    return m_playerFactionCached;
}

namespace
{
// The picture, logo and debug label of each faction, by faction number.
struct FactionLook
{
    const char* icon;
    const char* logo;
    const char* code;
};
// A row's position is its faction number, so the rows must stay in the order of the enum, with
// None first and Neutral last. Those two rows have a null label, which GetFactionCode must not
// reach.
const FactionLook kLooks[] = {
    {"set:icon image:wild", "PirateLogo.mesh", nullptr},
    {"set:icon image:free_nations", "FreeNationsLogo.mesh", "FN"},
    {"set:icon image:ostravine", "OstravineLogo.mesh", "OV"},
    {"set:icon image:zid", "ZidLogo.mesh", "WY"},
    {"set:icon image:drone_unity", "DroneUnityLogo.mesh", "DU"},
    {"set:icon image:wild", "PirateLogo.mesh", "PT"},
    {"set:icon image:wild", "PirateLogo.mesh", "WD"},
    {"set:icon image:wild", "PirateLogo.mesh", "AL"},
    {"set:icon image:wild", "PirateLogo.mesh", nullptr},
};

// The look of a faction; an unknown faction asserts and looks like none.
const FactionLook& LookOf(int f)
{
    // Both ends are allowed here, since None and Neutral have a picture and a logo like the rest.
    if (f < Faction_None || f > Faction_Neutral)
    {
        GAME_ASSERT_FAIL();
        return kLooks[Faction_None];
    }
    return kLooks[f];
}
}

std::string FactionSystem::GetFactionIcon(int f)
{
    return LookOf(f).icon;
}

std::string FactionSystem::GetFactionLogoMesh(int f)
{
    return LookOf(f).logo;
}

// None and Neutral have no label of their own.
std::string FactionSystem::GetFactionCode(int f)
{
    // Stricter than LookOf, which would let both ends through: building a std::string from their
    // null label is undefined behaviour.
    if (f <= Faction_None || f >= Faction_Neutral)
    {
        GAME_ASSERT_FAIL();
        return "??";
    }
    return kLooks[f].code;
}

// The saved state: invasion and fleet launch times, resources, troops made
// for the player's faction, peace treaties, targets, the factions the player
// betrayed, the leaders and the player's faction as last found.
template <class Io>
void FactionSystem::Fields(Io& io)
{
    // Each pair of keys names two lists that match by position, so both must keep their names and
    // order for existing saves to load.
    FactionPairs(io, "planet_invasion_faction", PairTime{"planet_invasion_time"}, m_planetInvasionTimes);
    FactionPairs(io, "fleet_launch_faction", PairTime{"fleet_launch_time"}, m_fleetLaunchTimes);
    io.Records("faction_resource", m_resources);
    io.Field("m_nNumPlayerFactionTroopsCreated", m_numPlayerFactionTroopsCreated);
    FactionPairs(io, "faction_peace_1", PairFaction{"faction_peace_2"}, m_alliances);
    FactionPairs(io, "faction_targeting", PairFaction{"next_faction_target"}, m_targets);
    // The list is read and written as a vector, so the set is copied out first and, when reading,
    // rebuilt from the result.
    std::vector<int> betrayed(m_playerBetrayedFactions.begin(), m_playerBetrayedFactions.end());
    io.EnumList("m_setPlayerBetrayedFaction", betrayed, EnumMap::Faction, kRequired);
    if constexpr (Io::kReading)
        m_playerBetrayedFactions = std::set<int>(betrayed.begin(), betrayed.end());
    FactionPairs(io, "npc_faction_leader", PairMid{"npc_faction_leader_mid"}, m_factionLeaders);
    // A loaded game takes the player's faction from here, so GetPlayerFaction need not find the
    // player object unless None was saved.
    io.Enum("m_ePlayerFactionCached", m_playerFactionCached, EnumMap::Faction);
}

XmlElement FactionSystem::SaveState()
{
    return FieldWriter<FactionSystem>::Save(*this, "FactionSystem");
}

void FactionSystem::LoadState(const XmlElement& e)
{
    FieldReader::Load(*this, e);
    // Every faction keeps its resources in the save game; a faction without
    // them can neither earn nor pay: the save is broken, and the log names
    // each faction it left out.
    if (m_resources.size() != m_factions.size())
    {
        GAME_ASSERT_FAIL();
        for (const Faction& faction : m_factions)
            if (std::none_of(m_resources.begin(), m_resources.end(), [&faction](const FactionResources& record) {
                    return record.GetFaction() == faction.GetId();
                }))
                LogErr("FactionSystem::LoadState: the saved game holds no resources of " + faction.GetName(), 2);
    }
}

// m_factions stays, because it comes from the file read by Init and not from the saved game. The
// resource records are gone afterwards, so GetFactionResources asserts and answers null until new
// ones are filled in.
void FactionSystem::ResetState()
{
    m_planetInvasionTimes.clear();
    m_fleetLaunchTimes.clear();
    m_resources.clear();
    m_alliances.clear();
    m_targets.clear();
    m_playerBetrayedFactions.clear();
    m_factionLeaders.clear();
    m_playerFactionCached = Faction_None;
    m_numPlayerFactionTroopsCreated = 0;
}

// The pointer lets the caller change the record in place. It points into m_resources and is no
// longer valid once that vector grows, is cleared or is loaded again.
FactionResources* FactionSystem::GetFactionResources(int f)
{
    for (FactionResources& record : m_resources)
        if (record.GetFaction() == f)
            return &record;
    GAME_ASSERT_FAIL();
    return nullptr;
}

std::string FactionSystem::NextUniqueStationName(int f)
{
    const Faction* faction = GetFaction(f);
    FactionResources* record = GetFactionResources(f);
    // Both lookups come before the index moves, so a failure uses up no name.
    if (!faction || !record)
    {
        GAME_ASSERT_FAIL();
        return std::string();
    }
    // The index is read before it advances, so the name at 0 is used too: with 3 names the calls
    // give 0, 1, 2 and then 0 again. Names therefore repeat once the list has been used up.
    const int index = record->GetNextUniqueNameIndex();
    record->AdvanceUniqueNameIndex();
    return faction->GetUniqueName(index);
}
