/*
 * Draws the crosshairs in two modes. When active it is in aim mode: each tick casts a ray from the
 * camera and shows the distance, name, health and relation of what it hits. When inactive, Update
 * still runs and may show the bare crosshairs, for a watched person who fires from the hip or for
 * a watched ship that is steered. The last position, relation and marker image are stored and
 * compared first, so that CEGUI properties are written only on a change; code that moves the
 * crosshairs must keep m_crosshairPosition in step.
 */
#include "ui/UICrosshairs.h"

#include <CEGUI/CEGUI.h>

#include <algorithm>
#include <cmath>

#include "combat/CombatSystem.h"
#include "combat/DetectSystem.h"
#include "combat/HealthData.h"
#include "combat/WeaponStats.h"
#include "core/LogSystem.h"
#include "core/PlayerControl.h"
#include "items/EquipmentSystem.h"
#include "items/Gun.h"
#include "objects/Person.h"
#include "objects/Mobile.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "objects/ObjectNames.h"
#include "world/UniverseSystem.h"
#include "objects/Beam.h"
#include "objects/Engine.h"
#include "objects/Ship.h"
#include "physics/PhysicsSystem.h"
#include "render/CameraSystem.h"
#include "sound/SoundSystem.h"
#include "strategy/FactionSystem.h"
#include "story/StoryCamSystem.h"
#include "story/StorySystem.h"
#include "sound/UISoundType.h"
#include "ui/UISystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "ui/HudViewer.h"

namespace
{
// Length of the aim ray for a person and, below, for a ship. SetDistance shows no text for a
// distance beyond it.
constexpr float kPersonAimDistance = 1500.0f;
constexpr float kShipAimDistance = 10000000.0f;
// The name stays this long after the aim leaves, then fades over a second.
constexpr float kNameHold = 0.5f;
const char* const kHostileNameColours = "tl:ffe53333 tr:ffe53333 bl:ffe53333 br:ffe53333";

Mobile* Watched()
{
    return hud::WatchedMobile();
}

bool IsSlideShowActive()
{
    return UISystem::Get()->IsScreenActive(UIScreen_SlideShow);
}

bool InStellar()
{
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    return scene && scene->IsStellar();
}

// The steering marker for the engine's roll input (image names in CEGUI
// 0.8's "imageset/image" form).
const char* MarkerImage(float roll)
{
    // Positive roll picks the ccw images: 0.3 gives the 10ccw one. The middle band includes both
    // of its ends, 0.1 and -0.1; exactly 0.6 still gives 10ccw, while exactly -0.6 gives 20cw.
    if (roll > 0.6f)
        return "TaharezLook/SteeringMarker20ccw";
    if (roll > 0.1f)
        return "TaharezLook/SteeringMarker10ccw";
    if (roll >= -0.1f)
        return "TaharezLook/SteeringMarker";
    if (roll > -0.6f)
        return "TaharezLook/SteeringMarker10cw";
    return "TaharezLook/SteeringMarker20cw";
}

// Called on each aim tick with text that is often the same, so the window is touched only when it
// differs.
void SetTextIfChanged(CEGUI::Window* window, const CEGUI::String& text)
{
    if (window && window->getText() != text)
        window->setText(text);
}
}

UICrosshairs::UICrosshairs() : UIScreen(ScreenAlign_KeepCentre, kType, "Crosshairs", false, false)
{
    m_brackets = LayoutWindow("Crosshairs/Brackets");
    m_distanceText = LayoutWindow("Crosshairs/Brackets/DistanceText");
    m_displayLeft = LayoutWindow("Crosshairs/Brackets/DisplayLeft");
    // Each meter's fill lies inside the percent window that uncovers it (its
    // height is set relative to that window), and CEGUI names a window by
    // its path from the root: so the fills' names run through "Percent".
    m_aimPercent = LayoutWindow("Crosshairs/Brackets/AimBracketLeft/Meter/Percent");
    m_aimFill = LayoutWindow("Crosshairs/Brackets/AimBracketLeft/Meter/Percent/Fill");
    m_healthText = LayoutWindow("Crosshairs/Brackets/HealthText");
    m_displayRight = LayoutWindow("Crosshairs/Brackets/DisplayRight");
    m_healthPercent = LayoutWindow("Crosshairs/Brackets/AimBracketRight/Meter/Percent");
    m_healthFill = LayoutWindow("Crosshairs/Brackets/AimBracketRight/Meter/Percent/Fill");
    m_crosshairs = LayoutWindow("Crosshairs/Crosshairs");
    m_frame = LayoutWindow("Crosshairs/Frame");
    m_steeringMarker = LayoutWindow("Crosshairs/SteeringMarker");
    m_nameText = LayoutWindow("Crosshairs/Brackets/NameText");
    m_nameFrame = LayoutWindow("Crosshairs/Brackets/NameText/Frame");
    // Written directly, because SetCrosshairColour does nothing when the relation equals the
    // stored one.
    if (m_crosshairs)
        m_crosshairs->setProperty("ImageColours", UISystem::GetRelationColours(Relation_Neutral));
}

void UICrosshairs::Init() {}

void UICrosshairs::SetActive(bool show, bool runHooks)
{
    if (show == m_active)
        return;
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
    if (!show)
    {
        if (m_brackets)
            m_brackets->setVisible(false);
        // A time in the past, so that on the next aim FadeName hides a leftover name instead of
        // holding it, unless the ray names an object first.
        m_nameTime = -1.0f;
        return;
    }
    if (m_brackets)
        m_brackets->setVisible(true);
    if (m_crosshairs)
        m_crosshairs->setPosition(CEGUI::UVector2(CEGUI::UDim(0, 0), CEGUI::UDim(0, 0)));
    // Stored together with the window's position; if only the window were centred, UpdateSteering
    // could find its new position equal to the stale one and not move the image.
    m_crosshairPosition = CEGUI::UVector2(CEGUI::UDim(0, 0), CEGUI::UDim(0, 0));
    SetCrosshairColour(Relation_Neutral);
    if (m_steeringMarker)
        m_steeringMarker->setVisible(CameraSystem::Get()->GetWatchedShip() != nullptr);
}

void UICrosshairs::OnShow()
{
    SoundSystem::Get()->PlayUISound(UISound_AimOn, false);
}

void UICrosshairs::OnHide()
{
    SoundSystem::Get()->PlayUISound(UISound_AimOff, false);
}

void UICrosshairs::Update(float dt)
{
    // The two calls share the window without clashing: UpdateHipFire returns when a ship is
    // watched and UpdateSteering when a person is. With neither, both hide it.
    if (!m_active)
    {
        UpdateHipFire();
        UpdateSteering();
        return;
    }
    UISystem* ui = UISystem::Get();
    if (ui->IsMouseCaptured() || IsSlideShowActive())
        SetActive(false, false);
    // Runs before FadeName, since a hit object pushes m_nameTime forward and so keeps its name
    // from fading in this tick.
    UpdateAim();
    FadeName();
    UpdateSteering();
}

// --- Reach ---------------------------------------------------------------------

float UICrosshairs::GetWeaponRange(Mobile* viewer)
{
    if (!viewer)
    {
        GAME_ASSERT_FAIL();
        return 1.0f;
    }
    if (viewer->IsMobileType(MobileType_Ship))
    {
        const Beam* beam = viewer->AsShip()->GetBeam();
        // Without a weapon the reach is 1, which keeps the divisor in CastAimRay above 0 and puts
        // nearly everything out of reach.
        return beam ? beam->GetWeaponStats().GetRange() : 1.0f;
    }
    if (viewer->IsMobileType(MobileType_Person))
    {
        const Item* item = EquipmentSystem::Get()->GetEquippedWeapon(viewer->AsPerson());
        return IsGunItem(item) ? static_cast<const Gun*>(item)->GetWeaponStats().GetRange() : 1.0f;
    }
    GAME_ASSERT_FAIL();
    return 1.0f;
}

float UICrosshairs::GetMaxAimDistance(Mobile* viewer)
{
    if (!viewer)
    {
        GAME_ASSERT_FAIL();
        return 1.0f;
    }
    if (viewer->IsMobileType(MobileType_Person))
        return kPersonAimDistance;
    if (viewer->IsMobileType(MobileType_Ship))
        return kShipAimDistance;
    GAME_ASSERT_FAIL();
    return 0.0f;
}

// Casts the ray and expresses the hit as a part of the weapon's reach. The length of the camera's
// local position is added to the range: with a range of 100, a camera 5 away and a hit 84 from the
// viewer, frac is 84 / 105 = 0.8. Below 1 is within reach. frac is computed only on a hit, and
// viewer must not be null.
UICrosshairs::AimHit UICrosshairs::CastAimRay(Mobile* viewer) const
{
    AimHit aim;
    CameraSystem* cameras = CameraSystem::Get();
    aim.hit = hud::CastCameraRay(viewer, GetMaxAimDistance(viewer), kAimRayGroups, aim.point, aim.mobile);
    const float aimRange = GetWeaponRange(viewer) + cameras->GetCameraLocalPosition().length();
    if (aim.hit)
        aim.frac = viewer->GetPosition().distance(aim.point) / aimRange;
    return aim;
}

int UICrosshairs::RelationTo(const Mobile* viewer, const Mobile* object)
{
    return hud::RelationSeenBy(viewer, object->GetFaction());
}

// --- Aim mode ------------------------------------------------------------------

void UICrosshairs::UpdateAim()
{
    // Three outcomes follow: a selectable object fills in everything, another hit gives only a
    // distance, and a miss clears the distance. The last two leave the name alone, so that
    // FadeName can let it run out.
    Mobile* viewer = Watched();
    if (!viewer)
        return;
    const AimHit aim = CastAimRay(viewer);
    if (aim.hit && aim.mobile && aim.mobile->CanBeSelected())
    {
        Mobile* object = aim.mobile;
        // Measured to the object's bounding sphere, not its centre: 120 away with a radius of 30
        // shows 90. Inside the sphere it stays at 0, because a negative distance would blank the
        // text.
        const float d =
            std::max(viewer->GetPosition().distance(object->GetPosition()) - object->GetBoundingRadius(), 0.0f);
        SetDistance(viewer, d, aim.frac);
        const int relation = RelationTo(viewer, object);
        SetName(GetMobileName(object), relation);
        const HealthData* health = object->GetHealthData();
        // An object without health data, or with no positive maximum, counts as unharmed.
        const float h = health && health->m_maxHealth > 0.0f ? health->m_health / health->m_maxHealth : 1.0f;
        SetHealth(h);
        // The relation colour means that a shot would reach something still alive; a dead or
        // distant object keeps its name and health but leaves the crosshairs neutral.
        SetCrosshairColour((!health || health->m_health > 0.0f) && aim.frac < 1.0f ? relation : Relation_Neutral);
        return;
    }
    if (aim.hit)
        SetDistance(viewer, viewer->GetPosition().distance(aim.point), aim.frac);
    else
        SetDistance(viewer, -1.0f, 1.0f);
    SetHealth(-1.0f);
    SetCrosshairColour(Relation_Neutral);
}

// Sets the percent window to a part v of the meter and stretches the fill inside it by the
// inverse, so the fill keeps its full size and is merely cut off. With v 0.25 the fill's relative
// height is 4, and 0.25 * 4 = 1. A v of 0 hides the window, which also avoids the division.
void UICrosshairs::SetMeter(CEGUI::Window* percent, CEGUI::Window* fill, float v)
{
    if (!percent)
        return;
    if (v == 0.0f)
    {
        percent->setVisible(false);
        return;
    }
    percent->setVisible(true);
    // Beyond the reach (v below 0) the window keeps no height at all.
    percent->setHeight(CEGUI::UDim(std::max(v, 0.0f), 0.0f));
    if (fill && v > 0.0f)
        fill->setHeight(CEGUI::UDim(1.0f / v, 0.0f));
}

void UICrosshairs::SetDistance(Mobile* viewer, float distance, float frac)
{
    if (!viewer)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (!SceneSystem::Get()->GetCurrentScene())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Both a negative distance, as UpdateAim passes for a miss, and one beyond the ray's length
    // give an empty text.
    SetTextIfChanged(m_distanceText, distance < 0.0f || distance > GetMaxAimDistance(viewer)
                                         ? CEGUI::String()
                                         : UISystem::FormatDistance(distance, InStellar()));
    // The meter shows the reach left over: frac 0.8 uncovers 0.2 of it, and frac 1 hides it. A
    // frac of 0 or less uncovers it all.
    SetMeter(m_aimPercent, m_aimFill, frac <= 0.0f ? 1.0f : 1.0f - frac);
}

void UICrosshairs::SetHealth(float health)
{
    SetTextIfChanged(m_healthText,
                     health < 0.0f ? CEGUI::String() : std::to_string(static_cast<int>(health * 100.0f)) + "%");
    // The meter shows the health that is missing: 0.25 reads "25%" and uncovers 0.75, while full
    // health hides it. The -1 for no target gives an empty text and a meter uncovered in full.
    SetMeter(m_healthPercent, m_healthFill, health <= 0.0f ? 1.0f : 1.0f - health);
}

void UICrosshairs::SetNameShown(bool visible, float alpha)
{
    // The name fades with its frame.
    for (CEGUI::Window* window : {m_nameFrame, m_nameText})
    {
        if (!window)
            continue;
        window->setVisible(visible);
        if (visible && window->getAlpha() != alpha)
            window->setAlpha(alpha);
    }
}

void UICrosshairs::SetName(const CEGUI::String& name, int relation)
{
    SetNameShown(true, 1.0f);
    SetTextIfChanged(m_nameText, name);
    if (m_nameText)
        m_nameText->setProperty("TextColours", relation == Relation_Hostile ? kHostileNameColours
                                                                            : UISystem::GetRelationColours(relation));
    // Renewed on each tick that the aim stays on an object, so the hold counts from the last hit.
    // A last hit at 10.0 holds the name until 10.5, gives alpha 0.75 at 10.75 and hides it after
    // 11.5.
    m_nameTime = RealNow() + kNameHold;
}

void UICrosshairs::FadeName()
{
    // A name already hidden needs no work until SetName shows it again.
    if (!m_nameFrame || !m_nameFrame->isVisible())
        return;
    const float now = RealNow();
    if (now < m_nameTime)
        return;
    if (now <= m_nameTime + 1.0f)
        SetNameShown(true, 1.0f - (now - m_nameTime));
    else
        SetNameShown(false, 0.0f);
}

void UICrosshairs::SetCrosshairColour(int relation)
{
    // The stored relation must change only together with the image; otherwise a later call with
    // the same relation would be skipped and the old colour would stay.
    if (relation == m_crosshairRelation)
        return;
    m_crosshairRelation = relation;
    if (m_crosshairs)
        m_crosshairs->setProperty("ImageColours", UISystem::GetRelationColours(relation));
}

void UICrosshairs::ColourByAim(Mobile* viewer)
{
    if (!viewer)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    // When the viewer is not in the current scene no ray is cast, and the last colour stays.
    if (!scene || viewer->GetScene() != scene)
        return;
    const AimHit aim = CastAimRay(viewer);
    // Unlike UpdateAim, this does not ask whether the object can be selected. One without health
    // data counts as alive.
    const HealthData* health = aim.mobile ? aim.mobile->GetHealthData() : nullptr;
    const bool alive = aim.mobile && (!health || health->m_health > 0.0f);
    SetCrosshairColour(alive && aim.frac < 1.0f ? RelationTo(viewer, aim.mobile) : Relation_Neutral);
}

// --- Hip fire and steering -----------------------------------------------------

void UICrosshairs::UpdateHipFire()
{
    if (m_active || CameraSystem::Get()->GetWatchedShip())
        return;
    // Null means that some condition for hip fire fails, and the window is hidden on that same
    // tick.
    Person* person = HipFiringPerson();
    if (!person)
    {
        SetWindowVisible(false);
        return;
    }
    SetWindowVisible(true);
    if (m_crosshairs)
    {
        m_crosshairs->setVisible(true);
        m_crosshairs->setPosition(CEGUI::UVector2(CEGUI::UDim(0, 0), CEGUI::UDim(0, 0)));
    }
    // Kept with the image, so that steering a ship afterwards moves it again.
    m_crosshairPosition = CEGUI::UVector2(CEGUI::UDim(0, 0), CEGUI::UDim(0, 0));
    if (m_brackets)
        m_brackets->setVisible(false);
    if (m_steeringMarker)
        m_steeringMarker->setVisible(false);
    ColourByAim(person);
}

// Returns the watched person only while the player controls them and presses fire, in the current
// scene, with no pause, dream, story camera, captured mouse or slide show in the way. A requested
// scene change also ends it. A person whose weapon has no stats is still returned; only melee is
// ruled out.
Person* UICrosshairs::HipFiringPerson()
{
    if (TimeSystem::Get()->IsPaused() || StorySystem::Get()->IsDreamSequenceActive() ||
        StoryCamSystem::Get()->GetCurrentSequence() != 0)
        return nullptr;
    Person* person = CameraSystem::Get()->GetWatchedPerson(false);
    if (!person)
        return nullptr;
    UISystem* ui = UISystem::Get();
    if (ui->IsMouseCaptured() || IsSlideShowActive())
        return nullptr;
    SceneSystem* scenes = SceneSystem::Get();
    Scene* scene = scenes->GetCurrentScene();
    if (!scene || person->GetScene() != scene || scenes->GetRequestedScene() || scenes->IsDeactivateRequested())
        return nullptr;
    const PlayerControl* control = PlayerControl::Get();
    if (!control || !control->IsControlled(person) || !control->IsFirePressed())
        return nullptr;
    // Only a blade strikes without them.
    const WeaponStats* stats = CombatSystem::FindWeaponStats(EquipmentSystem::Get()->GetEquippedWeapon(person));
    if (stats && stats->GetFireType() == FireType_Melee)
        return nullptr;
    return person;
}

void UICrosshairs::UpdateSteering()
{
    // A person's window belongs to UpdateHipFire or to aim mode, so it must not be hidden by the
    // test below.
    Mobile* watched = Watched();
    if (watched && watched->IsMobileType(MobileType_Person))
        return;
    UISystem* ui = UISystem::Get();
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    Ship* ship = CameraSystem::Get()->GetWatchedShip();
    // The steering view needs a watched ship and, when there is a current scene, a stellar one.
    // The window is hidden here in aim mode too.
    if (!ship || (scene && !scene->IsStellar()) || ui->IsMouseCaptured() || IsSlideShowActive() ||
        StoryCamSystem::Get()->GetCurrentSequence() != 0)
    {
        SetWindowVisible(false);
        return;
    }
    Engine* engine = ship->GetEngine();
    if (!engine)
        return;
    if (m_steeringMarker)
        m_steeringMarker->setVisible(true);
    if (m_crosshairs)
        m_crosshairs->setVisible(true);
    SetWindowVisible(true);
    // The brackets belong to aim mode, so steering alone shows the crosshairs and the marker
    // without them.
    if (!m_active && m_brackets)
        m_brackets->setVisible(false);

    const CEGUI::String image = MarkerImage(engine->GetRollInput());
    if (image != m_markerImage && m_steeringMarker)
    {
        m_markerImage = image;
        m_steeringMarker->setProperty("Image", image);
    }
    if (m_crosshairs)
    {
        const float w = m_crosshairs->getWidth().d_scale;
        const float h = m_crosshairs->getHeight().d_scale;
        // (1 - size) * 0.5 is half the room the crosshairs leave free, so an input of 1 uses up
        // that half. A width of 0.2 and a heading input of 0.5 give -0.5 * 0.8 * 0.5 = -0.2, which
        // is to the left; positive pitch likewise moves the image up.
        const CEGUI::UVector2 position(CEGUI::UDim(-engine->GetHeadingInput() * (1.0f - w) * 0.5f, 0.0f),
                                       CEGUI::UDim(-engine->GetPitchInput() * (1.0f - h) * 0.5f, 0.0f));
        if (position != m_crosshairPosition)
        {
            m_crosshairPosition = position;
            m_crosshairs->setPosition(position);
        }
    }
    // Comes after UpdateAim when a ship is in aim mode, so the colour chosen here is the one that
    // stays for the tick.
    ColourByAim(ship);
}
