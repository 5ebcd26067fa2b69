/*
 * Chooses the target that the HUD shows and draws its text, bracket and off-screen pointer. Player
 * picks go through Select, which searches with FindTarget; IsTargetable is the filter shared by
 * searches, hit counting and the check of the present target. Update takes the target from the
 * tutorial's lock, from what a watched object aims at, or from the automatic choice, in that
 * order, then drops it if it no longer qualifies and places the display. Shared state is the
 * target id, whether it was picked automatically, the targets visited while cycling and the recent
 * hits.
 */
#include "ui/UISelection.h"

#include <CEGUI/CEGUI.h>
#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreSphere.h>
#include <OgreViewport.h>

#include <algorithm>
#include <cmath>

#include "combat/CombatSystem.h"
#include "combat/DetectSystem.h"
#include "combat/HealthData.h"
#include "core/EnumMap.h"
#include "fleets/FleetSystem.h"
#include "core/LogSystem.h"
#include "objects/Mobile.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "objects/ObjectNames.h"
#include "world/UniverseSystem.h"
#include "input/InputSystem.h"
#include "missions/Mission.h"
#include "missions/MissionSystem.h"
#include "missions/SurveyPlanetProgress.h"
#include "objects/CustomScript.h"
#include "objects/Person.h"
#include "objects/Shield.h"
#include "objects/Ship.h"
#include "objects/Wormhole.h"
#include "physics/PhysicsSystem.h"
#include "render/CameraSystem.h"
#include "sound/SoundSystem.h"
#include "strategy/FactionSystem.h"
#include "story/IntroSystem.h"
#include "story/TutorialSystem.h"
#include "travel/JumpSystem.h"
#include "ai/FlightSystem.h"
#include "ai/PilotData.h"
#include "combat/CombatData.h"
#include "ui/UIRadar.h"
#include "sound/UISoundType.h"
#include "ui/UISystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "world/CrewRoles.h"
#include "world/Stellar.h"
#include "ui/HudViewer.h"

namespace
{
constexpr float kLookRayLength = 10000000.0f;
// Presses of "Select Next" within this many seconds walk on to other objects.
constexpr float kCycleSeconds = 1.0f;
// Seconds between the death of the target and the automatic pick of the next enemy.
constexpr float kNextEnemyDelay = 1.0f;
// Seconds between two rounds of automatic picking in UpdateAutoTarget.
constexpr float kAutoCheckInterval = 1.093f;
// Seconds for which a recorded hit counts towards SelectMostHitTarget.
constexpr float kHitMemory = 10.0f;
// Seconds of game time during which a pick by the player is not replaced by the most hit object.
constexpr float kManualGuard = 6.0f;
// Space turrets beyond this distance are not targets at all, pirates are not during a fleet
// attack, and searches pass over ships that are not stations. It is squared where it is compared.
constexpr float kFarLimit = 25000.0f;
constexpr float kBracketShrink = 0.3f;
constexpr int kFactionPirate = 5;
constexpr int kFactionWild = 6;
// One colour for all four corners. SetTargetText compares it as text with what the property
// returns, so it has to keep CEGUI's own notation.
const char* const kStoryColours = "tl:ffc606ff tr:ffc606ff bl:ffc606ff br:ffc606ff";

float GameTime()
{
    return TimeSystem::Get()->GetGameTime();
}

void PlaySelectionSound(int type)
{
    SoundSystem::Get()->PlayUISound(type, false);
}

Scene* SelectionScene()
{
    return SceneSystem::Get()->GetCurrentScene();
}

// Null stands for an id of 0, for no current scene and for an object that the current scene does
// not hold.
Mobile* InCurrentScene(MID mid)
{
    Scene* scene = SelectionScene();
    return scene && mid != 0 ? scene->GetMobile(mid) : nullptr;
}

bool IsHostile(const Mobile* a, const Mobile* b)
{
    return CombatSystem::Get()->IsHostile(a, b);
}

int RelationTo(const Mobile* viewer, const Mobile* target)
{
    return hud::RelationSeenBy(viewer, target->GetFaction());
}

float Clamp01(float v)
{
    return std::min(std::max(v, 0.0f), 1.0f);
}

// Camera space: the vector from the camera to the point, turned into the
// camera's frame (x right, y up, -z ahead).
Ogre::Vector3 ToCameraSpace(const Ogre::Vector3& point)
{
    CameraSystem* cameras = CameraSystem::Get();
    return cameras->GetCameraOrientation().Inverse() * (point - cameras->GetCameraPosition());
}
}

UISelection::UISelection() : UIScreen(ScreenAlign_Stretch, kType, "Selection", false, false)
{
    m_text = LayoutWindow("Selection/Text");
    m_pointer = LayoutWindow("OffscreenTargetIndicator/Pointer");
    m_bracket = LayoutWindow("Selection/SelectionBracket");
}

void UISelection::Init()
{
    if (m_pointer)
        m_pointer->setVisible(false);
    if (m_bracket)
        m_bracket->setVisible(false);
}

void UISelection::SetActive(bool show, bool runHooks)
{
    UIScreen::SetActive(show, runHooks);
    // The root stays visible even when the screen is switched off; the text and the markers are
    // hidden one by one instead. Showing makes none of them visible, which is left to Update.
    SetWindowVisible(true);
    if (show)
        return;
    if (m_text)
        m_text->setVisible(false);
    HideMarkers();
}

void UISelection::FitToAspectRatio(float aspect)
{
    UIScreen::FitToAspectRatio(aspect);
    // The pointer belongs to a different parent window. Giving that parent the same area keeps
    // relative positions alike for the pointer and the text.
    if (m_pointer && m_window && m_pointer->getParent())
        m_pointer->getParent()->setArea(m_window->getArea());
}

void UISelection::HideMarkers()
{
    if (m_pointer)
        m_pointer->setVisible(false);
    if (m_bracket)
        m_bracket->setVisible(false);
}

bool UISelection::IsPointerVisible() const
{
    return m_pointer && m_pointer->isVisible();
}

Mobile* UISelection::Viewer() const
{
    return hud::WatchedMobile();
}

// --- The target ----------------------------------------------------------------

void UISelection::SetTarget(MID mid, bool autoSelected)
{
    m_target = mid;
    m_autoSelected = autoSelected;
    // An id of 0 only empties the fields; taking the selection light away is the work of
    // ClearTarget.
    if (mid == 0)
        return;
    if (!SelectionScene())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (InCurrentScene(mid))
        CameraSystem::Get()->SetSelectionLight(mid);
}

void UISelection::ClearTarget()
{
    m_target = 0;
    m_autoSelected = false;
    CameraSystem::Get()->ClearSelectionLight();
}

void UISelection::Reset()
{
    ClearTarget();
    m_timeSelected = -1.0f;
    m_recentTargets.clear();
    // UpdateAutoTarget reads -1 here as no kill waiting for a follow-up.
    m_timeTargetKilled = -1.0f;
    m_timeLastAutoCheck = -1.0f;
    m_timeManualSelect = -1.0f;
    m_shownRelation = 0;
    m_recentHits.clear();
}

// --- Which objects qualify ---------------------------------------------------------

bool UISelection::IsTargetable(Mobile* viewer, Mobile* candidate, bool skipCurrent, bool excludeRecent,
                               bool hostileOnly, float range) const
{
    // skipCurrent and excludeRecent serve searches, which must find something new; the check of
    // the present target passes false for both. A range of -1 means no limit.
    if (!viewer || !candidate)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    Scene* scene = SelectionScene();
    if (!scene || candidate == viewer || !candidate->CanBeSelected())
        return false;
    // What the radar does not show is a target only in the line of fire.
    if (!candidate->ShowsOnRadar() && DetectSystem::Get()->TestLineOfFireFrom(viewer, candidate) != 1)
        return false;
    if (skipCurrent && candidate->GetMID() == m_target)
        return false;
    if (candidate->IsDestroyed() || candidate->IsDeleteQueued() || IsDying(candidate))
        return false;
    // In a stellar scene a search for enemies considers only ships, space turrets and devices.
    if (scene->IsStellar() && hostileOnly && !candidate->IsMobileType(MobileType_Ship) &&
        !candidate->IsMobileType(MobileType_SpaceTurret) && !candidate->IsMobileType(MobileType_Device))
        return false;
    const float d2 = viewer->GetPosition().squaredDistance(candidate->GetPosition());
    // The test for -1 is needed because its square is 1, which would reject nearly everything.
    if (range != -1.0f && d2 > range * range)
        return false;
    // While a fleet attacks here, far pirates are not worth the player's eye.
    if (candidate->GetFaction() == kFactionPirate && d2 > kFarLimit * kFarLimit &&
        FleetSystem::Get()->IsFleetAttackInCurrentScene())
        return false;
    if (candidate->IsMobileType(MobileType_SpaceTurret) && d2 > kFarLimit * kFarLimit)
        return false;
    Ogre::Entity* entity = candidate->GetEntity();
    // An undrawn object is refused on a landscape. In a station it passes only when it is the one
    // marked on the radar, and in other scenes it can still be a target.
    if (entity && !entity->isVisible())
    {
        if (scene->IsLandscape())
            return false;
        if (scene->IsStation() && candidate->GetMID() != UISystem::Get()->GetScreen<UIRadar>()->GetMarkedMobile())
            return false;
    }
    if (hostileOnly && !IsHostile(viewer, candidate))
        return false;
    if (excludeRecent && m_recentTargets.count(candidate->GetMID()))
        return false;
    return true;
}

// The lower score wins, and a tie keeps the earlier best. Distance from the viewer and from the
// screen's centre are each divided by the larger of the pair, which makes them comparable.
// Distances 100 and 400 with offsets 0.2 and 0.1 give 0.25 + 1 = 1.25 against 1 + 0.5 = 1.5, so
// the first wins.
bool UISelection::IsBetterCandidate(const Candidate& candidate, const Candidate& best)
{
    float rc = std::hypot(candidate.x - 0.5f, candidate.y - 0.5f);
    float rb = std::hypot(best.x - 0.5f, best.y - 0.5f);
    const float rMax = std::max(rc, rb);
    // Both may lie exactly at the centre; dividing would then be by zero.
    if (rMax > 0.0f)
    {
        rc /= rMax;
        rb /= rMax;
    }
    float dc = candidate.distance, db = best.distance;
    const float dMax = std::max(dc, db);
    if (dMax > 0.0f)
    {
        dc /= dMax;
        db /= dMax;
    }
    const auto score = [](const Mobile* mobile, float d, float r) {
        // An asteroid scores 1.8 to 2.8 however near it is, so it seldom beats other kinds, whose
        // score is at most 2, or 2.5 for a space turret.
        if (mobile->IsMobileType(MobileType_Asteroid))
            return 1.0f + r + 0.8f;
        return d + r + (mobile->IsMobileType(MobileType_SpaceTurret) ? 0.5f : 0.0f);
    };
    return score(candidate.mobile, dc, rc) < score(best.mobile, db, rb);
}

Mobile* UISelection::FindTarget(Mobile* viewer, bool onScreenOnly, bool hostileOnly, float range)
{
    Scene* scene = SelectionScene();
    if (!viewer || !scene)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    // What the player looks straight at wins; the ray passes his own shapes.
    Ogre::Vector3 point;
    Mobile* looked = nullptr;
    const bool hit = hud::CastCameraRay(viewer, kLookRayLength, kLookRayGroups, point, looked);
    // The looked-at object still has to pass the filter, and as recent targets are excluded,
    // repeated presses move on from it to the search below.
    if (hit && looked && IsTargetable(viewer, looked, true, true, hostileOnly, range))
        return looked;

    const bool personViewer = viewer->IsMobileType(MobileType_Person);
    const float radarRange = personViewer ? UISystem::Get()->GetScreen<UIRadar>()->GetRange() : 0.0f;
    Candidate best, nearest;
    for (const auto& entry : scene->GetMobiles())
    {
        Mobile* candidate = entry.second;
        float limit = range;
        // On foot the radar range caps the search, doubled for large objects. With a range of 200
        // and a radar range of 80, people are found up to 80 and buildings up to 160. An unlimited
        // search stays unlimited.
        if (personViewer && range != -1.0f)
        {
            const bool big = candidate->IsMobileType(MobileType_Turret) ||
                             candidate->IsMobileType(MobileType_Building) || candidate->IsMobileType(MobileType_Ship);
            limit = std::min(range, big ? 2.0f * radarRange : radarRange);
        }
        if (!IsTargetable(viewer, candidate, true, true, hostileOnly, limit))
            continue;
        const float d2 = viewer->GetPosition().squaredDistance(candidate->GetPosition());
        // IsTargetable accepts such a distant ship, so one that is already the target is kept; it
        // is just not found by a search.
        if (candidate->IsMobileType(MobileType_Ship) && !candidate->AsShip()->IsStation() && d2 > kFarLimit * kFarLimit)
            continue;
        Bounds bounds;
        // The bounds are filled in only when both tests succeed, so they may be read only on the
        // on-screen branch.
        const bool onScreen = IsInFrontOfCamera(candidate) && ProjectTargetBounds(candidate, true, bounds);
        if (onScreen)
        {
            const Candidate c{candidate, std::sqrt(d2), bounds.x, bounds.y};
            if (!best.mobile || IsBetterCandidate(c, best))
                best = c;
        }
        else if (!onScreenOnly && (!nearest.mobile || std::sqrt(d2) < nearest.distance))
            nearest = Candidate{candidate, std::sqrt(d2), 0.0f, 0.0f};
    }
    if (onScreenOnly || !nearest.mobile)
        return best.mobile;
    if (!best.mobile)
        return nearest.mobile;
    // An off-screen object wins only when it is more than ten times nearer: at 50 it beats an
    // on-screen one at 600, but not one at 400.
    return nearest.distance < 0.1f * best.distance ? nearest.mobile : best.mobile;
}

// --- Picking -------------------------------------------------------------------

MID UISelection::Select(bool manual, bool onScreenOnly, bool hostileOnly, float range, bool autoSelected)
{
    Scene* scene = SelectionScene();
    if (!scene)
        return 0;
    // A current scene still loading, or no longer active, has nothing to pick.
    if (!scene->GetSceneManager() || !scene->GetPhysicsScene() || !scene->IsActive())
    {
        GAME_ASSERT_FAIL();
        return 0;
    }
    // The search starts from the object under the player's control, not from the one being
    // watched.
    Mobile* viewer = UniverseSystem::Get()->GetMobile(InputSystem::Get()->GetControlledMID());
    if (!viewer)
        return 0;
    if (ShowTargetLocked())
        return 0;
    // Each quick press leaves out what the earlier ones found and so walks on. After a pause
    // longer than kCycleSeconds the walk begins again with the best candidate.
    if (RealNow() - kCycleSeconds > m_timeSelected)
        m_recentTargets.clear();
    // A pick by the player forgets the earlier hits and starts the guard time, so that
    // SelectMostHitTarget does not take the choice away at once.
    if (manual)
    {
        m_recentHits.clear();
        m_timeManualSelect = GameTime();
    }
    if (Mobile* found = FindTarget(viewer, onScreenOnly, hostileOnly, range))
    {
        SetTarget(found->GetMID(), autoSelected);
        PlaySelectionSound(UISound_Select);
        m_timeSelected = RealNow();
        m_recentTargets.insert(found->GetMID());
    }
    else
    {
        ClearTarget();
        PlaySelectionSound(UISound_Cancel);
        SetTargetText("", 0, false);
        // The walk has run out of candidates. Forgetting the visited ones lets the next press
        // start over.
        m_recentTargets.clear();
    }
    // Any finished search, successful or not, cancels a pick still waiting after a kill.
    m_timeTargetKilled = -1.0f;
    return m_target;
}

MID UISelection::SelectBestTarget()
{
    // Takes anything selectable on the screen, hostile or not, at any distance.
    return Select(true, true, false, -1.0f, false);
}

MID UISelection::SelectNextTarget(bool cycle)
{
    Scene* scene = SelectionScene();
    // With cycle true this is the automatic follow-up after a kill: it is limited in range in a
    // stellar scene and marked as an automatic pick. With false it counts as the player's own
    // choice. Both look for enemies only and accept objects off the screen.
    const float range = cycle && scene && scene->IsStellar() ? 100000.0f : -1.0f;
    return Select(!cycle, false, true, range, cycle);
}

void UISelection::OnTargetKilled(Mobile* victim)
{
    if (!victim)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Mobile* controlled = UniverseSystem::Get()->GetMobile(InputSystem::Get()->GetControlledMID());
    // Only the time is noted here. UpdateAutoTarget makes the next pick once kNextEnemyDelay has
    // passed.
    if (victim->GetMID() == m_target && controlled && IsHostile(controlled, victim))
        m_timeTargetKilled = RealNow();
}

void UISelection::RecordHit(MID victim)
{
    const float now = RealNow();
    // Old hits are cleared out when a new one arrives, which keeps the list short.
    // SelectMostHitTarget checks their age again, as no new hit may have come since.
    m_recentHits.erase(std::remove_if(m_recentHits.begin(), m_recentHits.end(),
                                      [now](const Hit& hit) { return now > hit.time + kHitMemory; }),
                       m_recentHits.end());
    m_recentHits.push_back({victim, now});
}

bool UISelection::FollowWatchedTarget(Mobile* viewer)
{
    if (!viewer)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // False tells Update that the player controls the viewer, and that automatic targeting may
    // run.
    if (InputSystem::Get()->IsControlledMID(viewer->GetMID()))
        return false;
    // Watching someone else shows what that one aims at.
    MID target = 0;
    if (viewer->IsMobileType(MobileType_Person))
    {
        if (const CombatData* combat = viewer->AsPerson()->GetCombatData())
            target = combat->GetTargetMID();
    }
    else if (viewer->IsMobileType(MobileType_Ship))
    {
        const Person* pilot = FlightSystem::Get()->GetPilotOfShip(viewer->AsShip(), true);
        if (pilot && pilot->GetPilotData())
            target = pilot->GetPilotData()->GetTargetQuery().GetTargetMID();
    }
    else
        GAME_ASSERT_FAIL();
    // The watched one may aim at nothing; the 0 then empties the target.
    SetTarget(target, false);
    return true;
}

bool UISelection::ShowTargetLocked()
{
    TutorialSystem* tutorial = TutorialSystem::Get();
    const MID locked = tutorial->GetTargetLockMID();
    if (locked == 0)
        return false;
    Mobile* mobile = InCurrentScene(locked);
    // The locked object is not in the current scene. The lock is released, because otherwise it
    // would block each further pick.
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        tutorial->SetTargetLockMID(0);
        return false;
    }
    std::string text = TextDirectory::Get()->LookupText("TARGET_LOCKED");
    TextDirectory::InsertVar(text, "$TARGET$", GetMobileName(mobile));
    UISystem::Get()->ShowNotice(text, 3.0f);
    PlaySelectionSound(UISound_Error);
    return true;
}

bool UISelection::IsDying(const Mobile* mobile)
{
    return mobile->IsMobileType(MobileType_Person) && mobile->AsPerson()->IsDying();
}

bool UISelection::IsAutoTargetSuppressed() const
{
    // A selected row in the scanner is the HUD target, so an automatic pick would work against the
    // open list.
    if (UISystem::Get()->IsScreenActive(UIScreen_Scanner))
        return true;
    // Only a target chosen by the player is worth keeping from here on; none, or an automatic one,
    // may be replaced.
    if (m_target == 0 || m_autoSelected)
        return false;
    const Mobile* target = InCurrentScene(m_target);
    if (!target)
        return false;
    // A wormhole or planet that the player picked is kept at any distance.
    if (target->IsMobileType(MobileType_Wormhole) || target->IsMobileType(MobileType_Planet))
        return true;
    // A station or battleship the player picked beyond a jump from his ship
    // is where he is heading: kept.
    if (!target->IsMobileType(MobileType_Ship) || target->AsShip()->IsFleetShip())
        return false;
    Mobile* playerShip = UniverseSystem::Get()->GetMobile(IntroSystem::Get()->GetPlayerShipMID());
    return playerShip && playerShip->IsMobileType(MobileType_Ship) &&
           JumpSystem::Get()->IsBeyondJumpThreshold(playerShip, const_cast<Mobile*>(target));
}

bool UISelection::IsSurveyTarget(MID mid) const
{
    const Mission* survey = MissionSystem::Get()->FindPlayerMissionOfType(MissionType_SurveyPlanet);
    if (!survey || mid == 0)
        return false;
    const SurveyPlanetProgress* progress = survey->GetSurveyPlanetProgress();
    if (!progress)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const std::vector<MID>& targets = progress->GetRevealTargets();
    return std::find(targets.begin(), targets.end(), mid) != targets.end();
}

void UISelection::UpdateAutoTarget()
{
    // Nothing is picked for the player over a survey target or while the
    // flight instructor teaches.
    if (IsAutoTargetSuppressed() || IsSurveyTarget(m_target) || TutorialSystem::Get()->GetFlightInstructorMID() != 0)
        return;
    const float now = RealNow();
    // While a follow-up to a kill is waiting, the regular checks below are held back.
    if (m_timeTargetKilled != -1.0f)
    {
        if (now > m_timeTargetKilled + kNextEnemyDelay)
        {
            SelectNextTarget(true);
            // Select returns early in some cases, for instance without a controlled object, and
            // then leaves the time set. Clearing it here prevents a new attempt in each frame.
            m_timeTargetKilled = -1.0f;
        }
        return;
    }
    if (m_timeLastAutoCheck + kAutoCheckInterval > now)
        return;
    m_timeLastAutoCheck = now;
    // The nearby search acts only without a target. The hit count comes second and may replace
    // what was just picked.
    SelectNearbyTarget();
    SelectMostHitTarget();
}

bool UISelection::ViewerMayAutoTarget(Mobile* viewer) const
{
    if (!viewer || !viewer->GetScene())
        return false;
    if (!viewer->IsMobileType(MobileType_Ship))
        return true;
    Scene* scene = viewer->GetScene();
    const Ship* ship = viewer->AsShip();
    // A ship qualifies only in a stellar scene without stable points and with no jump engaged or
    // pending. The test for a stellar scene has to stay first, as the cast at the end relies on
    // it.
    return scene->IsStellar() && !ship->IsJumpEngaged() && !ship->IsJumpPending() &&
           !static_cast<Stellar*>(scene)->HasStablePoints();
}

bool UISelection::SelectNearbyTarget()
{
    Mobile* viewer = Viewer();
    if (m_target != 0 || !ViewerMayAutoTarget(viewer))
        return false;
    float range = 0.0f;
    if (viewer->IsMobileType(MobileType_Person))
        range = 200.0f;
    else if (viewer->IsMobileType(MobileType_Ship))
        range = 4000.0f;
    else
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // Only enemies on the screen are picked this way, so the target does not jump to something the
    // player cannot see.
    Mobile* found = FindTarget(viewer, true, true, range);
    // On a landscape a find of kFactionWild is not selected automatically; the player can still
    // pick one himself.
    if (!found || (viewer->GetScene()->IsLandscape() && found->GetFaction() == kFactionWild))
        return false;
    SetTarget(found->GetMID(), true);
    PlaySelectionSound(UISound_Select);
    return true;
}

bool UISelection::SelectMostHitTarget()
{
    // Hits made during the guard time are thrown away, so they do not pile up and switch the
    // target the moment it ends.
    if (m_target != 0 && !m_autoSelected && GameTime() - m_timeManualSelect < kManualGuard)
    {
        m_recentHits.clear();
        return false;
    }
    Mobile* viewer = Viewer();
    if (!ViewerMayAutoTarget(viewer) || m_recentHits.empty())
        return false;
    // On foot only victims within half the radar range count; for other viewers there is no limit.
    const float range =
        viewer->IsMobileType(MobileType_Person) ? 0.5f * UISystem::Get()->GetScreen<UIRadar>()->GetRange() : -1.0f;
    const float now = RealNow();
    // Counts in the order each object first reached its count.
    std::vector<std::pair<MID, int>> counts;
    MID winner = 0;
    int most = 0;
    for (const Hit& hit : m_recentHits)
    {
        if (now > hit.time + kHitMemory)
            continue;
        Mobile* victim = InCurrentScene(hit.mid);
        if (!victim || !IsTargetable(viewer, victim, false, false, true, range))
            continue;
        auto found = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == hit.mid; });
        if (found == counts.end())
            found = counts.insert(counts.end(), {hit.mid, 0});
        // The strict comparison lets the first object to reach the highest count win. For the hits
        // A, B, B, A the counts end at 2 each, and B is chosen because it got there first.
        if (++found->second > most)
        {
            most = found->second;
            winner = hit.mid;
        }
    }
    // The present target is kept if it was hit at all, even when another has more hits. A switch
    // also takes at least two hits on the same object, so one stray shot changes nothing.
    const bool targetCounted =
        std::any_of(counts.begin(), counts.end(), [&](const auto& c) { return c.first == m_target; });
    if (counts.empty() || targetCounted || most < 2)
        return false;
    SetTarget(winner, true);
    PlaySelectionSound(UISound_Select);
    return true;
}

// --- Display -------------------------------------------------------------------

void UISelection::Update(float dt)
{
    Scene* scene = SelectionScene();
    if (!m_active || !scene)
        return;
    Mobile* viewer = Viewer();
    Ship* viewerShip = viewer && viewer->IsMobileType(MobileType_Ship) ? viewer->AsShip() : nullptr;
    // The target id is left alone here, so the same target can show again after the jump if it
    // still qualifies.
    if (!viewer || (viewerShip && viewerShip->IsJumpEngaged()))
    {
        FadeTargetText(dt);
        HideMarkers();
        return;
    }
    // The tutorial's lock holds the target, without the selection light.
    if (const MID locked = TutorialSystem::Get()->GetTargetLockMID(); locked != 0)
        m_target = locked;
    else if (!FollowWatchedTarget(viewer))
        UpdateAutoTarget();
    Mobile* target = InCurrentScene(m_target);
    const bool story = target && MissionSystem::Get()->IsStoryTarget(target);
    // The check runs in each frame, because an object may leave, be destroyed or go out of sight
    // after it was picked. Neither hostility nor range matters for keeping it.
    if (m_target != 0 && (!target || !IsTargetable(viewer, target, false, false, false, -1.0f)))
    {
        m_target = 0;
        // The dying person's last state stays readable while it fades.
        if (target && IsDying(target))
            SetTargetText(BuildTargetText(target, viewer), RelationTo(viewer, target), story);
    }
    if (m_target == 0 || !target)
    {
        // The text fades out over several frames, while the bracket and pointer vanish at once.
        FadeTargetText(dt);
        HideMarkers();
        return;
    }
    // This has to come before PlaceTargetText, which blanks the text for a target off the screen.
    // In the other order the text would come back.
    SetTargetText(BuildTargetText(target, viewer), RelationTo(viewer, target), story);
    PlaceTargetText(viewer, target);
    PlaceBracket(viewer, target);
}

std::string UISelection::BuildTargetText(Mobile* target, Mobile* viewer) const
{
    Scene* scene = SelectionScene();
    if (!target || !viewer)
    {
        GAME_ASSERT_FAIL();
        return "";
    }
    // A script's own text is the whole text.
    if (CustomScript* script = target->GetCustomScript(); script && script->HasSelectionText())
        return script->GetSelectionText();
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return "";
    }
    TextDirectory* texts = TextDirectory::Get();
    std::string text = GetMobileName(target);
    // A station's crew say what they do there; pirates keep it to
    // themselves.
    if (scene->IsStation() && target->IsMobileType(MobileType_Person) && target->GetFaction() != Faction_Pirate)
    {
        const std::string occupation = hud::PersonOccupationText(target);
        if (!occupation.empty())
            text += "\n" + occupation;
    }
    // The distance to a ship counts from its shield's bubble.
    float d = target->GetPosition().distance(viewer->GetPosition());
    // Without a shield, 0.7 of the bounding radius comes off instead: at a distance of 100 and a
    // radius of 20, 86 is left. Inside that radius the result is negative, so it is raised to 0
    // below.
    const Ship* ship = target->IsMobileType(MobileType_Ship) ? target->AsShip() : nullptr;
    if (ship && ship->HasComponent(ShipComponent_Shield) && ship->GetShield())
        d -= ship->GetShield()->GetRadius();
    else
        d -= 0.7f * target->GetBoundingRadius();
    text += "\n" + std::string(UISystem::FormatDistance(std::max(d, 0.0f), scene->IsStellar()).c_str());
    const HealthData* health = target->GetHealthData();
    // In a station, people of the viewer's own faction are shown without a health line.
    const bool ownCrew =
        scene->IsStation() && target->IsMobileType(MobileType_Person) && target->GetFaction() == viewer->GetFaction();
    // Only kinds that carry health show it (not a wormhole or a planet).
    if (target->CanTakeDamage() && health && health->m_canBeDamaged && !ownCrew && health->m_maxHealth > 0.0f)
    {
        std::string line = texts->LookupText("SELECTION_HEALTH");
        // The percentage is cut, not rounded: 50 of 120 shows 41. The test above for a maximum
        // over 0 protects the division.
        TextDirectory::InsertVar(line, "$PERCENT$", static_cast<int>(health->m_health * 100.0f / health->m_maxHealth));
        text += "\n" + line;
    }
    if (target->IsMobileType(MobileType_Wormhole))
    {
        const auto* wormhole = static_cast<const Wormhole*>(target);
        std::string line = texts->LookupText("SELECTION_STABILITY");
        TextDirectory::InsertVar(
            line, "$STABILITY$",
            texts->LookupText(EnumMap::GetEnumName(EnumMap::WormholeStability, wormhole->GetStability())));
        // The destination line is either empty or begins with its own line break, so none is added
        // in front of it.
        text += GetWormholeDestinationLine(wormhole) + "\n" + line;
    }
    return text;
}

std::string UISelection::GetWormholeDestinationLine(const Wormhole* wormhole)
{
    Mobile* linked = UniverseSystem::Get()->GetMobile(wormhole->GetLinkedWormholeMID());
    if (!linked || !linked->IsMobileType(MobileType_Wormhole))
    {
        GAME_ASSERT_FAIL();
        return "";
    }
    // Where it leads shows once that star system has been seen.
    Scene* scene = linked->GetScene();
    if (!scene || !scene->IsStellar() || !scene->AsStellar()->IsRevealed())
        return "";
    return "\n" + GetSceneName(scene);
}

void UISelection::SetTargetText(const std::string& text, int relation, bool story)
{
    if (!m_text)
        return;
    m_text->setVisible(true);
    // The cast makes CEGUI decode the bytes as UTF-8; as plain characters, accented letters would
    // come out wrong.
    const CEGUI::String shown(reinterpret_cast<const CEGUI::utf8*>(text.c_str()));
    // The text is set only when it differs, which spares CEGUI a redraw in frames without a
    // change.
    if (m_text->getText() != shown)
    {
        m_text->setText(shown);
        const std::string colours = story ? kStoryColours : UISystem::GetRelationColours(relation);
        if (m_text->getProperty("TextColours") != colours)
        {
            m_text->setProperty("TextColours", colours);
            if (m_pointer)
                m_pointer->setProperty("ImageColours", colours);
            if (m_bracket)
            {
                m_bracket->setProperty("FrameColours", colours);
                m_bracket->setAlpha(0.5f);
            }
        }
    }
    // PlaceTargetText passes this back in when it blanks the text, so the off-screen pointer keeps
    // the relation's colour.
    m_shownRelation = relation;
    // Undoes whatever FadeTargetText has taken away since the last target.
    m_text->setAlpha(1.0f);
}

void UISelection::FadeTargetText(float dt)
{
    if (m_text && m_text->isVisible() && m_text->getAlpha() != 0.0f)
        m_text->setAlpha(std::max(0.0f, m_text->getAlpha() - 0.5f * dt));
}

bool UISelection::IsInFrontOfCamera(const Mobile* mobile) const
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return ToCameraSpace(mobile->GetPosition()).z < 0.0f;
}

// Gives the target's place on the screen from 0 to 1, with y growing down. When it answers false,
// bounds is left as it was.
bool UISelection::ProjectTargetBounds(Mobile* mobile, bool capByDistance, Bounds& bounds) const
{
    Ogre::Entity* entity = mobile ? mobile->GetEntity() : nullptr;
    Ogre::Camera* camera = CameraSystem::Get()->GetCamera();
    if (!entity)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    if (!camera)
        return false;
    // The offset is given in the object's own frame, so turning it by the orientation keeps the
    // bracket on the same part of the body.
    const Ogre::Vector3 centre =
        mobile->GetPosition() + mobile->GetOrientation() * mobile->Look().GetSelectionBracketOffset();
    float radius = entity->getBoundingRadius() * mobile->Look().GetSelectionBracketSizeMultiplier();
    // The cap keeps a huge or near object from filling the screen: a radius of 200 seen from 500
    // away counts as 50.
    if (capByDistance)
        radius = std::min(radius, camera->getDerivedPosition().distance(centre) / 10.0f);
    const Ogre::Sphere sphere(centre, radius);
    if (!camera->isVisible(sphere))
        return false;
    Ogre::Real left = 0, top = 0, right = 0, bottom = 0;
    camera->projectSphere(sphere, &left, &top, &right, &bottom);
    // projectSphere answers from -1 to 1 with y growing up. A left of -0.5 becomes 0.25, and a top
    // of 0.5 also becomes 0.25, measured from the upper edge.
    const float l = (left + 1.0f) / 2.0f, r = (right + 1.0f) / 2.0f;
    const float t = 1.0f - (top + 1.0f) / 2.0f, b = 1.0f - (bottom + 1.0f) / 2.0f;
    // Only the centre is held within the screen; width and height may reach beyond it.
    bounds.x = Clamp01((l + r) / 2.0f);
    bounds.y = Clamp01((t + b) / 2.0f);
    bounds.width = r - l;
    bounds.height = b - t;
    return true;
}

void UISelection::PlaceTargetText(Mobile* viewer, Mobile* target)
{
    if (!viewer || !target)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Bounds bounds;
    if (IsInFrontOfCamera(target) && ProjectTargetBounds(target, true, bounds))
    {
        // An undrawn target gets a small fixed width, so the text sits close to its position.
        const float w = target->GetEntity()->isVisible() ? bounds.width : 0.01f;
        float x = bounds.x + 0.75f * w;
        if (m_text)
        {
            const float tw = m_text->getWidth().d_scale + m_text->getWidth().d_offset;
            // At least a fifth of the text's width stays on the screen at either side. A width of
            // 0.2 allows x from -0.16 to 0.96.
            x = std::min(std::max(x, -0.8f * tw), 1.0f - 0.2f * tw);
            // y counts from the middle of the screen, so a target at half height gives 0.
            const float y = std::min(std::max(bounds.y - 0.5f, -0.5f), 0.5f);
            m_text->setPosition(CEGUI::UVector2(CEGUI::UDim(x, 0.0f), CEGUI::UDim(y, 0.0f)));
        }
        if (m_pointer)
            m_pointer->setVisible(false);
        return;
    }
    // The text is blanked but still goes through SetTargetText, which also colours the pointer.
    SetTargetText("", m_shownRelation, MissionSystem::Get()->IsStoryTarget(target));
    if (target->IsDeleteQueued())
        ClearTarget();
    else
        PlaceOffscreenPointer(target);
}

// The angle runs clockwise from up, which is why x comes first in atan2. A target to the right (1,
// 0) gives 90; one to the left gives -90, which becomes 270.
float UISelection::PointerAngle(float x, float y)
{
    // atan2 also answers for a point on the camera's axis (x and y 0), where
    // x / y has no value: the pointer then points up.
    float angle = std::atan2(x, y) * 180.0f / static_cast<float>(M_PI);
    if (angle < 0.0f)
        angle += 360.0f;
    return angle;
}

// Walks clockwise around the screen's border from the middle of the top edge, with p as the length
// covered. At 1600 by 900 the border is 5000 long, so an angle of 90 gives p = 1250. That lies
// between 800 and 1700, on the right edge, and y is 450 / (900 + ph), about half way down.
void UISelection::PointerPosition(float angle, float W, float H, float pw, float ph, float ws, float hs, float& x,
                                  float& y)
{
    const float p = (2.0f * W + 2.0f * H) * angle / 360.0f;
    if (p < W / 2.0f)
    {
        // Dividing by W + pw leaves room for the pointer's own width. At W = 1600 and pw = 100 the
        // edge ends at 0.941, close to the 0.9375 at which the right edge continues.
        x = (p + W / 2.0f) / (W + pw);
        y = 0.0f;
    }
    else if (p < W / 2.0f + H)
    {
        x = 1.0f - ws;
        y = (p - W / 2.0f) / (H + ph);
    }
    else if (p < 3.0f * W / 2.0f + H)
    {
        x = (1.0f - ws) - (p - W / 2.0f - H) / (W + pw);
        y = 1.0f - hs;
    }
    else if (p < 3.0f * W / 2.0f + 2.0f * H)
    {
        x = 0.0f;
        y = (1.0f - hs) - (p - 3.0f * W / 2.0f - H) / (H + ph);
    }
    else
    {
        // The left half of the top edge ends where the first branch begins, so the pointer does
        // not jump as the angle passes from 360 to 0.
        x = (p - 3.0f * W / 2.0f - 2.0f * H) / (W + pw);
        y = 0.0f;
    }
}

void UISelection::PlaceOffscreenPointer(Mobile* target)
{
    if (!target)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Ogre::Viewport* viewport = CameraSystem::Get()->GetViewport();
    if (!viewport || !m_pointer)
        return;
    m_pointer->setVisible(true);
    const float W = static_cast<float>(viewport->getActualWidth());
    const float H = static_cast<float>(viewport->getActualHeight());
    // Only x and y are used, so a target behind the camera still gets a direction to turn towards.
    const Ogre::Vector3 v = ToCameraSpace(target->GetPosition());
    const float angle = PointerAngle(v.x, v.y);
    m_pointer->setRotation(CEGUI::Quaternion::eulerAnglesDegrees(0.0f, 0.0f, angle));
    // The size is needed in pixels for the walk along the border, and relative to the screen for
    // the positions at the right and lower edges.
    const float pw = CEGUI::CoordConverter::asAbsolute(m_pointer->getWidth(), W);
    const float ph = CEGUI::CoordConverter::asAbsolute(m_pointer->getHeight(), H);
    const float ws = m_pointer->getWidth().d_scale + m_pointer->getWidth().d_offset;
    const float hs = m_pointer->getHeight().d_scale + m_pointer->getHeight().d_offset;
    float x = 0.0f, y = 0.0f;
    PointerPosition(angle, W, H, pw, ph, ws, hs, x, y);
    m_pointer->setPosition(CEGUI::UVector2(CEGUI::UDim(x, 0.0f), CEGUI::UDim(y, 0.0f)));
}

void UISelection::PlaceBracket(Mobile* viewer, Mobile* target)
{
    if (!viewer || !target)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Bounds bounds;
    if (!m_bracket)
        return;
    if (!IsInFrontOfCamera(target) || !ProjectTargetBounds(target, true, bounds))
    {
        m_bracket->setVisible(false);
        return;
    }
    const float w = target->GetEntity()->isVisible() ? bounds.width : 0.01f;
    m_bracket->setVisible(true);
    // As with the text's height, positions count from the middle of the screen, hence the 0.5
    // taken off.
    m_bracket->setPosition(CEGUI::UVector2(CEGUI::UDim(bounds.x - 0.5f, 0.0f), CEGUI::UDim(bounds.y - 0.5f, 0.0f)));
    // A new selection starts with a wide bracket that closes in on the target. For a width of 0.1
    // it shrinks from 0.225 to 0.15 within kBracketShrink seconds, passing 0.1875 half way. The
    // limits keep it visible on tiny targets and at most half the screen wide.
    const float start = std::min(std::max(2.25f * w, 0.05f), 0.5f);
    const float end = std::min(std::max(1.5f * w, 0.02f), 0.5f);
    const float t = RealNow() - m_timeSelected;
    float s = end;
    if (t < kBracketShrink)
    {
        const float f = t / kBracketShrink;
        s = (1.0f - f) * start + f * end;
    }
    // The height is scaled by the aspect ratio to keep the bracket square in pixels: at 1600 by
    // 1200, 0.15 wide and 0.2 high are both 240.
    m_bracket->setSize(CEGUI::USize(CEGUI::UDim(s, 0.0f), CEGUI::UDim(s * UISystem::Get()->GetAspectRatio(), 0.0f)));
}
