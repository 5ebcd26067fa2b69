/*
 * Draws the objects around the watched person as blips on a disc and decides when that disc is on
 * screen. Update drives it: while hidden the radar waits for MayShow; while shown it tests
 * IsCovered, then renews the mark, pulses the ping, redraws the blips and recounts the troops.
 * Blip windows are pooled by relation and size: HideAllBlips rewinds the pools, and AddBlip takes
 * windows from them again through GetBlipWindow. A mark is only a stored MID, and its ping appears
 * when AddBlip meets that object.
 */
#include "ui/UIRadar.h"

#include <CEGUI/CEGUI.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <set>

#include "combat/CombatData.h"
#include "combat/CombatSystem.h"
#include "combat/DetectSystem.h"
#include "combat/HealthData.h"
#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "objects/Mobile.h"
#include "core/TimeSystem.h"
#include "world/UniverseSystem.h"
#include "items/PossessionData.h"
#include "missions/Mission.h"
#include "missions/MissionData.h"
#include "missions/MissionSystem.h"
#include "objects/Action.h"
#include "objects/ActionData.h"
#include "objects/Person.h"
#include "objects/Ship.h"
#include "physics/PhysicsSystem.h"
#include "render/CameraSystem.h"
#include "sound/SoundSystem.h"
#include "story/HoloChallengeRace.h"
#include "story/IntroSystem.h"
#include "story/StoryCamSystem.h"
#include "story/StorySystem.h"
#include "story/TutorialSystem.h"
#include "strategy/FactionSystem.h"
#include "ui/UIMessage.h"
#include "ui/UISelection.h"
#include "ui/UISystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "ui/HudViewer.h"

namespace
{
constexpr float kRadarSlideTime = 0.3f;
// These intervals are compared with RealNow, so blips are rebuilt far more often than troops are
// counted or a mark is looked for.
constexpr float kBlipInterval = 0.1f;
constexpr float kTroopInterval = 0.5f;
constexpr float kMarkInterval = 2.81f;
// Blips reach a little short of the disc's rim.
constexpr float kDiscReach = 0.5f * 0.96f;

// Indexed by RelationClass, so the order has to stay enemy, neutral, friendly as in that enum.
const char* const kBlipImages[3] = {"TaharezLook/EnemyBlip", "TaharezLook/NeutralBlip", "TaharezLook/FriendlyBlip"};
// Indexed by the result of SizeClass, in parts of the parent window's size: a large object's blip
// takes a tenth of it.
const float kBlipSizes[3] = {0.045f, 0.07f, 0.1f};

// Screens that cover the radar: it slides away while one is open.
const int kRadarCoveringScreens[] = {UIScreen_BountyList, UIScreen_Communicate, UIScreen_Message,  UIScreen_Mission,
                                     UIScreen_Bio,        UIScreen_ScanDetails, UIScreen_SlideShow};
// Screens that keep the radar from coming back.
const int kBlockingScreens[] = {UIScreen_GalaxyView, UIScreen_MainMenu,    UIScreen_SlideShow,
                                UIScreen_BountyList, UIScreen_Communicate, UIScreen_Message,
                                UIScreen_Mission,    UIScreen_Bio,         UIScreen_ScanDetails};

// MID 0 stands for no object and gives null without a lookup, so callers need just one null check.
Mobile* FindMobile(MID mid)
{
    return mid != 0 ? UniverseSystem::Get()->GetMobile(mid) : nullptr;
}

Mobile* Watched()
{
    return hud::WatchedMobile();
}

bool AnyActive(const int* types, size_t count)
{
    UISystem* ui = UISystem::Get();
    return std::any_of(types, types + count, [ui](int type) { return ui->IsScreenActive(type); });
}

// Moves only the top edge: the bottom edge stays, so a bar gets shorter from above. An unchanged
// value returns early and spares the window a new layout.
void SetAreaTopScale(CEGUI::Window* window, float top)
{
    CEGUI::URect area = window->getArea();
    if (area.d_min.d_y.d_scale == top)
        return;
    area.d_min.d_y.d_scale = top;
    window->setArea(area);
}
}

UIRadar::UIRadar() : UIScreen(ScreenAlign_KeepRight, kType, "Radar", false, false)
{
    m_screen = LayoutWindow("Radar/Screen");
    m_units = LayoutWindow("Radar/Units");
    m_troopIcon = LayoutWindow("Radar/Units/Display/TroopIcon");
    m_troopNum = LayoutWindow("Radar/Units/Display/TroopNum");
    // The layout counts its bars from 1: index 0 is Health1 and index 19 is Health20.
    for (int i = 0; i < kTroopBars; ++i)
        m_troopBars[i] = LayoutWindow("Radar/Units/Display/Health" + std::to_string(i + 1));
}

void UIRadar::Init()
{
    // Starts at 0.045 * 1.5 = 0.0675, to fit a small blip; AddBlip resizes it to whichever blip
    // the target has.
    m_glow = CreateBlipWindow("TaharezLook/GlowBlip", kBlipSizes[0] * 1.5f);
    // Blip windows are created later under the same parent, and always-on-top keeps the glow above
    // them.
    if (m_glow)
        m_glow->setAlwaysOnTop(true);
    m_ping = LayoutWindow("Radar/Ping");
    // The layout's width is the ping's size at scale 1. It is read here, before AnimatePing starts
    // to overwrite it.
    if (m_ping)
        m_pingBaseSize = m_ping->getWidth().d_scale;
    HideAllBlips();
}

// Builds a hidden child of the radar's screen window, or gives null if the layout has no such
// window.
CEGUI::Window* UIRadar::CreateBlipWindow(const char* image, float size)
{
    if (!m_screen)
        return nullptr;
    // The counter makes each name new, since CEGUI refuses two children of the same name under one
    // parent.
    CEGUI::Window* blip = CEGUI::WindowManager::getSingleton().createWindow("TaharezLook/StaticImage",
                                                                            "Blip" + std::to_string(m_blipCounter++));
    blip->setProperty("FrameEnabled", "false");
    blip->setProperty("BackgroundEnabled", "false");
    blip->setProperty("MousePassThroughEnabled", "true");
    // Centred alignment makes position 0, 0 the middle of the disc, the origin that RadarPosition
    // counts from.
    blip->setVerticalAlignment(CEGUI::VA_CENTRE);
    blip->setHorizontalAlignment(CEGUI::HA_CENTRE);
    blip->setProperty("Image", image);
    blip->setSize(CEGUI::USize(CEGUI::UDim(size, 0.0f), CEGUI::UDim(size, 0.0f)));
    blip->setVisible(false);
    m_screen->addChild(blip);
    return blip;
}

// Starts the slide and settles the troop panel. A call that changes nothing returns before the
// base class is reached, so it neither restarts the slide nor runs hooks.
void UIRadar::SetActive(bool show, bool runHooks)
{
    if (show == m_active)
        return;
    if (show)
    {
        SlideIn(Slide_Left, kRadarSlideTime);
        // Troops fight beside the player during his invasion of a planet,
        // once he is down on it.
        MissionSystem* missions = MissionSystem::Get();
        const Scene* scene = SceneSystem::Get()->GetCurrentScene();
        // Looked up at each opening only: the choice then holds until the radar opens again or
        // SetTroopDisplay is called.
        const Mission* mission = scene && scene->IsLandscape() ? missions->GetPlayerActiveMission() : nullptr;
        const bool invasion = mission && (mission->GetMissionType() == MissionType_Invasion ||
                                          mission->GetMissionType() == MissionType_AlienPlanetInvasion);
        if (invasion && missions->IsPlayerAtMissionTarget(mission))
        {
            SetTroopDisplay(true);
            SetTroopIcon(FactionSystem::Get()->GetPlayerFaction());
        }
        else
            SetTroopDisplay(false);
    }
    else
        SlideOut(Slide_Right, kRadarSlideTime);
    UIScreen::SetActive(show, runHooks);
}

// The range also sets the scale of the disc, since RadarPosition divides by it. An object 50 units
// to the side sits at 50 / 500 * 0.48 = 0.048 outside stations, but at 50 / 100 * 0.48 = 0.24 in
// the two short-range challenges.
float UIRadar::GetRange() const
{
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!scene || !scene->IsStation())
        return 500.0f;
    const int challenge = TutorialSystem::Get()->GetActiveHoloChallenge();
    return challenge == 1 || challenge == 2 ? 100.0f : 250.0f;
}

// Setting the mark that is already held does nothing, so its sound is not repeated. Clearing the
// mark is silent.
void UIRadar::SetMarkedMobile(MID mid)
{
    if (mid == m_markedMobile)
        return;
    m_markedMobile = mid;
    if (mid == 0)
        return;
    // Scale 1 is the start of a pulse, so a new mark begins small and opaque.
    m_pingScale = 1.0f;
    SoundSystem::Get()->PlayLibrarySound(GetEnum(EnumMap::SoundType, "UI_RadarPing"), SoundSystem::GroupUI, 0.9f, 0.5f,
                                         0.7f, true);
}

void UIRadar::SetTroopIcon(int faction)
{
    static const char* const kIcons[] = {"TaharezLook/TroopFreeNations", "TaharezLook/TroopOstravine",
                                         "TaharezLook/TroopZid", "TaharezLook/TroopDroneUnity"};
    // Factions count from 1 and the table from 0, so faction 1 takes the first icon. Another
    // number is reported and leaves the icon as it was.
    if (faction < 1 || faction > 4)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (m_troopIcon)
        m_troopIcon->setProperty("Image", kIcons[faction - 1]);
}

void UIRadar::SetTroopDisplay(bool on)
{
    // The choice is kept as well as applied, because Update sets the panel's visibility from it
    // again in each frame the radar is active.
    m_showTroops = on;
    if (m_units)
        m_units->setVisible(on);
}

// --- Blips ---------------------------------------------------------------------

Ogre::Vector2 UIRadar::RadarPosition(const Ogre::Vector3& viewerPosition, const Ogre::Quaternion& viewerOrientation,
                                     const Ogre::Vector3& objectPosition, float range)
{
    // The offset is turned into the viewer's own axes, so the disc turns with the viewer, and the
    // height in local.y is dropped. Ogre's usual forward is negative z, which lands in the upper
    // half: at range 250 an object 125 ahead gets y = -125 / 250 * 0.48 = -0.24, halfway to the
    // farthest blip position. Nothing is clamped here.
    const Ogre::Vector3 local = viewerOrientation.Inverse() * (objectPosition - viewerPosition);
    return Ogre::Vector2(local.x / range * kDiscReach, local.z / range * kDiscReach);
}

// A radius below 5 gives 0, from 5 to just under 50 gives 1, and from 50 on gives 2. The result is
// an index into kBlipSizes and the pools.
int UIRadar::SizeClass(float boundingRadius)
{
    if (boundingRadius < 5.0f)
        return 0;
    return boundingRadius < 50.0f ? 1 : 2;
}

// Hides the pooled windows and rewinds each cursor, so that the next redraw hands the same windows
// out again. Glow and ping return only if AddBlip meets their objects.
void UIRadar::HideAllBlips()
{
    for (auto& row : m_pools)
        for (Pool& pool : row)
        {
            for (CEGUI::Window* window : pool.windows)
                window->setVisible(false);
            pool.cursor = 0;
        }
    if (m_glow)
        m_glow->setVisible(false);
    if (m_ping)
        m_ping->setVisible(false);
}

// Hands out the next window of the matching pool. Those before the cursor are in use in this
// redraw, the rest are free and hidden. With none free the pool grows by one, so its size settles
// at the largest number of such blips shown at once.
CEGUI::Window* UIRadar::GetBlipWindow(int sizeClass, int relationClass)
{
    if (sizeClass < 0 || sizeClass > 2 || relationClass < 0 || relationClass > 2)
    {
        GAME_ASSERT_FAIL();
        // Brings the indices into the array's bounds before the lookup: a size class of 5 becomes
        // 2, and the relation falls back to enemy.
        sizeClass = std::min(std::max(sizeClass, 0), 2);
        relationClass = Blip_Enemy;
    }
    Pool& pool = m_pools[relationClass][sizeClass];
    if (pool.cursor < pool.windows.size())
    {
        CEGUI::Window* window = pool.windows[pool.cursor++];
        window->setVisible(true);
        return window;
    }
    CEGUI::Window* window = CreateBlipWindow(kBlipImages[relationClass], kBlipSizes[sizeClass]);
    if (!window)
        return nullptr;
    window->setVisible(true);
    pool.windows.push_back(window);
    // The new window is in use at once, so the cursor moves past it; otherwise the next blip of
    // this redraw would take it too.
    pool.cursor = pool.windows.size();
    return window;
}

void UIRadar::AddBlip(Mobile* viewer, Mobile* object)
{
    const Ogre::Vector2 at =
        RadarPosition(viewer->GetPosition(), viewer->GetOrientation(), object->GetPosition(), GetRange());
    const CEGUI::UVector2 position(CEGUI::UDim(at.x, 0.0f), CEGUI::UDim(at.y, 0.0f));
    const int sizeClass = SizeClass(object->GetBoundingRadius());
    int relationClass = Blip_Neutral;
    // The same faction decides first, so hostility is asked only between different factions. What
    // is neither stays neutral.
    if (object->GetFaction() == viewer->GetFaction())
        relationClass = Blip_Friendly;
    else if (CombatSystem::Get()->IsHostile(object, viewer))
        relationClass = Blip_Enemy;
    // Without a window only the blip is lost; glow and ping are still placed below.
    if (CEGUI::Window* blip = GetBlipWindow(sizeClass, relationClass))
        blip->setPosition(position);
    UISelection* selection = UISystem::Get()->GetScreen<UISelection>();
    if (m_glow && selection && selection->GetTarget() == object->GetMID())
    {
        // The glow stands out around its blip: a medium one of 0.07 gets a glow of 0.105.
        const float size = kBlipSizes[sizeClass] * 1.5f;
        m_glow->setSize(CEGUI::USize(CEGUI::UDim(size, 0.0f), CEGUI::UDim(size, 0.0f)));
        m_glow->setPosition(position);
        m_glow->setVisible(true);
    }
    // Only the place and visibility are set here; size and fading are up to AnimatePing.
    if (m_ping && object->GetMID() == m_markedMobile)
    {
        m_ping->setPosition(position);
        m_ping->setVisible(true);
    }
}

void UIRadar::UpdateBlips()
{
    const float now = RealNow();
    if (now < m_timeNextBlips)
        return;
    m_timeNextBlips = now + kBlipInterval;
    // Hiding comes before the returns below, so the disc is empty when there is no viewer or his
    // scene is not the current one.
    HideAllBlips();
    Mobile* viewer = Watched();
    Scene* scene = viewer ? viewer->GetScene() : nullptr;
    // Only the scene on screen has shapes to ask.
    if (!scene || scene != SceneSystem::Get()->GetCurrentScene() || !PhysicsSystem::GetPhysicsScene())
        return;
    const float range = GetRange();
    // The shapes of objects that bodies pass through (runes, holograms) are
    // left out, but on Alaydro, where the swamp lizard leaves its essence as
    // one of them.
    const std::set<Mobile*> nearby =
        DetectSystem::Get()->QueryNearbyMobiles(viewer->GetPosition(), range, true, scene->GetName() == "Alaydro");
    for (Mobile* object : nearby)
        if (object != viewer && object->ShowsOnRadar())
            AddBlip(viewer, object);
    if (!scene->IsStation())
        return;
    // Ships and drop ships in a station's hangar may stand there without
    // shapes the query meets; those it met have their blip already. Meeting
    // a ship's shapes is the normal case for a ship parked in the hangar, so
    // it is skipped without a report: one would be logged every frame.
    for (const auto& entry : scene->GetMobiles())
    {
        Mobile* object = entry.second;
        // Comparing squares saves the root, and nearby.count keeps an object handled above from
        // getting a second blip.
        if (object != viewer && (object->IsMobileType(MobileType_Ship) || object->IsMobileType(MobileType_DropShip)) &&
            object->GetPosition().squaredDistance(viewer->GetPosition()) < range * range && !nearby.count(object))
            AddBlip(viewer, object);
    }
    // In the holo room's race the next checkpoint is a small enemy blip.
    TutorialSystem* tutorial = TutorialSystem::Get();
    if (tutorial->GetActiveHoloChallenge() != HoloChallenge_Race)
        return;
    const auto* race = dynamic_cast<const HoloChallengeRace*>(tutorial->GetCurrentHoloChallenge());
    if (!race)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (!race->HasTarget())
        return;
    // The checkpoint is a point and not a Mobile, so it cannot go through AddBlip and is placed
    // here by the same mapping.
    const Ogre::Vector2 at =
        RadarPosition(viewer->GetPosition(), viewer->GetOrientation(), race->GetTargetPosition(), range);
    if (CEGUI::Window* blip = GetBlipWindow(0, Blip_Enemy))
        blip->setPosition(CEGUI::UVector2(CEGUI::UDim(at.x, 0.0f), CEGUI::UDim(at.y, 0.0f)));
}

// --- The mark ------------------------------------------------------------------

void UIRadar::UpdateMarkedMobile()
{
    // Keeps the mark while its object is in the watched person's scene. Otherwise a new one is
    // sought: from the missions first, then the person's own ship.
    const float now = RealNow();
    if (m_timeMarkCheck + kMarkInterval > now)
        return;
    // Noted before the tests below, so a pause, a conversation or a fade puts off the next try by
    // a whole interval.
    m_timeMarkCheck = now;
    UISystem* ui = UISystem::Get();
    if (TimeSystem::Get()->IsPaused() || ui->IsScreenActive(UIScreen_Communicate) || ui->IsFading())
        return;
    Person* person = hud::WatchedPersonOrPilot(false);
    Scene* scene = person ? person->GetScene() : nullptr;
    if (!scene)
        return;
    Mobile* marked = FindMobile(m_markedMobile);
    if (marked && marked->GetScene() == scene)
        return;
    // The old mark goes before the search, so that finding nothing leaves no mark behind.
    ClearMarkedMobile();
    const MissionData* missions = person->GetMissionData();
    if (MarkFromMissions(person, scene))
        return;
    // Before the space tutorial is over the player's own ship is marked for
    // him to find.
    if (missions && (missions->HasStoryFlag(GetEnum(EnumMap::StoryFlag, "Tutorial_SpaceTutorialComplete")) ||
                     missions->HasStoryFlag(GetEnum(EnumMap::StoryFlag, "Tutorial_SpaceTutorialAbandoned"))))
        return;
    const PossessionData* possessions = person->GetPossessionData();
    Mobile* ship = possessions ? FindMobile(possessions->GetShipMID()) : nullptr;
    if (ship && ship->IsMobileType(MobileType_Ship) && ship->GetScene() == scene)
        SetMarkedMobile(ship->GetMID());
}

bool UIRadar::MarkFromMissions(Person* person, Scene* scene)
{
    // Goes through the held missions in their order, and the first that leads to an object in this
    // scene wins. A mission whose object is elsewhere is passed over, and the search goes on.
    const MissionData* held = person->GetMissionData();
    if (!held)
        return false;
    // Gives the object only if it is of the wanted kind and in this scene, so callers need no
    // checks beyond null.
    const auto inScene = [scene](MID mid, MobileType kind) {
        Mobile* mobile = FindMobile(mid);
        return mobile && mobile->IsMobileType(kind) && mobile->GetScene() == scene ? mobile : nullptr;
    };
    for (int id : held->GetMissions())
    {
        const Mission* mission = MissionSystem::Get()->GetMission(id);
        if (!mission)
            continue;
        // Whom to report to.
        if (mission->GetStage() == MissionStage_AssignedReportToContact)
        {
            if (Mobile* contact = inScene(mission->GetContact(), MobileType_Person))
            {
                SetMarkedMobile(contact->GetMID());
                return true;
            }
            continue;
        }
        if (mission->GetStage() != MissionStage_AssignedUnderway || !scene->IsStation())
            continue;
        // From a station the way to a space battle is the player's ship, to
        // an invasion the nearest drop ship.
        if (mission->GetMissionType() == MissionType_SpaceBattle)
        {
            const PossessionData* possessions = person->GetPossessionData();
            if (Mobile* ship = possessions ? inScene(possessions->GetShipMID(), MobileType_Ship) : nullptr)
            {
                SetMarkedMobile(ship->GetMID());
                return true;
            }
        }
        else if (mission->GetMissionType() == MissionType_Invasion)
        {
            // Squared distances keep the order of the real ones, which is enough to find the
            // smallest. The test for null lets the first drop ship win whatever its distance.
            Mobile* nearest = nullptr;
            float nearestDistance = 0.0f;
            for (const auto& entry : scene->GetMobiles())
            {
                Mobile* object = entry.second;
                if (!object->IsMobileType(MobileType_DropShip))
                    continue;
                const float distance = object->GetPosition().squaredDistance(person->GetPosition());
                if (!nearest || distance < nearestDistance)
                {
                    nearest = object;
                    nearestDistance = distance;
                }
            }
            if (nearest)
            {
                SetMarkedMobile(nearest->GetMID());
                return true;
            }
        }
    }
    return false;
}

void UIRadar::AnimatePing(float dt)
{
    // A hidden ping stands still, and its pulse goes on from the same scale once a blip redraw
    // shows it again.
    if (!m_ping || !m_ping->isVisible())
        return;
    // The scale grows from 1 to 4 in one second while the ping fades out. At scale 2.5 its alpha
    // is 1 - 1.5 / 3 = 0.5.
    m_pingScale += 3.0f * dt;
    // Subtracting 3 rather than going back to 1 keeps the overshoot: 4.2 goes on as 1.2, and the
    // beat stays even.
    if (m_pingScale > 4.0f)
        m_pingScale -= 3.0f;
    const float size = m_pingBaseSize * m_pingScale;
    m_ping->setSize(CEGUI::USize(CEGUI::UDim(size, 0.0f), CEGUI::UDim(size, 0.0f)));
    m_ping->setAlpha(1.0f - (m_pingScale - 1.0f) / 3.0f);
}

// --- Troops --------------------------------------------------------------------

void UIRadar::UpdateTroops()
{
    const float now = RealNow();
    if (!m_showTroops || now < m_timeNextTroops)
        return;
    m_timeNextTroops = now + kTroopInterval;
    if (!SceneSystem::Get()->GetCurrentScene())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Person* watched = CameraSystem::Get()->GetWatchedPerson(false);
    Scene* scene = watched ? watched->GetScene() : nullptr;
    if (!scene)
        return;
    std::vector<float> health;
    for (const auto& entry : scene->GetMobiles())
    {
        Mobile* object = entry.second;
        if (object == watched || !object->IsMobileType(MobileType_Person) ||
            object->GetFaction() != watched->GetFaction())
            continue;
        Person* person = object->AsPerson();
        const CombatData* combat = person->GetCombatData();
        // Soldiers who are dying or about to be deleted may still be listed in the scene, so they
        // are sorted out here.
        if (!combat || !combat->IsTroop() || person->IsDestroyed() || person->IsDeleteQueued() || person->IsDying())
            continue;
        const HealthData* data = person->GetHealthData();
        // A soldier without health data counts as unhurt.
        health.push_back(data ? data->GetHealthFraction() : 1.0f);
    }
    // Healthiest first, so the bars do not depend on the order in which the scene lists its
    // objects.
    std::sort(health.begin(), health.end(), std::greater<float>());
    for (int i = 0; i < kTroopBars; ++i)
    {
        CEGUI::Window* bar = m_troopBars[i];
        if (!bar)
            continue;
        const bool shown = size_t(i) < health.size();
        bar->setVisible(shown);
        // The top edge runs from 0.1 at full health to 0.9 at none: health 0.75 gives 0.25 * 0.8 +
        // 0.1 = 0.3.
        if (shown)
            SetAreaTopScale(bar, (1.0f - health[i]) * 0.8f + 0.1f);
    }
    // Counts the soldiers beyond the last bar too: 25 of them fill 20 bars and read 25.
    if (m_troopNum)
        m_troopNum->setText(std::to_string(health.size()));
}

// --- Frame ---------------------------------------------------------------------

bool UIRadar::IsCovered()
{
    const UIMessage* messages = UISystem::Get()->GetScreen<UIMessage>();
    return AnyActive(kRadarCoveringScreens, std::size(kRadarCoveringScreens)) ||
           (messages && messages->IsShowingMessage());
}

bool UIRadar::MayShow() const
{
    // Stricter than the opposite of IsCovered: the blocking list holds each covering screen and
    // adds the galaxy view and the main menu. The radar also returns only for a person, not for a
    // ship being watched.
    const Mobile* watched = Watched();
    if (!watched || !watched->IsMobileType(MobileType_Person))
        return false;
    SceneSystem* scenes = SceneSystem::Get();
    if (scenes->GetRequestedScene() || scenes->IsDeactivateRequested())
        return false;
    if (AnyActive(kBlockingScreens, std::size(kBlockingScreens)))
        return false;
    UISystem* ui = UISystem::Get();
    if (ui->IsFadingOut() || ui->IsFadedOut())
        return false;
    const UIMessage* messages = ui->GetScreen<UIMessage>();
    if (messages && messages->IsSlidingOut())
        return false;
    return StoryCamSystem::Get()->GetCurrentSequence() == 0 && !StorySystem::Get()->IsDreamSequenceActive();
}

void UIRadar::Update(float dt)
{
    // The slides advance before the test of m_active, since the slide out goes on after the radar
    // has been switched off.
    UpdateSlideIn();
    UpdateSlideOut();
    if (!m_active)
    {
        if (MayShow())
            SetActive(true, false);
        return;
    }
    if (IsCovered())
    {
        SetActive(false, false);
        return;
    }
    // The mark comes before the blips, so a new one can get its ping in the same frame if a redraw
    // is due.
    UpdateMarkedMobile();
    AnimatePing(dt);
    UpdateBlips();
    UpdateTroops();
    // The equipment screen hides the panel without changing m_showTroops, so the panel is back
    // once that screen closes.
    if (m_units)
        m_units->setVisible(m_showTroops && !UISystem::Get()->IsScreenActive(UIScreen_Equipment));
}
