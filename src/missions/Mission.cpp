/*
 * Keeps the whole state of one mission: its parties and targets, its stage, its goal, and the
 * battle statistics and badges gathered on the way. The goal is a MissionProgress object chosen by
 * mission type, which answers for progress text and item use. SetStage moves the mission along and
 * stamps the time of each move. SaveXML and LoadXML mirror each other field by field, leaving out
 * most values that still have their defaults, and lists of pairs are matched by position.
 */
#include "missions/Mission.h"

#include <algorithm>

#include "core/EnumMap.h"
#include "core/Numbers.h"
#include "core/MobileType.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "missions/AlienPlanetInvasionProgress.h"
#include "missions/BountyProgress.h"
#include "missions/InvasionProgress.h"
#include "missions/LostCrewProgress.h"
#include "missions/MissionWorld.h"
#include "missions/PathToAlienStellarProgress.h"
#include "missions/SeekAndDestroyProgress.h"
#include "missions/SpaceBattleProgress.h"
#include "missions/SurveyPlanetProgress.h"
#include "missions/UnstableWormholeProgress.h"

namespace MissionNames
{
// SaveXML and LoadXML both translate the type through this table, so its order has to follow the
// MissionType values and a renamed entry no longer matches existing saves. The same holds for the
// three tables below.
const char* const Type[] = {"None",
                            "Bounty",
                            "Invasion",
                            "LostCrew",
                            "Scout",
                            "SeekAndDestroy",
                            "SpaceBattle",
                            "SurveyPlanet",
                            "UnstableWormhole",
                            "PathToAlienStellar",
                            "AlienPlanetInvasion",
                            ""};
const char* const Stage[] = {"None",
                             "Unassigned",
                             "Assigned_ReportToContact",
                             "Assigned_Underway",
                             "Solved_AwaitingSummary",
                             "Solved_AwaitingReward",
                             "Solved_ReturnToBase",
                             "CannotBeCompleted",
                             "Failed",
                             ""};
const char* const Metal[] = {"None", "Bronze", "Silver", "Gold", ""};
const char* const Badge[] = {"None",
                             "ExtremeDamage",
                             "SharpShooter",
                             "BattleWounds",
                             "SoleSurvivor",
                             "TurretKiller",
                             "Pyromaniac",
                             "FlierSniper",
                             "ColonyDestruction",
                             "MechKiller",
                             "ClawMaster",
                             "Zaptastic",
                             "BladeMaster",
                             "ShieldMaster",
                             "MissileDamage",
                             "StationKiller",
                             "FleetKiller",
                             "BattleShipKiller",
                             ""};
}

namespace
{
// The ids new missions take.
IdAllocator g_missionIds("mission_id_allocator");

// The element a mission's goal is kept in, by mission type; empty for the
// types that have no goal rules.
const char* ProgressElementName(int type)
{
    // SaveXML and LoadXML both ask here, so a goal is looked for under the name it was written
    // with. A new mission type with a goal needs a case here as well as in
    // MissionProgress::Create.
    switch (type)
    {
    case MissionType_Bounty:
        return "bounty_progress";
    case MissionType_Invasion:
        return "invasion_progress";
    case MissionType_LostCrew:
        return "lost_crew_progress";
    case MissionType_SeekAndDestroy:
        return "seek_and_destroy_progress";
    case MissionType_SpaceBattle:
        return "space_battle_progress";
    case MissionType_SurveyPlanet:
        return "survey_planet_progress";
    case MissionType_UnstableWormhole:
        return "unstable_wormhole_progress";
    case MissionType_PathToAlienStellar:
        return "path_to_alien_stellar_progress";
    case MissionType_AlienPlanetInvasion:
        return "alien_planet_invasion_progress";
    // Scout ends up here, though it has a name in the type table.
    default:
        return "";
    }
}

// The children of a name, in document order.
std::vector<XmlElement> ChildrenNamed(const XmlElement& e, const std::string& name)
{
    std::vector<XmlElement> found;
    for (const XmlElement& child : e.Children(name))
        found.push_back(child);
    return found;
}

// Two parallel lists of children ("item", "amount" ...) paired by position.
// Lists of unequal length are bad data: the complete pairs are kept.
template <class Read>
void ReadPairs(const XmlElement& e, const std::string& first, const std::string& second, Read read)
{
    // Collects both lists in full before pairing them, because the saved elements alternate: type,
    // amount, type, amount.
    const std::vector<XmlElement> keys = ChildrenNamed(e, first);
    const std::vector<XmlElement> values = ChildrenNamed(e, second);
    if (keys.size() != values.size())
        GAME_BAD_DATA("mission has " + std::to_string(keys.size()) + " \"" + first + "\" but " +
                      std::to_string(values.size()) + " \"" + second + "\"; only the complete pairs are read");
    // The shorter list sets the limit: three types with two amounts give two pairs, and the third
    // type is dropped.
    const size_t count = std::min(keys.size(), values.size());
    for (size_t i = 0; i < count; ++i)
        read(keys[i], values[i]);
}

void ReadUnitMap(const XmlElement& e, const std::string& prefix, std::map<int, int>& map)
{
    ReadPairs(e, prefix + "_type", prefix + "_amount", [&map](const XmlElement& key, const XmlElement& value) {
        int kind = 0;
        int amount = 0;
        XML::ReadEnum(key, "", kind, EnumMap::UnitKind, true);
        XML::ReadInt(value, "", amount, true);
        // Assigns rather than adds, so if a kind appears twice the later amount stands.
        map[kind] = amount;
    });
}

void WriteUnitMap(XmlElement& e, const std::string& prefix, const std::map<int, int>& map)
{
    // Writes the type directly before its amount, and always both, so the two lists that ReadPairs
    // collects stay equally long. An empty map writes nothing.
    for (const auto& [kind, amount] : map)
    {
        XML::WriteEnum(e, prefix + "_type", kind, EnumMap::UnitKind);
        XML::WriteInt(e, prefix + "_amount", amount);
    }
}

int SumMap(const std::map<int, int>& map, int unitKind)
{
    // A given kind returns its own count, and one never recorded gives 0. UnitKind_None stands for
    // the total: 3 of one kind and 2 of another make 5.
    if (unitKind != UnitKind_None)
    {
        const auto found = map.find(unitKind);
        return found == map.end() ? 0 : found->second;
    }
    int sum = 0;
    for (const auto& [kind, amount] : map)
        sum += amount;
    return sum;
}

void WriteIfSet(XmlElement& e, const std::string& key, const std::string& value)
{
    if (!value.empty())
        XML::WriteStdString(e, key, value);
}

void WriteIfSet(XmlElement& e, const std::string& key, MID value)
{
    // 0 stands for no object, so such an id is not written.
    if (value != 0)
        XML::WriteMID(e, key, value);
}
}

void MissionInfo::LoadXML(const XmlElement& element)
{
    ReadStdString(element, "description", m_description, true);
}

XmlElement MissionInfo::SaveXML(const std::string& name)
{
    XmlElement e = XmlElement::Create(name);
    WriteStdString(e, "description", m_description);
    return e;
}

// Takes no id from the allocator: LoadXML brings the saved one, along with the type and the goal.
Mission::Mission() = default;

// A newly made mission uses up one id from the shared allocator.
Mission::Mission(int type, int faction) : m_missionId(g_missionIds.Take())
{
    m_missionType = type;
    m_faction = faction;
    // The goal keeps a way back to this mission through the pointer, so the mission must stay at
    // its address while the goal lives. Types without goal rules get none, which the methods below
    // allow for.
    m_progress = MissionProgress::Create(type, this);
}

namespace
{
// The bullet kinds of the weapons whose damage counts as explosive, and of
// melee weapons.
constexpr int kBulletRocket = 2;
// Rockets and bombs are added together by GetExplosionDamage.
constexpr int kBulletBomb = 3;
constexpr int kBulletMelee = 7;

// The typed progress of a mission, asserting for a mission of another type.
template <class Kind>
Kind* ProgressAs(MissionProgress* progress, int type, int wanted)
{
    // The cast below is unchecked, so this comparison is what makes it valid: the goal is created
    // from the same mission type, and equal types mean the right class.
    if (type != wanted)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return static_cast<Kind*>(progress);
}
}

// This getter and the eight after it differ only in the class and the type they ask for. Callers
// should check the mission type first, since a mismatch asserts and gives null.
AlienPlanetInvasionProgress* Mission::GetAlienPlanetInvasionProgress() const
{
    return ProgressAs<AlienPlanetInvasionProgress>(m_progress.get(), m_missionType, MissionType_AlienPlanetInvasion);
}

BountyProgress* Mission::GetBountyProgress() const
{
    return ProgressAs<BountyProgress>(m_progress.get(), m_missionType, MissionType_Bounty);
}

InvasionProgress* Mission::GetInvasionProgress() const
{
    return ProgressAs<InvasionProgress>(m_progress.get(), m_missionType, MissionType_Invasion);
}

LostCrewProgress* Mission::GetLostCrewProgress() const
{
    return ProgressAs<LostCrewProgress>(m_progress.get(), m_missionType, MissionType_LostCrew);
}

PathToAlienStellarProgress* Mission::GetPathToAlienStellarProgress() const
{
    return ProgressAs<PathToAlienStellarProgress>(m_progress.get(), m_missionType, MissionType_PathToAlienStellar);
}

SeekAndDestroyProgress* Mission::GetSeekAndDestroyProgress() const
{
    return ProgressAs<SeekAndDestroyProgress>(m_progress.get(), m_missionType, MissionType_SeekAndDestroy);
}

SpaceBattleProgress* Mission::GetSpaceBattleProgress() const
{
    return ProgressAs<SpaceBattleProgress>(m_progress.get(), m_missionType, MissionType_SpaceBattle);
}

SurveyPlanetProgress* Mission::GetSurveyPlanetProgress() const
{
    return ProgressAs<SurveyPlanetProgress>(m_progress.get(), m_missionType, MissionType_SurveyPlanet);
}

UnstableWormholeProgress* Mission::GetUnstableWormholeProgress() const
{
    return ProgressAs<UnstableWormholeProgress>(m_progress.get(), m_missionType, MissionType_UnstableWormhole);
}

std::string Mission::GetDetailsText() const
{
    std::string text = TextDirectory::Get()->LookupText("MISSION_DETAILS");
    // A mission without a goal gets an empty text in place of the details, so the placeholder does
    // not stay visible.
    TextDirectory::InsertVar(text, "$DETAILS$", m_progress ? m_progress->GetProgressText() : std::string());
    return text;
}

bool Mission::UseMissionItem(const Item* item, MID user, std::string& message) const
{
    const MissionWorld* world = MissionWorld::Get();
    // The item must belong to this very mission; an item of another mission is refused even if it
    // would suit the goal.
    if (!item || user == 0 || world->GetItemMission(item) != m_missionId)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // The goal has the last word and may fill in the message. Without a goal the use is allowed
    // and the message stays as the caller passed it.
    return m_progress ? m_progress->CanUseMissionItem(user, item, message) : true;
}

float Mission::GetExplosionDamage() const
{
    const MissionWorld* world = MissionWorld::Get();
    float sum = 0.0f;
    // Damage is stored per weapon, so the kind is looked up for each one at every call. With 40
    // from a rocket launcher, 25 from bombs and 10 from a blade the result is 65.
    for (const auto& [item, amount] : m_weaponDamage)
    {
        const int kind = world->GetWeaponBulletKind(item);
        if (kind == kBulletRocket || kind == kBulletBomb)
            sum += amount;
    }
    return sum;
}

float Mission::GetMeleeDamage() const
{
    const MissionWorld* world = MissionWorld::Get();
    float sum = 0.0f;
    // Works on the same per-weapon amounts as the explosion sum; in the example there, only the
    // blade's 10 would count.
    for (const auto& [item, amount] : m_weaponDamage)
        if (world->GetWeaponBulletKind(item) == kBulletMelee)
            sum += amount;
    return sum;
}

Mission::~Mission() = default;

// Hands out the allocator itself and not a copy, so a change made through it decides the ids of
// missions created later.
IdAllocator& Mission::GetIds()
{
    return g_missionIds;
}

// Checks the move against the current stage before changing anything. The usual way is unassigned,
// perhaps reporting to the contact, underway, summary, reward, return to base.
void Mission::SetStage(int stage)
{
    bool legal = false;
    switch (stage)
    {
    case MissionStage_AssignedReportToContact:
        legal = m_stage == MissionStage_Unassigned;
        break;
    case MissionStage_AssignedUnderway:
        // Reporting to a contact is optional: a mission may go underway straight from unassigned.
        legal = m_stage == MissionStage_Unassigned || m_stage == MissionStage_AssignedReportToContact;
        break;
    case MissionStage_SolvedAwaitingSummary:
        legal = m_stage == MissionStage_AssignedUnderway;
        break;
    case MissionStage_SolvedAwaitingReward:
        // The summary may be skipped only if the mission is set not to show one; otherwise going
        // from underway directly to the reward trips the assertion.
        legal = m_stage == MissionStage_SolvedAwaitingSummary ||
                (m_stage == MissionStage_AssignedUnderway && !m_displaySummary);
        break;
    case MissionStage_SolvedReturnToBase:
        legal = m_stage == MissionStage_SolvedAwaitingReward;
        break;
    case MissionStage_CannotBeCompleted:
    // Both bad endings may be entered from any stage, even a solved one.
    case MissionStage_Failed:
        legal = true;
        break;
    // Unassigned and None have no case, so a move back to either counts as unexpected.
    default:
        break;
    }
    // An unexpected move is a fault of the caller, but the caller's view of
    // the mission wins: the stage is changed all the same.
    GAME_ASSERT(legal);
    m_stage = stage;
    // The reminder flag and the time belong to the stage, so each move starts them afresh, even a
    // move to the stage the mission is already in.
    m_sentReminder = false;
    m_timeStageBegan = GameNow();
}

bool Mission::IsSolved() const
{
    // Covers only the two waiting stages. Once the reward is given and the mission is at return to
    // base, this is false again.
    return m_stage == MissionStage_SolvedAwaitingSummary || m_stage == MissionStage_SolvedAwaitingReward;
}

bool Mission::IsSpaceMission() const
{
    return m_missionType == MissionType_Bounty || m_missionType == MissionType_Scout ||
           m_missionType == MissionType_SeekAndDestroy || m_missionType == MissionType_SpaceBattle;
}

bool Mission::HasMissionItem() const
{
    const bool has = m_missionItemNumber >= 1;
    // The name and the number must agree: an item is named exactly when at least one is called
    // for. The number alone decides the answer.
    GAME_ASSERT(has != m_missionItemName.empty());
    return has;
}

void Mission::SetHome(MID planet, const std::string& planetName, MID station, const std::string& stationName)
{
    m_homePlanetMID = planet;
    m_homePlanet = planetName;
    m_homeStationMID = station;
    m_homeStation = stationName;
}

std::vector<Mission::NamedObject> Mission::GetNamedObjects()
{
    // Each entry pairs an object's id with a pointer to the name field in this mission, so writing
    // through the pointer renames the object here. The pointers are valid only as long as the
    // mission exists.
    return {{"contact", m_contact, &m_contactName},
            {"home_planet", m_homePlanetMID, &m_homePlanet},
            {"home_station", m_homeStationMID, &m_homeStation},
            {"target_person", m_targetPersonMID, &m_targetPerson},
            {"target_ship", m_targetShipMID, &m_targetShip},
            {"target_planet", m_targetPlanetMID, &m_targetPlanet},
            {"target_mobile", m_targetMobileMID, &m_targetMobile}};
}

void Mission::SetScanImage(const std::string& mesh, const std::string& materialOverride, int mobileType,
                           const Ogre::Vector3& cameraOffset, const std::string& animation, float animationSpeed)
{
    m_scanMesh = mesh;
    m_scanMaterialOverride = materialOverride;
    m_scanMobileType = mobileType;
    m_scanCameraOffset = cameraOffset;
    m_scanAnimation = animation;
    m_scanAnimationSpeed = animationSpeed;
}

void Mission::AddDestroyed(int unitKind, bool friendly, bool byPlayer)
{
    // UnitKind_None means the total in SumMap, so it must never become a key of its own.
    if (unitKind == UnitKind_None)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The subscript creates a missing kind at 0 before it is raised, so the first loss of a kind
    // gives 1.
    ++(friendly ? m_friendliesDestroyed : m_enemiesDestroyed)[unitKind];
    // A kill by the player is entered in both maps, which makes his figures a part of the totals.
    // Adding the two together would count his kills twice.
    if (byPlayer)
        ++(friendly ? m_friendliesDestroyedByPlayer : m_enemiesDestroyedByPlayer)[unitKind];
}

int Mission::SumStatistics(bool byPlayer, int unitKind) const
{
    // Despite its general name, this sums destroyed enemies only; SumFriendlies is its
    // counterpart.
    return SumMap(byPlayer ? m_enemiesDestroyedByPlayer : m_enemiesDestroyed, unitKind);
}

int Mission::SumFriendlies(bool byPlayer, int unitKind) const
{
    return SumMap(byPlayer ? m_friendliesDestroyedByPlayer : m_friendliesDestroyed, unitKind);
}

void Mission::AddDamageInflicted(float amount, bool byPlayer)
{
    // The faction's damage includes the player's: 30 by him and 20 by others give 50 here and 30
    // below.
    m_damageByFaction += amount;
    if (byPlayer)
        m_damageByPlayer += amount;
}

void Mission::UpdateLowestHealth(float fraction)
{
    // Only ever falls: fractions of 0.8, 0.35 and 0.6 in turn leave 0.35.
    m_lowestHealth = std::min(m_lowestHealth, fraction);
}

void Mission::SetBadges(const std::vector<Badge>& badges)
{
    // Grading twice is a fault of the caller; the newer grades are kept.
    GAME_ASSERT(!m_badgesSet);
    // Replaces the earlier list as a whole. The flag below is kept apart from the list so that a
    // mission graded with no badges still counts as graded.
    m_badges = badges;
    m_badgesSet = true;
}

XmlElement Mission::SaveXML(const std::string& name)
{
    XmlElement e = XmlElement::Create(name);
    // Lines without a condition are written for every mission. Most of the matching reads in
    // LoadXML are marked as required, so making one of these conditional means changing its read
    // too.
    WriteInt(e, "mission_id", m_missionId);
    WriteStdString(e, "title", m_title);
    WriteEnum(e, "mission_type", m_missionType, MissionNames::Type);
    WriteEnum(e, "faction", m_faction, EnumMap::Faction);
    WriteMID(e, "contact_mid", m_contact);
    WriteStdString(e, "contact_name", m_contactName);
    WriteMID(e, "assigned_to", m_assignedTo);
    if (m_rankPoints != 0)
        WriteInt(e, "rank_points", m_rankPoints);
    if (m_credits != 0)
        WriteInt(e, "credits", m_credits);
    WriteIfSet(e, "reward_item", m_rewardItem);
    WriteIfSet(e, "mission_item_name", m_missionItemName);
    if (m_missionItemNumber != 0)
        WriteInt(e, "mission_item_number", m_missionItemNumber);
    WriteInt(e, "priority", m_priority);
    if (m_locked)
        WriteBool(e, "locked", true);
    if (m_viewedByPlayer)
        WriteBool(e, "viewed_by_player", true);
    WriteFloat(e, "expiry", m_expiry);
    WriteFloat(e, "last_assign_attempt", m_lastAssignAttempt);
    if (m_sentReminder)
        WriteBool(e, "has_sent_time_running_out_message", true);

    // Names and ids are written independently, so a target known only by name keeps the name
    // without an id.
    WriteIfSet(e, "home_planet", m_homePlanet);
    WriteIfSet(e, "home_planet_mid", m_homePlanetMID);
    WriteIfSet(e, "home_station", m_homeStation);
    WriteIfSet(e, "home_station_mid", m_homeStationMID);
    WriteIfSet(e, "mission_brief_override", m_briefOverride);
    if (m_targetFaction != 0)
        WriteEnum(e, "target_faction", m_targetFaction, EnumMap::Faction);
    WriteIfSet(e, "target_person", m_targetPerson);
    WriteIfSet(e, "target_person_mid", m_targetPersonMID);
    WriteIfSet(e, "target_ship", m_targetShip);
    WriteIfSet(e, "target_ship_mid", m_targetShipMID);
    WriteIfSet(e, "target_planet", m_targetPlanet);
    WriteIfSet(e, "target_planet_mid", m_targetPlanetMID);
    WriteIfSet(e, "target_mobile", m_targetMobile);
    WriteIfSet(e, "target_mobile_mid", m_targetMobileMID);
    WriteIfSet(e, "target_stellar", m_targetStellar);
    WriteIfSet(e, "target_pirate_band", m_targetPirateBand);
    WriteIfSet(e, "scan_image_mesh", m_scanMesh);
    WriteIfSet(e, "scan_image_material_override", m_scanMaterialOverride);
    if (m_scanMobileType != 0)
        WriteEnum(e, "scan_image_mobile_type", m_scanMobileType, MobileTypeName);
    if (m_scanCameraOffset != Ogre::Vector3::ZERO)
        WriteVector3(e, "scan_image_camera_offset", m_scanCameraOffset);

    // The goal's own state, under the element of the type; an empty one is
    // left out.
    if (m_progress)
    {
        // The goal is saved into an element of its own first, because only its finished content
        // shows whether it is worth attaching.
        XmlElement progress = m_progress->SaveXML(ProgressElementName(m_missionType));
        if (progress.CountAllChildren() > 0)
            e.AttachChild(progress);
    }

    if (m_stage != MissionStage_Unassigned)
        WriteEnum(e, "stage", m_stage, MissionNames::Stage);
    // -1 marks a time that was never set, which lets a stage begun at time 0 still be saved.
    if (m_timeStageBegan != -1.0f)
        WriteFloat(e, "time_stage_began", m_timeStageBegan);
    // Written only when false, the reverse of the flags above, because showing the summary is the
    // normal case.
    if (!m_displaySummary)
        WriteBool(e, "is_display_mission_summary", false);
    if (m_assignedStoryFlag != 0)
        WriteEnum(e, "assigned_story_flag", m_assignedStoryFlag, EnumMap::StoryFlag);
    if (m_completionStoryFlag != 0)
        WriteEnum(e, "completion_story_flag", m_completionStoryFlag, EnumMap::StoryFlag);

    // Known and hidden information use different element names, which is all that tells them apart
    // on loading.
    for (const auto& info : m_knownInfo)
    {
        XmlElement child = info->SaveXML("mission_info_known");
        e.AttachChild(child);
    }
    for (const auto& info : m_hiddenInfo)
    {
        XmlElement child = info->SaveXML("mission_info_unknown");
        e.AttachChild(child);
    }

    for (const auto& [item, amount] : m_weaponDamage)
    {
        // The item and its amount must be written together for each weapon, since LoadXML matches
        // the first item with the first amount and so on.
        WriteStdString(e, "weapon_damage_item", item);
        WriteFloat(e, "weapon_damage_amount", amount);
    }
    for (const auto& [item, amount] : m_stimUse)
    {
        WriteStdString(e, "stim_use_item", item);
        WriteInt(e, "stim_use_amount", amount);
    }
    WriteUnitMap(e, "enemies_destroyed", m_enemiesDestroyed);
    WriteUnitMap(e, "enemies_destroyed_by_player", m_enemiesDestroyedByPlayer);
    WriteUnitMap(e, "friendlies_destroyed", m_friendliesDestroyed);
    WriteUnitMap(e, "friendlies_destroyed_by_player", m_friendliesDestroyedByPlayer);

    if (m_damageTaken != 0.0f)
        WriteFloat(e, "damage_taken", m_damageTaken);
    if (m_damageByPlayer != 0.0f)
        WriteFloat(e, "damage_inflicted_by_player", m_damageByPlayer);
    if (m_damageByFaction != 0.0f)
        WriteFloat(e, "damage_inflicted_by_faction", m_damageByFaction);
    // Here -1 and not 0 means unset, so a count of no friendly units is saved.
    if (m_numFriendlyUnits != -1)
        WriteInt(e, "num_friendly_units", m_numFriendlyUnits);
    if (m_numShieldReflection != 0)
        WriteInt(e, "num_shield_reflection", m_numShieldReflection);
    // Full health is the starting point of the running minimum, so 1 is what may be left out.
    if (m_lowestHealth != 1.0f)
        WriteFloat(e, "lowest_health_percent", m_lowestHealth);
    if (m_shotsFired != 0)
        WriteInt(e, "shots_fired", m_shotsFired);
    if (m_shotsHit != 0)
        WriteInt(e, "shots_hit", m_shotsHit);
    if (m_shotsFriendlyFire != 0)
        WriteInt(e, "shots_friendly_fire", m_shotsFriendlyFire);

    for (const Badge& badge : m_badges)
    {
        // Badge type and metal are again two parallel lists, and their order is the order of the
        // badges.
        WriteEnum(e, "badge_type", badge.first, MissionNames::Badge);
        WriteEnum(e, "badge_metal", badge.second, MissionNames::Metal);
    }
    if (m_badgesSet)
        WriteBool(e, "m_bMissionBadgesSet", true);
    return e;
}

void Mission::LoadXML(const XmlElement& e)
{
    // The argument true or false after the member tells whether the field must be present. Those
    // that SaveXML may leave out are read as optional.
    ReadInt(e, "mission_id", m_missionId, true, kIdBounds);
    ReadStdString(e, "title", m_title, true);
    ReadEnum(e, "mission_type", m_missionType, MissionNames::Type, true);
    ReadEnum(e, "faction", m_faction, EnumMap::Faction, true);
    ReadMID(e, "contact_mid", m_contact, true);
    ReadStdString(e, "contact_name", m_contactName, false);
    ReadMID(e, "assigned_to", m_assignedTo, true);
    ReadInt(e, "rank_points", m_rankPoints, false);
    ReadInt(e, "credits", m_credits, false);
    ReadStdString(e, "reward_item", m_rewardItem, false);
    ReadStdString(e, "mission_item_name", m_missionItemName, false);
    ReadInt(e, "mission_item_number", m_missionItemNumber, false);
    ReadInt(e, "priority", m_priority, true);
    ReadBool(e, "locked", m_locked, false);
    ReadBool(e, "viewed_by_player", m_viewedByPlayer, false);
    ReadFloat(e, "expiry", m_expiry, true);
    ReadFloat(e, "last_assign_attempt", m_lastAssignAttempt, false);
    ReadBool(e, "has_sent_time_running_out_message", m_sentReminder, false);

    ReadStdString(e, "home_planet", m_homePlanet, false);
    ReadMID(e, "home_planet_mid", m_homePlanetMID, false);
    ReadStdString(e, "home_station", m_homeStation, false);
    ReadMID(e, "home_station_mid", m_homeStationMID, false);
    ReadStdString(e, "mission_brief_override", m_briefOverride, false);
    ReadEnum(e, "target_faction", m_targetFaction, EnumMap::Faction, false);
    ReadStdString(e, "target_person", m_targetPerson, false);
    ReadMID(e, "target_person_mid", m_targetPersonMID, false);
    ReadStdString(e, "target_ship", m_targetShip, false);
    ReadMID(e, "target_ship_mid", m_targetShipMID, false);
    ReadStdString(e, "target_planet", m_targetPlanet, false);
    ReadMID(e, "target_planet_mid", m_targetPlanetMID, false);
    ReadStdString(e, "target_mobile", m_targetMobile, false);
    ReadMID(e, "target_mobile_mid", m_targetMobileMID, false);
    ReadStdString(e, "target_stellar", m_targetStellar, false);
    ReadStdString(e, "target_pirate_band", m_targetPirateBand, false);
    ReadStdString(e, "scan_image_mesh", m_scanMesh, false);
    ReadStdString(e, "scan_image_material_override", m_scanMaterialOverride, false);
    ReadEnum(e, "scan_image_mobile_type", m_scanMobileType, MobileTypeName, false);
    ReadVector3(e, "scan_image_camera_offset", m_scanCameraOffset, false);

    // The goal of the type. A type without goal rules keeps its mission, but
    // it cannot be advanced; a goal missing from the save starts afresh.
    const std::string progressName = ProgressElementName(m_missionType);
    // Needs the mission type read above. Any goal the mission had is replaced, and the new one
    // reads its element before the stage, the statistics and the badges are loaded, so a goal's
    // LoadXML must not depend on those.
    m_progress = MissionProgress::Create(m_missionType, this);
    if (!m_progress)
        GAME_BAD_DATA("mission " + std::to_string(m_missionId) + " is of type \"" +
                      EnumMap::GetEnumName(MissionNames::Type, m_missionType) +
                      "\", which has no goal; it is kept but never advances");
    else if (const XmlElement progress = e.GetChild(progressName))
        m_progress->LoadXML(progress);
    else
        GAME_BAD_DATA("mission " + std::to_string(m_missionId) + " lacks its \"" + progressName + "\"");

    // Read straight into the member and not through SetStage, which would check the move, clear
    // the reminder flag read above and stamp the current time.
    ReadEnum(e, "stage", m_stage, MissionNames::Stage, false);
    ReadFloat(e, "time_stage_began", m_timeStageBegan, false);
    ReadBool(e, "is_display_mission_summary", m_displaySummary, false);
    ReadEnum(e, "assigned_story_flag", m_assignedStoryFlag, EnumMap::StoryFlag, false);
    ReadEnum(e, "completion_story_flag", m_completionStoryFlag, EnumMap::StoryFlag, false);

    // The entries are appended below, so without clearing, a second load would double them.
    m_knownInfo.clear();
    m_hiddenInfo.clear();
    for (const XmlElement& child : e.Children("mission_info_known"))
    {
        auto info = std::make_unique<MissionInfo>();
        info->LoadXML(child);
        m_knownInfo.push_back(std::move(info));
    }
    for (const XmlElement& child : e.Children("mission_info_unknown"))
    {
        auto info = std::make_unique<MissionInfo>();
        info->LoadXML(child);
        m_hiddenInfo.push_back(std::move(info));
    }

    ReadPairs(e, "weapon_damage_item", "weapon_damage_amount", [this](const XmlElement& key, const XmlElement& value) {
        std::string item;
        float amount = 0.0f;
        ReadStdString(key, "", item, true);
        ReadFloat(value, "", amount, true);
        // Keyed by the item's name, so a name listed twice keeps the later amount.
        m_weaponDamage[item] = amount;
    });
    ReadPairs(e, "stim_use_item", "stim_use_amount", [this](const XmlElement& key, const XmlElement& value) {
        std::string item;
        int amount = 0;
        ReadStdString(key, "", item, true);
        ReadInt(value, "", amount, true);
        m_stimUse[item] = amount;
    });
    // The prefix must be the same as in SaveXML, because the names of both child lists are built
    // from it.
    ReadUnitMap(e, "enemies_destroyed", m_enemiesDestroyed);
    ReadUnitMap(e, "enemies_destroyed_by_player", m_enemiesDestroyedByPlayer);
    ReadUnitMap(e, "friendlies_destroyed", m_friendliesDestroyed);
    ReadUnitMap(e, "friendlies_destroyed_by_player", m_friendliesDestroyedByPlayer);

    ReadFloat(e, "damage_taken", m_damageTaken, false);
    ReadFloat(e, "damage_inflicted_by_player", m_damageByPlayer, false);
    ReadFloat(e, "damage_inflicted_by_faction", m_damageByFaction, false);
    ReadInt(e, "num_friendly_units", m_numFriendlyUnits, false);
    ReadInt(e, "num_shield_reflection", m_numShieldReflection, false);
    ReadFloat(e, "lowest_health_percent", m_lowestHealth, false);
    ReadInt(e, "shots_fired", m_shotsFired, false);
    ReadInt(e, "shots_hit", m_shotsHit, false);
    ReadInt(e, "shots_friendly_fire", m_shotsFriendlyFire, false);

    // Badges are kept in a list and not in a map, so old ones would stay in front of the loaded
    // ones.
    m_badges.clear();
    ReadPairs(e, "badge_type", "badge_metal", [this](const XmlElement& key, const XmlElement& value) {
        int type = 0;
        int metal = 0;
        ReadEnum(key, "", type, MissionNames::Badge, true);
        ReadEnum(value, "", metal, MissionNames::Metal, true);
        // Appending keeps the saved order, and a badge type that appears twice is kept twice.
        m_badges.emplace_back(type, metal);
    });
    // Loaded directly, as SetBadges would mark every mission as graded, even one whose list is
    // empty because it has not been graded yet.
    ReadBool(e, "m_bMissionBadgesSet", m_badgesSet, false);
}
