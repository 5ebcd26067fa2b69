/*
 * Follows a survey from the beacons standing on the target planet and from two story flags of the
 * player. CheckSolved drives it: while the player has his turn and lacks the solving flag, it
 * watches the beacons and offers the hail. The fifth beacon sets m_allBeaconsSet, which ends the
 * counting and changes the progress text. The reveal targets and both flags must have come from
 * SetStoryFlags or LoadXML before that. CanUseMissionItem changes none of this state and only
 * judges whether a kit may be used where the user stands.
 */
#include "missions/SurveyPlanetProgress.h"

#include "core/EnumMap.h"
#include "core/Hud.h"
#include "core/LogSystem.h"
#include "core/MobileType.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "missions/Mission.h"
#include "missions/MissionSystem.h"
#include "missions/MissionWorld.h"

namespace
{
constexpr float kBeaconHintSeconds = 10.0f;
// The rune fragments to be found on the surface of Vevudav.
constexpr int kRuneFragmentsInAll = 4;
}

void SurveyPlanetProgress::LoadXML(const XmlElement& element)
{
    MissionProgress::LoadXML(element);
    ReadBool(element, "all_beacons_set", m_allBeaconsSet, false);
    // Cleared first, so that loading into a used object replaces its targets instead of adding to
    // them.
    m_reveal.clear();
    for (const XmlElement& child : element.Children("mid_reveal"))
    {
        MID mid = 0;
        ReadMID(child, "", mid, true);
        m_reveal.push_back(mid);
    }
    // At least one target is required, because the text for the set beacons takes its name from
    // the front of this list.
    if (m_reveal.empty())
        GAME_ASSERT_FAIL();
    ReadEnum(element, "acquire_rune_flag", m_acquireRuneFlag, EnumMap::StoryFlag, true);
    ReadEnum(element, "solve_mission_flag", m_solveMissionFlag, EnumMap::StoryFlag, true);
    ReadBool(element, "displayed_beacon_hint", m_displayedBeaconHint, false);
}

XmlElement SurveyPlanetProgress::SaveXML(const std::string& name)
{
    XmlElement e = MissionProgress::SaveXML(name);
    if (m_allBeaconsSet)
        WriteBool(e, "all_beacons_set", true);
    // The order is kept, since the first target names the progress text and the last one names the
    // dialog.
    for (MID mid : m_reveal)
        WriteMID(e, "mid_reveal", mid);
    WriteEnum(e, "acquire_rune_flag", m_acquireRuneFlag, EnumMap::StoryFlag);
    WriteEnum(e, "solve_mission_flag", m_solveMissionFlag, EnumMap::StoryFlag);
    WriteBool(e, "displayed_beacon_hint", m_displayedBeaconHint);
    return e;
}

void SurveyPlanetProgress::SetStoryFlags(const std::vector<MID>& reveal, int acquireRuneFlag, int solveMissionFlag)
{
    m_reveal = reveal;
    m_acquireRuneFlag = acquireRuneFlag;
    m_solveMissionFlag = solveMissionFlag;
}

std::string SurveyPlanetProgress::GetProgressText() const
{
    const MissionWorld* world = MissionWorld::Get();
    const TextDirectory* texts = TextDirectory::Get();
    const MID player = world->GetPlayerMID();
    if (world->GetMobileType(player) != MobileType_Person)
    {
        GAME_ASSERT_FAIL();
        return std::string();
    }
    // The stages are tested from the latest to the earliest, so the rune's text wins even when all
    // beacons are set.
    if (MissionSystem::HoldsStoryFlag(player, m_acquireRuneFlag))
        return WithSolvedSuffix(texts->LookupText("SURVEY_PLANET_PROGRESS_RUNE_FOUND"));
    if (m_allBeaconsSet)
    {
        // The front target supplies $TARGET$, so it has to be there and still exist before its
        // name is asked for.
        if (m_reveal.empty() || !world->Exists(m_reveal.front()))
        {
            GAME_ASSERT_FAIL();
            return std::string();
        }
        std::string text = texts->LookupText("SURVEY_PLANET_PROGRESS_BEACONS_SET");
        TextDirectory::InsertVar(text, "$TARGET$", world->GetDisplayName(m_reveal.front()));
        if (world->GetCurrentSceneName() == "Vevudav")
        {
            // No fragments add no line, 1 to 3 add the line with the number, and 4 or more add the
            // one for a full collection.
            const int fragments = world->CountItems(player, "Rune Fragment");
            if (fragments >= kRuneFragmentsInAll)
                text += "\n\n" + texts->LookupText("RUNE_FRAGMENT_ALL_COLLECTED");
            else if (fragments > 0)
            {
                std::string count = texts->LookupText("NUM_RUNE_FRAGMENTS_COLLECTED");
                TextDirectory::InsertVar(count, "$NUMBER$", fragments);
                text += "\n\n" + count;
            }
        }
        return text;
    }
    std::string text = texts->LookupText("SURVEY_PLANET_PROGRESS");
    texts->InsertVarText(text, "$WORMHOLE_STELLAR$", GetMission()->GetTargetStellar());
    TextDirectory::InsertVar(text, "$NUM_BEACONS$", kBeaconsNeeded);
    return text;
}

bool SurveyPlanetProgress::CheckSolved()
{
    if (m_solved)
        return true;
    // On other turns neither the beacons are counted nor the hail offered; a mission already
    // solved has been answered above.
    if (!IsPlayersTurn())
        return false;
    const MissionWorld* world = MissionWorld::Get();
    const MID player = world->GetPlayerMID();
    // The story flag answers for the mission; it is not latched.
    if (MissionSystem::HoldsStoryFlag(player, m_solveMissionFlag))
        return true;
    // Reached only without the solving flag, so a player who holds it gets no reveal, reminder or
    // hail from here.
    WatchBeacons();
    OfferHail(m_acquireRuneFlag, false);
    return false;
}

void SurveyPlanetProgress::WatchBeacons()
{
    // Once five beacons were counted, nothing below runs again: the dialog is not repeated, and
    // the reminder can no longer appear. The flag is saved, so this holds after loading too.
    if (m_allBeaconsSet)
        return;
    MissionWorld* world = MissionWorld::Get();
    const MID planet = GetMission()->GetTargetPlanetMID();
    if (world->GetMobileType(planet) != MobileType_Planet || !world->HasLandscape(planet))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Beacons are counted and the reminder is timed only while the target planet's landscape is
    // the current one.
    if (!world->IsPlanetLandscapeCurrent(planet))
        return;
    const int beacons = world->CountBeacons(planet);
    if (!m_allBeaconsSet && beacons >= kBeaconsNeeded)
    {
        m_allBeaconsSet = true;
        MID last = 0;
        for (MID mid : m_reveal)
        {
            if (!world->Exists(mid))
            {
                GAME_ASSERT_FAIL();
                return;
            }
            world->SetShowOnRadar(mid, true);
            // Ends as the last target in the list, whose name the dialog shows.
            last = mid;
        }
        std::string text = TextDirectory::Get()->LookupText("BEACONS_REVEALED_TARGET");
        TextDirectory::InsertVar(text, "$TARGET$", world->GetDisplayName(last));
        world->ShowDialog(text);
    }
    const MID player = world->GetPlayerMID();
    // The limit is exclusive: with no beacon, 60 seconds after entering the scene show nothing
    // yet, 60.5 do. A single beacon is enough to hold the reminder back.
    if (!m_displayedBeaconHint && beacons == 0 && GameNow() - world->GetTimeEnteredScene(player) > kBeaconReminderDelay)
    {
        if (Hud* hud = Hud::Get())
            hud->ShowHint(TextDirectory::Get()->LookupText("USE_BEACONS_REMINDER"), kBeaconHintSeconds);
        // Marked as given even when there is no Hud, so it is tried once only.
        m_displayedBeaconHint = true;
    }
}

bool SurveyPlanetProgress::CanUseMissionItem(MID user, const Item* item, std::string& message)
{
    const MissionWorld* world = MissionWorld::Get();
    // Only a kit used by someone in a scene gets as far as the distance test; this refusal leaves
    // the message as it was.
    if (!item || !world->IsKit(item) || !world->IsInScene(user))
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    float nearest = 0.0f;
    // A beacon 99 away refuses the kit, one at exactly 100 does not. When the lookup returns
    // false, no distance is compared and the kit may be used.
    if (world->GetNearestBeaconDistance(user, nearest) && nearest < kBeaconMinDistance)
    {
        message = TextDirectory::Get()->LookupText("BEACON_MIN_DIST");
        TextDirectory::InsertVar(message, "$DISTANCE$", std::string("100"));
        return false;
    }
    return true;
}
