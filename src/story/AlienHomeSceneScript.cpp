/*
 * Runs a scene with a turning moon, changing lights, a maze of fire eruptions, an arena and the
 * portals open in it. Triggers only record requests and times, or begin the arena's camera
 * sequence; Update then moves the moon, the lights and the fire on a little each frame. Most times
 * are game times in which -1 means that the thing has not begun or is over. They are saved, so a
 * loaded game goes on from the same point, while running eruptions are not saved.
 */
#include "story/AlienHomeSceneScript.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <cstdlib>

#include <OgreControllerManager.h>
#include <OgreLight.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreTechnique.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/GameScreens.h"
#include "core/Hud.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/OptionSystem.h"
#include "core/PlayerControl.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "render/CameraSystem.h"
#include "render/CameraWorld.h"
#include "sound/SoundSystem.h"
#include "story/IntroSystem.h"
#include "story/StoryCamSystem.h"
#include "story/StoryWorld.h"
#include "missions/AccomplishmentsSystem.h"

namespace
{
// The use that activates the rune of the player's path (UsageType), and
// the battle master's death after it.
constexpr int kAlienHomeActivateRuneUsage = 11;
constexpr float kAlienHomeDeathDelay = 2.0f;
// A portal opened now first summons this long after it opens: its time
// stamp lies this far short of a whole summon interval in the past.
constexpr float kFirstSummonStamp = -15.0f + 4.0f;

// Values of TriggerFunction that this place reacts to.
constexpr int kMoonDir1 = 6;
// Trigger functions 6 to 10 choose entries 0 to 4 of the moon_rotation list, so function 8 takes
// entry 2.
constexpr int kMoonDir5 = 10;
constexpr int kMaze = 12;
constexpr int kArenaFight = 13;
// The maze turns the moon as the last direction does.
constexpr int kMazeMoonIndex = 4;

// Also the value left out of a save, so a save without the key belongs to a moon in this place.
constexpr float kMoonStart = -170.0f;
// The moon eases in over these seconds to its full turning speed.
constexpr float kMoonEaseSeconds = 3.0f;
// A half turn takes about 37.5 seconds: 3 for the easing, which covers 7.5 degrees, and 34.5 for
// the other 172.5.
constexpr float kMoonDegreesPerSecond = 5.0f;
// A turn this long after the last one finished is announced.
constexpr float kMoonCueGap = 15.0f;
constexpr const char* kMoonSound = "artifact/HitMetal 8006_83_1.ogg";
constexpr const char* kMoonCaption = "ALIEN_HOME_MOON_ROTATION";
constexpr float kMoonCaptionSeconds = 6.0f;
constexpr float kMoonCaptionHeight = 0.1f;
constexpr const char* kSkyBoxNode = "SkyBoxNode";

constexpr float kSunChange = 0.3f;
// Unlike the sun's rate, this and the next are plain amounts added to or taken from each colour
// channel per second.
constexpr float kPlayerLightDim = 0.25f;
constexpr float kPlayerLightBrighten = 0.3f;
const Ogre::ColourValue kPlayerLightCap(0.8f, 0.5f, 0.5f);
constexpr const char* kPlayerLight = "Player Light";

// The arena: the battle master's and the player's places (the master
// standing on its floor, 39 high; the player set half a unit higher drops
// onto it), how far the followers stand beside the player and how deep the
// arena lies sunk.
constexpr const char* kBattleMaster = "battlemaster";
const Ogre::Vector3 kBattleMasterPosition(483.5f, 40.0f, 1804.0f);
const Ogre::Quaternion kBattleMasterOrientation(-0.994277f, 0.0f, -0.106836f, 0.0f);
const Ogre::Vector3 kPlayerArenaPosition(429.0f, 40.5f, 1739.0f);
const Ogre::Quaternion kPlayerArenaOrientation(0.297165f, 0.0f, -0.954826f, 0.0f);
constexpr float kFollowerSpacing = 10.0f;
constexpr float kArenaDepth = 30.0f;
// Fire in the maze: not in the first seconds there, then at random gaps.
constexpr float kFireQuietSeconds = 15.0f;
constexpr float kFireGapMin = 3.0f;
constexpr float kFireGapMax = 10.0f;
// Between the warning and the flames the player has 1.2 seconds to get away.
constexpr float kFireEruptsAfter = 1.2f;
// Counted from the warning as well, so the light and its node stay for about 4.8 seconds of
// flames.
constexpr float kFireLasts = 6.0f;
constexpr float kFireAside = 5.0f;
constexpr const char* kFireDecal = "FireEruption";
constexpr float kFireDecalSize = 15.0f;
constexpr float kFireDecalSeconds = 5.0f;
constexpr float kFireShakeReach = 25.0f;
constexpr float kFireShakesPerSecond = 20.0f;
constexpr float kFireShakeSeconds = 3.0f;
constexpr const char* kFireWarnings[] = {"explosion/FireEruptionPre1.ogg", "explosion/FireEruptionPre2.ogg"};
constexpr const char* kFireSounds[] = {"explosion/FireEruption1.ogg", "explosion/FireEruption2.ogg"};
constexpr float kFireRadius = 2.5f;
constexpr const char* kFireEffect = "Flame";
constexpr float kFireStrength = 0.25f;
constexpr const char* kFireParticles = "FireEruption";
constexpr float kFireLightRange = 25.0f;
// Each eruption's light has a name of its own.
int g_fireLights = 0;

// The eruption light's brightness t seconds after the flames broke out: up
// over half a second, full until 4 s, then fading.
float FireBrightness(float t)
{
    // Gives 0.5 at 0.25 seconds and again at 4.5 on the way down; the clamp below keeps the value
    // at 0 from 5 seconds on.
    if (t < 0.5f)
        return 2.0f * t;
    if (t < 4.0f)
        return 1.0f;
    return std::clamp(5.0f - t, 0.0f, 1.0f);
}

// Into [-180, 180].
float Wrap(float degrees)
{
    // 190 becomes -170 and -340 becomes 20, while -180 and 180 both stay as they are.
    while (degrees < -180.0f)
        degrees += 360.0f;
    while (degrees > 180.0f)
        degrees -= 360.0f;
    return degrees;
}

// The sky box's node, which turns the moon with the sky.
Ogre::SceneNode* FindSkyBoxNode(Ogre::SceneManager* manager)
{
    // A node of the known name is preferred to the scene manager's own sky box node. The answer
    // can be null, so callers test it.
    if (!manager)
        return nullptr;
    return manager->hasSceneNode(kSkyBoxNode) ? manager->getSceneNode(kSkyBoxNode) : manager->getSkyBoxNode();
}

}

void AlienHomeSceneScript::LoadXML(const XmlElement& element)
{
    // Reading again replaces the list instead of adding to it, which would leave the trigger
    // numbers pointing at the old entries.
    m_moonRotations.clear();
    ReadFloatVector(element, "moon_rotation", m_moonRotations, true);
}

// Brings the graphics into line with the state: the arena stands raised if the fight has begun and
// sunk otherwise, and the sky is turned to the current moon angle without waiting for the next
// turn.
void AlienHomeSceneScript::OnSceneActivated()
{
    RaiseArena(IsInArena() ? 1.0f : 0.0f);
    Ogre::SceneNode* sky = FindSkyBoxNode(StoryWorld::Get()->GetSceneManager(GetScene()));
    if (!sky)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    sky->setOrientation(Ogre::Quaternion(Ogre::Degree(m_curMoonRotation), Ogre::Vector3::UNIT_Y));
}

// Leaving forgets the moon, the portals, the maze and the arena; the offer
// of the rune stays made.
void AlienHomeSceneScript::OnSceneDeactivated()
{
    // Both angles are set alike, so no turn is left pending for the next visit.
    m_curMoonRotation = kMoonStart;
    m_requestedMoonRotation = kMoonStart;
    m_beganMoonRotation = -1.0f;
    m_finishedMoonRotation = -1.0f;
    m_alienPortals.clear();
    m_enterMaze = -1.0f;
    m_nextFireEruption = -1.0f;
    m_enterArena = -1.0f;
    // The lights and nodes go with the scene's graphics.
    m_fireEruptions.clear();
}

void AlienHomeSceneScript::Reset()
{
    OnSceneDeactivated();
    // The one thing that leaving the scene keeps and a new game must forget.
    m_runeUsageOffered = false;
}

// The player's speed is measured first because a new eruption is placed by it. The lights come
// next, then the fire, and last the offer of the rune.
void AlienHomeSceneScript::Update(float dt)
{
    Ogre::Vector3 position;
    Ogre::Quaternion orientation;
    // A frame without time would divide by zero, so the last speed is kept then.
    if (dt > 0.0f && StoryWorld::Get()->GetPlacement(IntroSystem::Get()->GetPlayerMID(), position, orientation))
    {
        // Moving 3 units in half a second gives a speed of 6, whatever the direction.
        m_playerSpeed = (position - m_lastPlayerPosition).length() / dt;
        m_lastPlayerPosition = position;
    }
    UpdateMoonRotation(dt);
    // Outside the maze the sun darkens while at least one portal is open and comes back when none
    // is.
    if (!IsInMaze())
        AdjustSunLight(!m_alienPortals.empty(), dt);
    // While a camera sequence runs, the player's light and the darkening in the maze stand still.
    if (!StoryCamSystem::Get()->IsSequenceRunning())
    {
        if (IsInMaze())
        {
            // In the maze the sun goes down and the player's own light comes up in its place;
            // outside, his light sinks back.
            AdjustSunLight(true, dt);
            UpdatePlayerLight(false, dt);
        }
        else
        {
            UpdatePlayerLight(true, dt);
        }
    }
    // Called outside the maze too, so that eruptions begun inside still run out and free their
    // lights and nodes.
    UpdateFireEruptions();
    OfferRuneUsage();
}

// --- The battle master beaten --------------------------------------------------

void AlienHomeSceneScript::OfferRuneUsage()
{
    if (m_runeUsageOffered || !PlayerControl::Get() || !PlayerControl::Get()->GetControlledPerson(false) ||
        !IsBattleMasterDefeated())
        return;
    const MID player = PlayerControl::Get()->GetControlledMID();
    // The wording follows the path the player chose, while the kind of use is the same for both.
    const char* text =
        StoryCamSystem::Get()->HasPlayerChosenSun() ? "Activate Rune of the Sun" : "Activate Rune of the Void";
    StoryWorld::Get()->OfferSelfUsage(player, kAlienHomeActivateRuneUsage, text);
    m_runeUsageOffered = true;
}

// Stages the end of the fight and answers whether it did. The conditions are tested and the
// material is set before anything is queued, so an answer of false leaves no sequence or final
// blow behind.
bool AlienHomeSceneScript::OnBattleMasterDefeated()
{
    if (!IsBattleMasterDefeated())
        return false;
    const PlayerControl* control = PlayerControl::Get();
    const MID master = FindBattleMaster();
    if (!control || !control->GetControlledPerson(false) || master == 0)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    StoryWorld* world = StoryWorld::Get();
    const char* material =
        StoryCamSystem::Get()->HasPlayerChosenSun() ? "BattleMasterDeathSunRune" : "BattleMasterDeathVoidRune";
    if (!world->SetEntityMaterial(master, material))
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    StoryCamSystem::Get()->QueueStoryCamSequence(StoryCamSequence_BattleMasterDeath, kAlienHomeDeathDelay);
    world->StageFinalBlow(control->GetControlledMID(), master);
    // The system may be absent; the ending goes on without the award.
    if (AccomplishmentsSystem* accomplishments = AccomplishmentsSystem::Get())
        accomplishments->AwardPathAccomplishment();
    return true;
}

// --- Triggers ----------------------------------------------------------------

void AlienHomeSceneScript::OnTriggerEnter(Mobile* mobile, Trigger* trigger)
{
    StoryWorld* world = StoryWorld::Get();
    const int function = world->GetTriggerFunction(trigger);
    if (function >= kMoonDir1 && function <= kMoonDir5)
    {
        RequestMoonRotation(function - kMoonDir1, world->GetMID(mobile));
    }
    else if (function == kMaze)
    {
        EnterMaze();
        RequestMoonRotation(kMazeMoonIndex, world->GetMID(mobile));
    }
    else if (function == kArenaFight)
    {
        EnterArena();
    }
    else
    {
        GAME_ASSERT_FAIL();
    }
}

void AlienHomeSceneScript::OnTriggerExit(Mobile* mobile, Trigger* trigger)
{
    // Leaving a moon or arena trigger changes nothing: the moon keeps its last target, and the
    // arena counts as entered until the scene is left.
    if (StoryWorld::Get()->GetTriggerFunction(trigger) == kMaze)
        ExitMaze();
}

// --- The moon ----------------------------------------------------------------

void AlienHomeSceneScript::RequestMoonRotation(int index, MID mid)
{
    if (mid == 0)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (!PlayerControl::Get() || PlayerControl::Get()->GetControlledMID() != mid)
        return;
    if (index < 0 || index >= static_cast<int>(m_moonRotations.size()))
    {
        GAME_ASSERT_FAIL();
        LogErr("AlienHomeSceneScript: no moon_rotation " + std::to_string(index), 2);
        return;
    }
    // Wrapped so that it can be compared with the stored target: an entry of 190 equals the
    // starting angle of -170 and asks for nothing.
    const float requested = Wrap(m_moonRotations[index]);
    // Standing in the same direction again neither announces nor changes anything.
    if (requested == m_requestedMoonRotation)
        return;
    m_requestedMoonRotation = requested;
    const GameScreens* screens = GameScreens::Get();
    const bool fading = screens && screens->HasScreens() && screens->IsFading();
    // After a turn that finished at 100, a request at 110 is silent and one at 116 is announced.
    // The target has been set already, so the moon turns either way.
    if (GameNow() - m_finishedMoonRotation > kMoonCueGap && !fading)
    {
        SoundSystem::Get()->PlaySound2D(kMoonSound, SoundSystem::Group3D, 1.0f, 1.0f, 0.0f, true);
        if (Hud* hud = Hud::Get(); hud && hud->HasScreens())
            hud->ShowStoryText(TextDirectory::Get()->LookupText(kMoonCaption), kMoonCaptionSeconds, kMoonCaptionHeight);
    }
}

void AlienHomeSceneScript::UpdateMoonRotation(float dt)
{
    // Wrapping the difference picks the shorter way round: from 170 to -170 it gives 20, not -340.
    const float diff = Wrap(m_requestedMoonRotation - m_curMoonRotation);
    // The exact comparison works because the last step copies the target instead of adding up to
    // it.
    if (diff == 0.0f)
        return;
    // The turn starts on the frame after the request.
    if (m_beganMoonRotation == -1.0f)
    {
        // Only the start is noted on this frame, so that the time passed is above zero when the
        // first step is worked out.
        m_beganMoonRotation = GameNow();
        return;
    }
    const float t = GameNow() - m_beganMoonRotation;
    GAME_ASSERT(t > 0.0f);
    // Half way through the easing, at 1.5 seconds, the moon turns at 2.5 degrees a second. A new
    // target during a turn keeps the start time, so the speed does not drop again.
    const float ease = std::clamp(t / kMoonEaseSeconds, 0.0f, 1.0f);
    const float step = dt * kMoonDegreesPerSecond * ease;
    // When less than one step is left the moon goes straight to the target, as a full step would
    // overshoot and swing back.
    if (std::fabs(diff) < step)
    {
        m_curMoonRotation = m_requestedMoonRotation;
        // Clearing the start makes the next turn ease in afresh; the finishing time feeds the gap
        // between announcements.
        m_beganMoonRotation = -1.0f;
        m_finishedMoonRotation = GameNow();
    }
    else
    {
        // Wrapped again because the shorter way may lead across 180 degrees.
        m_curMoonRotation = Wrap(m_curMoonRotation + (diff > 0.0f ? step : -step));
    }
    Ogre::SceneNode* sky = FindSkyBoxNode(StoryWorld::Get()->GetSceneManager(GetScene()));
    if (!sky)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    sky->setOrientation(Ogre::Quaternion(Ogre::Degree(m_curMoonRotation), Ogre::Vector3::UNIT_Y));
}

// --- Lights ------------------------------------------------------------------

void AlienHomeSceneScript::AdjustSunLight(bool darken, float dt)
{
    StoryWorld* world = StoryWorld::Get();
    Ogre::Light* sun = FindSun(world->GetSceneManager(GetScene()));
    Ogre::ColourValue full;
    Ogre::ColourValue fullSpecular;
    if (!sun || !world->GetSunColours(GetScene(), full, fullSpecular))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Ogre::ColourValue diffuse = sun->getDiffuseColour();
    Ogre::ColourValue specular = sun->getSpecularColour();
    const float sign = darken ? -1.0f : 1.0f;
    for (int i = 0; i < 3; ++i)
    {
        // Each channel changes in proportion to its full value, so all of them arrive together.
        // With a full value of 0.6 and a frame of 0.1 seconds the change is 0.018.
        diffuse[i] = std::clamp(diffuse[i] + sign * full[i] * dt * kSunChange, 0.0f, full[i]);
        // The specular colour has no course of its own: it follows the new diffuse value, held
        // within its own full value.
        specular[i] = std::clamp(diffuse[i], 0.0f, fullSpecular[i]);
    }
    sun->setDiffuseColour(diffuse);
    sun->setSpecularColour(specular);
}

// Moves the player's light between the camera settings' colour, its lower limit, and the reddish
// cap. A scene without that light or a camera world is left alone.
void AlienHomeSceneScript::UpdatePlayerLight(bool dim, float dt)
{
    Ogre::SceneManager* manager = StoryWorld::Get()->GetSceneManager(GetScene());
    if (!manager || !manager->hasLight(kPlayerLight))
        return;
    const CameraWorld* cameraWorld = CameraSystem::Get()->GetWorld();
    if (!cameraWorld)
        return;
    const Ogre::ColourValue floor = cameraWorld->GetSettings().player_light_colour;
    Ogre::ColourValue floorSpecular = cameraWorld->GetSettings().player_light_colour_specular;
    // Black stands for no specular colour of its own, and the diffuse floor is used instead.
    if (floorSpecular == Ogre::ColourValue::Black)
        floorSpecular = floor;
    Ogre::Light* light = manager->getLight(kPlayerLight);
    Ogre::ColourValue diffuse = light->getDiffuseColour();
    Ogre::ColourValue specular = light->getSpecularColour();
    const float change = dim ? -dt * kPlayerLightDim : dt * kPlayerLightBrighten;
    for (int i = 0; i < 3; ++i)
    {
        // The scene's own colour is the floor, even above the cap.
        diffuse[i] = std::max(std::min(diffuse[i] + change, kPlayerLightCap[i]), floor[i]);
        // Follows the new diffuse value but does not sink below its own floor.
        specular[i] = std::max(diffuse[i], floorSpecular[i]);
    }
    light->setDiffuseColour(diffuse);
    light->setSpecularColour(specular);
}

// --- The maze and the arena ----------------------------------------------------

void AlienHomeSceneScript::EnterMaze()
{
    // Only the first entry is stamped. Stepping into another overlapping maze trigger must not
    // start the quiet time before the fire again.
    if (m_enterMaze == -1.0f)
        m_enterMaze = GameNow();
}

// The player is out of the maze once no maze trigger holds him any more
// (the maze is covered by several that overlap).
void AlienHomeSceneScript::ExitMaze()
{
    StoryWorld* world = StoryWorld::Get();
    // During a scene switch the maze counts as left at once, without asking the triggers.
    if (world->IsSceneSwitchUnderway())
    {
        m_enterMaze = -1.0f;
        return;
    }
    if (!world->HasTriggers(GetScene()))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (!world->IsInsideTrigger(GetScene(), kMaze, IntroSystem::Get()->GetPlayerMID()))
        m_enterMaze = -1.0f;
}

void AlienHomeSceneScript::EnterArena()
{
    // The stamp stays until the scene is left, so walking into the trigger again does not replay
    // the sequence.
    if (m_enterArena != -1.0f)
        return;
    m_enterArena = GameNow();
    StoryCamSystem::Get()->BeginStoryCamSequence(StoryCamSequence_AlienArena);
}

// --- Fire in the maze ----------------------------------------------------------

void AlienHomeSceneScript::UpdateFireEruptions()
{
    const float now = TimeSystem::Get()->GetGameTime();
    Ogre::SceneManager* manager = StoryWorld::Get()->GetSceneManager(GetScene());
    for (auto it = m_fireEruptions.begin(); it != m_fireEruptions.end();)
    {
        FireEruption& eruption = *it;
        if (now > eruption.start + kFireLasts)
        {
            // The light and node belong to this script from EruptFire on, and this is where they
            // are given back to the scene manager.
            if (manager && eruption.light)
                manager->destroyLight(eruption.light);
            if (manager && eruption.node)
            {
                // Sounds must let go of the node before it is destroyed.
                SoundSystem::Get()->StopSoundsOnNode(eruption.node);
                manager->destroySceneNode(eruption.node);
            }
            // Erasing answers the next entry, so the loop advances only for entries that stay.
            it = m_fireEruptions.erase(it);
            continue;
        }
        // The flames break out before the light is set below, so a new light gets its first
        // brightness on the same frame.
        if (!eruption.erupted && now > eruption.start + kFireEruptsAfter)
            EruptFire(eruption);
        if (eruption.light)
        {
            // For a start at 100 the flames count from 101.2, so at 101.45 the brightness is 0.5.
            const float i = FireBrightness(now - eruption.start - kFireEruptsAfter);
            eruption.light->setDiffuseColour(Ogre::ColourValue(i, i, i, 1.0f));
            eruption.light->setSpecularColour(Ogre::ColourValue(i, i, i, 1.0f));
        }
        ++it;
    }
    if (IsFireEruptionDue())
    {
        // The next time is drawn before the attempt, so an eruption that finds no place also waits
        // 3 to 10 seconds instead of trying every frame.
        m_nextFireEruption = now + MathUtil::RangeRandom(kFireGapMin, kFireGapMax);
        StartFireEruption();
    }
}

bool AlienHomeSceneScript::IsFireEruptionDue() const
{
    const float now = TimeSystem::Get()->GetGameTime();
    // On a first visit the next time is still -1 and passes at once, which leaves the 15 quiet
    // seconds to decide. Entering the arena ends new eruptions.
    return IsInMaze() && !IsInArena() && now >= m_enterMaze + kFireQuietSeconds && now >= m_nextFireEruption;
}

void AlienHomeSceneScript::StartFireEruption()
{
    if (!StoryWorld::Get()->IsLandscape(GetScene()))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const Ogre::Vector3 position = ChooseFireEruptionPosition();
    // The zero vector means that no place was found, and nothing is started.
    if (position == Ogre::Vector3::ZERO)
        return;
    BeginFireEruption(position);
    FireEruption eruption;
    eruption.position = position;
    // The clock starts with the warning, not with the flames.
    eruption.start = TimeSystem::Get()->GetGameTime();
    m_fireEruptions.push_back(eruption);
}

// Aims at where the player would be in one second if he kept his speed in the direction he faces,
// then strays up to 5 units to a random side. At a speed of 6 the fire comes between 1 and 11
// units from him. Without a player or a walkable spot the answer is the zero vector.
Ogre::Vector3 AlienHomeSceneScript::ChooseFireEruptionPosition() const
{
    StoryWorld* world = StoryWorld::Get();
    const MID player = world->GetPlayerPersonMID();
    Ogre::Vector3 position;
    Ogre::Quaternion orientation;
    if (player == 0 || !world->GetPlacement(player, position, orientation))
        return Ogre::Vector3::ZERO;
    const Ogre::Quaternion aside(Ogre::Degree(MathUtil::RangeRandom(0.0f, 360.0f)), Ogre::Vector3::UNIT_Y);
    Ogre::Vector3 at = position + (orientation * Ogre::Vector3::NEGATIVE_UNIT_Z) * m_playerSpeed +
                       (aside * Ogre::Vector3::NEGATIVE_UNIT_Z) * MathUtil::RangeRandom(0.0f, kFireAside);
    if (!world->FindWalkable(player, at))
        return Ogre::Vector3::ZERO;
    world->ProjectOntoTerrain(GetScene(), at);
    return at;
}

// Shows the warning: a glowing decal, a shake by nearness and a sound. The flames themselves come
// later from EruptFire.
void AlienHomeSceneScript::BeginFireEruption(const Ogre::Vector3& position)
{
    StoryWorld* world = StoryWorld::Get();
    // The decal's glow starts now. The decal draws with a copy of the
    // material made as it is laid, so the start goes into the material
    // first; a material not used yet has no technique before it is loaded.
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(kFireDecal, Ogre::RGN_AUTODETECT);
    if (material)
        material->load();
    Ogre::Technique* technique = material ? material->getBestTechnique() : nullptr;
    Ogre::Pass* pass = technique && technique->getNumPasses() > 0 ? technique->getPass(0) : nullptr;
    const bool glows = pass && pass->hasFragmentProgram();
    if (glows)
    {
        Ogre::GpuProgramParametersSharedPtr parameters = pass->getFragmentProgramParameters();
        // The constant is looked up first because Ogre throws when an unknown name is set.
        if (parameters && parameters->_findNamedConstantDefinition("timeStart"))
            parameters->setNamedConstant("timeStart", Ogre::ControllerManager::getSingleton().getElapsedTime());
    }
    world->AddTerrainDecal(GetScene(), kFireDecal, position, kFireDecalSize, kFireDecalSeconds);
    // A material without a fragment program still leaves its decal, but the shake and the warning
    // sound are left out.
    if (!glows)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    CameraSystem* cameras = CameraSystem::Get();
    if (cameras->GetCameraNode())
    {
        const float d = cameras->GetCameraPosition().distance(position);
        // The shake weakens evenly with distance: 0.6 at 10 units, nothing from 25 on.
        if (d < kFireShakeReach)
            cameras->StartCameraShake(1.0f - d / kFireShakeReach, kFireShakesPerSecond, kFireShakeSeconds);
    }
    SoundSystem::Get()->PlaySound3DAt(kFireWarnings[MathUtil::RandomBool() ? 0 : 1], position, 8.0f, 0.8f, 0.75f, false,
                                      -1.0f, -1.0f);
}

void AlienHomeSceneScript::EruptFire(FireEruption& eruption)
{
    StoryWorld* world = StoryWorld::Get();
    // Marked before anything can fail, so that a failure is not repeated on every following frame.
    eruption.erupted = true;
    if (!world->IsLandscape(GetScene()))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const float now = TimeSystem::Get()->GetGameTime();
    // The two times, 4 and 5 seconds on, are those between which FireBrightness lets the light
    // fade.
    world->CreateEffectArea(GetScene(), eruption.position, kFireRadius, kFireEffect, kFireStrength, kFireParticles,
                            now + 4.0f, now + 5.0f);
    if (!OptionSystem::Get()->m_disableSound)
        SoundSystem::Get()->PlaySound3D(kFireSounds[std::rand() % 2 == 1 ? 0 : 1], nullptr,
                                        eruption.position + Ogre::Vector3(0.0f, 1.0f, 0.0f), 10.0f, 0.8f, 0.75f, false,
                                        SoundSystem::Group3D, -1.0f, -1.0f);
    // Kept in the eruption so that UpdateFireEruptions can destroy it; it holds the light 2 units
    // above the fire.
    eruption.node = world->CreateUnnamedSceneNode(GetScene(), eruption.position + Ogre::Vector3(0.0f, 2.0f, 0.0f));
    // The light starts black, and its brightness is set each frame from the age of the flames.
    eruption.light =
        world->CreatePointLight(GetScene(), eruption.node, "Fire Eruption " + std::to_string(g_fireLights++),
                                kFireLightRange, Ogre::ColourValue::Black);
}

MID AlienHomeSceneScript::SpawnBattleMaster()
{
    // The name given here is the one FindBattleMaster searches for, so the two must stay the same.
    return StoryWorld::Get()->SpawnPerson(kBattleMaster, kBattleMaster, GetScene(), kBattleMasterPosition,
                                          kBattleMasterOrientation);
}

void AlienHomeSceneScript::PlacePlayerInArena()
{
    StoryWorld* world = StoryWorld::Get();
    const MID player = PlayerControl::Get() ? PlayerControl::Get()->GetControlledMID() : 0;
    // The player must be in control of his own person; while he controls another mobile nobody is
    // moved.
    if (player == 0 || player != world->GetPlayerPersonMID())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    world->PlaceMobile(player, kPlayerArenaPosition, kPlayerArenaOrientation);
    // Followers stand by turns on either side of him.
    int n = 0;
    for (MID follower : world->GetFollowers(GetScene(), player))
    {
        ++n;
        // The first follower is turned by 270 degrees and stands at positive X of the player, the
        // second by 450, which is 90, and stands at negative X.
        const Ogre::Quaternion turn(Ogre::Degree(n * 180.0f + 90.0f), Ogre::Vector3::UNIT_Y);
        world->PlaceMobile(follower, kPlayerArenaPosition + kFollowerSpacing * (turn * Ogre::Vector3::NEGATIVE_UNIT_Z),
                           kPlayerArenaOrientation);
    }
}

void AlienHomeSceneScript::RemovePlayerDevices()
{
    const PlayerControl* control = PlayerControl::Get();
    // The faction is that of whoever the player controls at this moment.
    if (control)
        StoryWorld::Get()->RemoveDevicesOfFaction(GetScene(), control->GetControlledFaction());
}

void AlienHomeSceneScript::RaiseArena(float fraction)
{
    GAME_ASSERT(fraction >= 0.0f && fraction <= 1.0f);
    // A fraction of 1 leaves the arena at its full height, 0.5 lowers it by 15 and 0 by the whole
    // 30.
    StoryWorld::Get()->LowerMovableDecor(GetScene(), (1.0f - fraction) * kArenaDepth);
}

MID AlienHomeSceneScript::FindBattleMaster() const
{
    return StoryWorld::Get()->FindPersonNamed(GetScene(), kBattleMaster);
}

bool AlienHomeSceneScript::IsBattleMasterDefeated() const
{
    const MID master = FindBattleMaster();
    // Beaten means health below 1, not dead, so he can still be standing for the final scene. A
    // master who is not in the scene does not count as beaten.
    return master != 0 && StoryWorld::Get()->GetHealth(master) < 1.0f;
}

// --- Portals -------------------------------------------------------------------

void AlienHomeSceneScript::RegisterAlienPortal(MID portal, bool add)
{
    if (!add)
    {
        m_alienPortals.erase(portal);
        return;
    }
    // A portal opened at 100 gets 89, and 15 seconds after that is 104. Registering an open portal
    // again keeps the time it has.
    m_alienPortals.emplace(portal, GameNow() + kFirstSummonStamp);
}

float AlienHomeSceneScript::GetAlienPortalSpawnTime(MID portal) const
{
    auto found = m_alienPortals.find(portal);
    if (found == m_alienPortals.end())
    {
        GAME_ASSERT_FAIL();
        return -1.0f;
    }
    return found->second;
}

// Changes only a portal that is registered; an unknown one raises an assertion and is not added.
void AlienHomeSceneScript::SetAlienPortalSpawnTime(MID portal, float time)
{
    auto found = m_alienPortals.find(portal);
    if (found == m_alienPortals.end())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    found->second = time;
}

// --- Saved state -----------------------------------------------------------------

// Each value only when it differs from a new game's; the open portals as
// pairs of keys. Portal lists that do not pair up are not read.
template <class Io>
void AlienHomeSceneScript::Fields(Io& io)
{
    io.Field("m_fDegCurMoonRotation", m_curMoonRotation, Omit(kMoonStart));
    io.Field("m_fDegRequestedMoonRotation", m_requestedMoonRotation, Omit(kMoonStart));
    io.Field("m_tmBeganMoonRotation", m_beganMoonRotation, Omit(-1.0f));
    io.Field("m_tmFinishedMoonRotation", m_finishedMoonRotation, Omit(-1.0f));
    if constexpr (Io::kWriting)
    {
        // Each portal is written as two keys in turn, and the reader joins the two lists by index,
        // so the pairs must be written together.
        for (auto& [portal, time] : m_alienPortals)
        {
            MID mid = portal;
            io.Mid("active_portal_mid", mid);
            io.Field("portal_spawn_time", time);
        }
    }
    else if constexpr (Io::kReading)
    {
        std::vector<MID> portals;
        std::vector<float> times;
        io.MidList("active_portal_mid", portals);
        io.List("portal_spawn_time", times);
        // Matching lists of different length would give portals the wrong times, so none of them
        // is taken over.
        if (portals.size() != times.size())
        {
            GAME_ASSERT_FAIL();
            LogErr("AlienHomeSceneScript: the saved portals and their times do not pair up; no portal is open", 2);
        }
        else
        {
            m_alienPortals.clear();
            for (size_t i = 0; i < portals.size(); ++i)
                m_alienPortals[portals[i]] = times[i];
        }
    }
    io.Field("m_tmEnterAlienHomeMaze", m_enterMaze, Omit(-1.0f));
    io.Field("m_tmNextFireEruption", m_nextFireEruption, Omit(-1.0f));
    io.Field("m_tmEnterAlienArena", m_enterArena, Omit(-1.0f));
    io.Field("m_bActivateRuneUsageComplete", m_runeUsageOffered, Omit(false));
}

XmlElement AlienHomeSceneScript::SaveState(const std::string& name)
{
    return FieldWriter<AlienHomeSceneScript>::Save(*this, name);
}

void AlienHomeSceneScript::LoadState(const XmlElement& element)
{
    // Loading goes through the same Fields as saving, so a value added there is handled in both
    // directions.
    FieldReader::Load(*this, element);
}
