// The score of the player's fighting during a mission, its badges, and the
// rewards of solved missions and of a defended station.
#include <cstdio>

#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/MobileType.h"
#include "core/Numbers.h"
#include "core/TextDirectory.h"
#include "missions/CareerWorld.h"
#include "missions/Mission.h"
#include "missions/MissionData.h"
#include "missions/MissionSystem.h"
#include "missions/MissionWorld.h"
#include "missions/RankSystem.h"
#include "render/CameraSystem.h"
#include "sound/SoundSystem.h"

namespace
{
constexpr float kRewardHintSeconds = 14.0f;
constexpr float kDefenceHintSeconds = 10.0f;
constexpr int kDefenceRankPoints = 2;
// This also caps the credit bonus: three gold badges at 0.15 each make about 45 percent of the
// mission's credits.
constexpr int kMostBadges = 3;
// The melee badge of each faction's own weapons.
constexpr int kFactionDadeRuvizuz = 1;
constexpr int kFactionZid = 3;
constexpr int kFactionZozarOvizo = 4;

// These numbers travel as the first half of each badge pair into the mission and, through
// GiveReward, into the person's mission data. Renumbering one changes which badge that data
// receives.
enum BadgeType
{
    Badge_ExtremeDamage = 1,
    Badge_SharpShooter = 2,
    Badge_BattleWounds = 3,
    Badge_TurretKiller = 5,
    Badge_Pyromaniac = 6,
    Badge_FlierSniper = 7,
    Badge_ColonyDestruction = 8,
    Badge_MechKiller = 9,
    Badge_ClawMaster = 10,
    Badge_Zaptastic = 11,
    Badge_BladeMaster = 12,
    Badge_ShieldMaster = 13,
    Badge_StationKiller = 15,
    Badge_FleetKiller = 16,
    Badge_BattleShipKiller = 17,
};

// The counters below take the mobile the camera is watching for the player, rather than comparing
// with the player's MID. The same test serves shooters, killers, item users and shield owners.
bool IsWatched(MID mid)
{
    return CameraSystem::Get()->IsWatchingMID(mid);
}

// The best metal a score earns: a gold badge needs rank 5, a silver one
// rank 4, unless any rank will do.
class Grader
{
public:
    // Holds a reference to the caller's list, which must live as long as the grader.
    Grader(int rank, std::vector<Mission::Badge>& badges) : m_rank(rank), m_badges(badges) {}

    // Tries gold, then silver, then bronze, and falls through when the rank is too low for a mark
    // that was reached. In an invasion, 3200 damage passes all three marks: rank 5 gets gold, rank
    // 4 silver and rank 3 bronze. A badge that passes false for bronze and silver has nothing to
    // fall back on and is lost below rank 5, unless anyRank is set.
    void Grade(int type, bool bronze, bool silver, bool gold, bool anyRank = false)
    {
        int metal = BadgeMetal_None;
        if (gold && (anyRank || m_rank >= 5))
            metal = BadgeMetal_Gold;
        else if (silver && (anyRank || m_rank >= 4))
            metal = BadgeMetal_Silver;
        else if (bronze)
            metal = BadgeMetal_Bronze;
        // Only real metals enter the list, because GetBadgeBonus and GiveReward assert on a badge
        // with any other value.
        if (metal == BadgeMetal_None)
            return;
        // Equal metals end in a random order.
        if (MathUtil::Rand() % 2 == 0)
            m_badges.insert(m_badges.begin(), {type, metal});
        else
            m_badges.emplace_back(type, metal);
    }

private:
    int m_rank;
    std::vector<Mission::Badge>& m_badges;
};

// Two decimals for the log line, so 1234.567 becomes 1234.57. A number too long for the buffer is
// cut short by snprintf, not written past its end.
std::string Fixed(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// The share of shots that hit, from 0 to 1 as long as the hits do not exceed the shots. The cast
// comes before the division, so 60 hits of 100 give 0.6 and not an integer 0. With no shots fired
// the result is 0, which also avoids dividing by zero.
float Accuracy(const Mission* mission)
{
    if (mission->GetShotsFired() < mission->GetShotsHit())
        GAME_ASSERT_FAIL();
    return mission->GetShotsFired() > 0 ? static_cast<float>(mission->GetShotsHit()) / mission->GetShotsFired() : 0.0f;
}

// Zero means that the faction has no melee badge; the caller then leaves out both the grading and
// the melee damage in the log.
int MeleeBadgeOf(int faction)
{
    switch (faction)
    {
    case kFactionDadeRuvizuz:
        return Badge_BladeMaster;
    case kFactionZid:
        return Badge_Zaptastic;
    case kFactionZozarOvizo:
        return Badge_ClawMaster;
    default:
        return 0;
    }
}

// The hint's reward line: rank points and credits, or only credits at the
// last rank; empty when nothing is paid.
std::string RewardText(int rank, int rankPoints, int credits)
{
    const TextDirectory* texts = TextDirectory::Get();
    std::string text;
    // Below the last rank one non-zero value is enough, and the line then shows both, even if the
    // other is 0. At the last rank points alone give no text: 2 points and 0 credits return an
    // empty string.
    if (rank < RankSystem::kFactionCommanderRank && (rankPoints > 0 || credits > 0))
    {
        text = texts->LookupText("MISSION_REWARD_BRIEF");
        TextDirectory::InsertVar(text, "$RANK$", rankPoints);
        TextDirectory::InsertVar(text, "$CRED$", credits);
    }
    else if (rank >= RankSystem::kFactionCommanderRank && credits > 0)
    {
        text = texts->LookupText("MISSION_REWARD_BRIEF_MAX_RANK");
        TextDirectory::InsertVar(text, "$CRED$", credits);
    }
    return text;
}
}

// The recording methods below all go through here, so one null answer switches scoring off for
// them: no active mission, or one without a summary screen. It is asked again at each event, so
// events count for whichever mission is active at that time.
Mission* MissionSystem::GetScoringMission() const
{
    Mission* mission = GetPlayerActiveMission();
    // Only the missions whose statistics the player is shown keep score.
    return mission && mission->IsDisplayMissionSummary() ? mission : nullptr;
}

// Without a career world each mobile has no kind, and RecordDestroyed then ignores it.
int MissionSystem::GetUnitKind(const Mobile* mobile) const
{
    const CareerWorld* world = CareerWorld::Get();
    return world ? world->GetUnitKind(mobile) : UnitKind_None;
}

void MissionSystem::RecordDamage(const WeaponStats& weapon, MID attacker, int attackerFaction, float damage,
                                 const Mobile* target)
{
    if (!target)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Mission* mission = GetScoringMission();
    if (!mission || mission->GetFaction() != attackerFaction)
        return;
    // Damage by the watched attacker is entered as the player's own and also split by weapon name.
    // Damage by others of the mission's faction is added with false and gets no weapon entry.
    if (IsWatched(attacker))
    {
        mission->AddDamageInflicted(damage, true);
        mission->AddWeaponDamage(MissionWorld::Get()->GetWeaponName(weapon), damage);
    }
    else
        mission->AddDamageInflicted(damage, false);
    if (IsWatched(MissionWorld::Get()->GetMID(target)))
        mission->AddDamageTaken(damage);
}

void MissionSystem::RecordPlayerItemUse(MID user, const std::string& itemName)
{
    Mission* mission = GetScoringMission();
    if (mission && IsWatched(user))
        mission->AddStimUse(itemName);
}

void MissionSystem::RecordDestroyed(const Mobile* mobile, MID killerMID)
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Mission* mission = GetScoringMission();
    if (!mission)
        return;
    const int kind = GetUnitKind(mobile);
    // Mobiles without a scored kind are left out of the statistics altogether.
    if (kind == UnitKind_None)
        return;
    const MissionWorld* world = MissionWorld::Get();
    const bool friendly = world->GetFaction(world->GetMID(mobile)) == mission->GetFaction();
    // A loss is recorded whoever caused it; the last argument only tells whether it was the
    // player's kill. The badges ask SumStatistics for those kills. A killer MID of 0 stands for
    // nobody and is never compared with the camera's target.
    mission->AddDestroyed(kind, friendly, killerMID != 0 && IsWatched(killerMID));
}

void MissionSystem::CountPlayerShotFired(MID shooter)
{
    Mission* mission = GetScoringMission();
    // Shots count once the fight has begun.
    if (mission && IsWatched(shooter) &&
        (mission->GetDamageInflicted(false) != 0.0f || mission->GetDamageTaken() != 0.0f))
        mission->SetShotsFired(mission->GetShotsFired() + 1);
}

void MissionSystem::CountPlayerShotHit(MID shooter)
{
    Mission* mission = GetScoringMission();
    if (mission && IsWatched(shooter))
        mission->SetShotsHit(mission->GetShotsHit() + 1);
}

void MissionSystem::CountPlayerFriendlyFire(MID shooter)
{
    Mission* mission = GetScoringMission();
    if (mission && IsWatched(shooter))
        mission->SetShotsFriendlyFire(mission->GetShotsFriendlyFire() + 1);
}

void MissionSystem::CountPlayerShieldReflection(MID owner)
{
    Mission* mission = GetScoringMission();
    if (mission && IsWatched(owner))
        mission->SetNumShieldReflection(mission->GetNumShieldReflection() + 1);
}

// Turns the scores gathered by the recording methods into the mission's final badge list. The
// marks depend on the mission type, and only invasions and space battles have them. The rank is
// the player's at the time of the call, so a later promotion does not improve badges already set.
void MissionSystem::CalculateMissionBadges(Mission* mission) const
{
    if (!mission)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Badges are settled once. A second run could pick others, since the grader shuffles equal
    // metals and the rank may have changed.
    if (mission->AreBadgesSet())
        return;
    const MissionWorld* world = MissionWorld::Get();
    const int rank = RankSystem::Get()->GetPlayerRank();
    std::vector<Mission::Badge> badges;
    Grader grade(rank, badges);
    const float byPlayer = mission->GetDamageInflicted(true);
    const int fired = mission->GetShotsFired();
    const float accuracy = Accuracy(mission);
    const float taken = mission->GetDamageTaken();
    std::string line = "MissionSystem::CalculateMissionBadges: ";
    if (mission->GetMissionType() == MissionType_Invasion)
    {
        // Leaving here skips SetBadges, so the mission is not given an empty list and a later call
        // can still do the grading.
        if (world->GetMobileType(world->GetPlayerMID()) != MobileType_Person)
        {
            GAME_ASSERT_FAIL();
            return;
        }
        const float explosion = mission->GetExplosionDamage();
        const float melee = mission->GetMeleeDamage();
        const int reflections = mission->GetNumShieldReflection();
        const int turrets = mission->SumStatistics(true, UnitKind_Turret);
        const int mechs = mission->SumStatistics(true, UnitKind_Mech);
        const int fliers = mission->SumStatistics(true, UnitKind_Flier);
        const int buildings = mission->SumStatistics(true, UnitKind_Building);
        grade.Grade(Badge_ExtremeDamage, byPlayer >= 1000.0f, byPlayer >= 2000.0f, byPlayer >= 3000.0f);
        // Both parts must hold for the same metal: 600 shots at 0.65 reach silver, but 600 shots
        // at 0.9 do too, because gold asks for more than 1000 shots.
        grade.Grade(Badge_SharpShooter, fired > 250 && accuracy > 0.5f, fired > 500 && accuracy > 0.6f,
                    fired > 1000 && accuracy > 0.7f);
        grade.Grade(Badge_Pyromaniac, explosion >= 300.0f, explosion >= 500.0f, explosion >= 800.0f);
        const int meleeBadge = MeleeBadgeOf(CareerWorld::Get()->GetPlayerFaction());
        if (meleeBadge != 0)
            grade.Grade(meleeBadge, melee >= 200.0f, melee >= 400.0f, melee >= 800.0f);
        grade.Grade(Badge_ShieldMaster, reflections >= 10, reflections >= 25, reflections >= 50);
        grade.Grade(Badge_TurretKiller, turrets >= 2, turrets >= 3, turrets >= 4);
        // A single mech is worth gold, with no lesser metal: below rank 5 the kill earns no badge.
        grade.Grade(Badge_MechKiller, false, false, mechs >= 1);
        grade.Grade(Badge_FlierSniper, fliers >= 1, fliers >= 2, fliers >= 3);
        grade.Grade(Badge_ColonyDestruction, buildings >= 2, buildings >= 3, buildings >= 4);
        grade.Grade(Badge_BattleWounds, taken >= 50.0f, taken >= 100.0f, taken >= 200.0f);
        line += " fDamageByPlayer=" + Fixed(byPlayer) + " nShotsFired=" + std::to_string(fired) +
                " fShotAccuracy=" + Fixed(accuracy) + " fExplosionDamageByPlayer=" + Fixed(explosion);
        if (meleeBadge != 0)
            line += " fMeleeDamageByPlayer=" + Fixed(melee);
        line += " nReflections=" + std::to_string(reflections) + " nTurretsKilled=" + std::to_string(turrets) +
                " nMechsKilled=" + std::to_string(mechs) + " nFliersKilled=" + std::to_string(fliers) +
                " nBuildingsKilled=" + std::to_string(buildings) + " fDamageTaken=" + Fixed(taken);
    }
    else if (mission->GetMissionType() == MissionType_SpaceBattle)
    {
        if (world->GetMobileType(world->GetPlayerShipMID()) != MobileType_Ship)
        {
            GAME_ASSERT_FAIL();
            return;
        }
        // Auto-aim makes hitting easier: the accuracy asked for is higher.
        const float m = world->IsSpaceAutoAim() ? 1.5f : 1.0f;
        const int ships = mission->SumStatistics(true, UnitKind_FighterShip);
        const int stations = mission->SumStatistics(true, UnitKind_Station);
        const int battleships = mission->SumStatistics(true, UnitKind_BattleShip);
        grade.Grade(Badge_ExtremeDamage, byPlayer >= 1250.0f, byPlayer >= 2500.0f, byPlayer >= 5000.0f);
        grade.Grade(Badge_SharpShooter, fired > 100 && accuracy > 0.25f * m, fired > 200 && accuracy > 0.4f * m,
                    fired > 400 && accuracy > 0.55f * m);
        grade.Grade(Badge_BattleWounds, taken >= 50.0f, taken >= 100.0f, taken >= 200.0f);
        grade.Grade(Badge_FleetKiller, ships >= 3, ships >= 6, ships >= 10);
        // For stations and battleships the last argument lifts the rank limit, so one kill gives
        // gold even to a player of the lowest rank.
        grade.Grade(Badge_StationKiller, false, false, stations >= 1, true);
        grade.Grade(Badge_BattleShipKiller, false, false, battleships >= 1, true);
        line += " fDamageByPlayer=" + Fixed(byPlayer) + " nShotsFired=" + std::to_string(fired) +
                " fShotAccuracy=" + Fixed(accuracy) + " fDamageTaken=" + Fixed(taken) +
                " nShipsKilled=" + std::to_string(ships) + " nStationsKilled=" + std::to_string(stations) +
                " nBattleShipsKilled=" + std::to_string(battleships);
    }
    else
        GAME_ASSERT_FAIL();
    // Best metal first; three at most.
    for (size_t i = 0; i < badges.size(); ++i)
        for (size_t j = i + 1; j < badges.size(); ++j)
            if (badges[j].second > badges[i].second)
                std::swap(badges[i], badges[j]);
    // The cut must follow the sort, or a gold badge at the end of the list could be dropped. Among
    // equal metals the shuffle decides who stays: of four bronze badges, a random one goes.
    if (badges.size() > kMostBadges)
        badges.resize(kMostBadges);
    // The list is stored even when it is empty, which is also the result for a mission type
    // without marks.
    mission->SetBadges(badges);
    LogMsg(line, 2);
}

// Returns a fraction of the mission's credits, not an amount: a gold and a silver badge give about
// 0.25, no badges give 0. The type of the badge does not matter, only its metal.
float MissionSystem::GetBadgeBonus(const Mission* mission) const
{
    if (!mission)
    {
        GAME_ASSERT_FAIL();
        return 0.0f;
    }
    const std::vector<Mission::Badge> badges = mission->GetBadges();
    if (badges.size() > kMostBadges)
        GAME_ASSERT_FAIL();
    float bonus = 0.0f;
    for (const Mission::Badge& badge : badges)
    {
        switch (badge.second)
        {
        case BadgeMetal_Bronze:
            bonus += 0.05f;
            break;
        case BadgeMetal_Silver:
            bonus += 0.10f;
            break;
        case BadgeMetal_Gold:
            bonus += 0.15f;
            break;
        default:
            GAME_ASSERT_FAIL();
            break;
        }
    }
    return bonus;
}

// Pays credits with the badge bonus, then hands over badges, the story flag and rank points, and
// finally tells the player. CalculateMissionBadges has to run before this, as the bonus and the
// badges are read from the mission. The stage is tested but not changed here, so moving the
// mission on is left to the caller.
void MissionSystem::GiveReward(Mobile* person, Mission* mission)
{
    MissionWorld* world = MissionWorld::Get();
    // A null person gives null data, so the one check below covers a missing person, a missing
    // mission, a mission the person does not hold and a wrong stage.
    MissionData* data = person ? CareerWorld::Get()->GetMissionData(person) : nullptr;
    if (!mission || !data || !data->HasMission(mission->GetMissionId()) ||
        (mission->GetStage() != MissionStage_SolvedAwaitingReward &&
         mission->GetStage() != MissionStage_CannotBeCompleted))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const MID mid = world->GetMID(person);
    const int credits = mission->GetCredits();
    // With 1000 credits and a bonus of 0.25 this is 250, paid on top of the 1000.
    const int bonus = ToIntChecked(GetBadgeBonus(mission) * static_cast<float>(credits));
    world->AddCredits(mid, AddSaturated(credits, bonus));
    const std::vector<Mission::Badge> badges = mission->GetBadges();
    if (badges.size() > kMostBadges)
        GAME_ASSERT_FAIL();
    for (const Mission::Badge& badge : badges)
    {
        if (badge.second == BadgeMetal_Bronze)
            data->AddBronzeBadge(badge.first);
        else if (badge.second == BadgeMetal_Silver)
            data->AddSilverBadge(badge.first);
        else if (badge.second == BadgeMetal_Gold)
            data->AddGoldBadge(badge.first);
        else
            GAME_ASSERT_FAIL();
    }
    // Zero means that the mission has no flag to give.
    if (mission->GetCompletionStoryFlag() != 0)
        data->AddStoryFlag(mission->GetCompletionStoryFlag());
    if (mission->GetRankPoints() > 0)
        RankSystem::Get()->AwardRankPoints(mission->GetRankPoints(), world->GetPerson(mid));
    world->RefreshBiography();
    // Missions without a summary also keep no score, as GetScoringMission passes them over.
    if (!mission->IsDisplayMissionSummary())
    {
        // Without the summary screen, the hint tells of the reward.
        std::string title = TextDirectory::Get()->LookupText("MISSION_COMPLETED");
        TextDirectory::InsertVar(title, "$MISSION$", GetMissionTitle(mission));
        // The rank is read after the points were awarded, so a person who has just reached the
        // last rank gets the text that names only credits.
        const std::string reward =
            RewardText(RankSystem::Get()->GetMobileRank(person), mission->GetRankPoints(), credits);
        world->ShowHint(title, reward, kRewardHintSeconds);
        SoundSystem::Get()->PlayLibrarySound(GetEnum(EnumMap::SoundType, "UI_RankUp"), SoundSystem::GroupUI, 0.9f, 0.5f,
                                             0.0f, false);
        LogMsg("MissionSystem::GiveReward: hint MISSION_COMPLETED", 2);
    }
    LogMsg("MissionSystem::GiveReward: " + world->GetName(mid) + " for " + mission->GetTitle() +
               ", cred=" + std::to_string(credits) + "+" + std::to_string(bonus) +
               " bonus,  rank points=" + std::to_string(mission->GetRankPoints()),
           2);
}

// Rewards the player at once for a defended station; no mission is involved, so there are neither
// badges nor a bonus.
void MissionSystem::OnPlayerStationDefense(MID stationShip)
{
    MissionWorld* world = MissionWorld::Get();
    if (stationShip == 0)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const MID player = world->GetPlayerMID();
    const int kind = world->GetMobileType(player);
    if (kind != MobileType_Person)
    {
        // Having no player mobile is a normal case and ends without a reward; a player that is
        // something other than a person asserts.
        if (kind != MobileType_None)
            GAME_ASSERT_FAIL();
        return;
    }
    const int rank = RankSystem::Get()->GetPlayerRank();
    // The pay grows with the rank held before the points below are awarded: rank 4 gives 4 * 250 +
    // 500 = 1500 credits.
    const int credits = rank * 250 + 500;
    world->AddCredits(player, credits);
    RankSystem::Get()->AwardRankPoints(kDefenceRankPoints, world->GetPerson(player));
    world->RefreshBiography();
    std::string title = TextDirectory::Get()->LookupText("STATION_DEFENDED_BY_PLAYER");
    TextDirectory::InsertVar(title, "$STATION_NAME$", world->GetDisplayName(stationShip));
    // The rank is asked for again because the award above may have raised it, and the last rank
    // has its own text.
    world->ShowHint(title, RewardText(RankSystem::Get()->GetPlayerRank(), kDefenceRankPoints, credits),
                    kDefenceHintSeconds);
    SoundSystem::Get()->PlayUISound(GetEnum(EnumMap::SoundType, "UI_RankUp"), false);
    LogMsg("MissionSystem::OnPlayerStationDefense:  cred=" + std::to_string(credits) +
               ", rank points=" + std::to_string(kDefenceRankPoints),
           2);
}
