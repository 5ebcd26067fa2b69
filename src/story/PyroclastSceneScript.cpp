/*
 * Runs the altar puzzle, the lightning storm and the dream summons of one landscape scene. Dialog
 * answers reach OnDialogSaid, which lights a pillar or puts the burning ones out; the third
 * burning pillar brings up the image, records the path and queues the camera sequence. Update then
 * turns the image, drives the storm and calls the dream summons. The storm depends on
 * OnSceneActivated, which finds the sun light and draws the first strike time; OnSceneDeactivated
 * drops both. Puzzle progress and summon state pass through Fields into the save, while the flash
 * and sun state lives just as long as the scene is current.
 */
#include "story/PyroclastSceneScript.h"

#include <algorithm>
#include <vector>

#include <OgreLight.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "core/EnumMap.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/GameScreens.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/OptionSystem.h"
#include "core/TimeSystem.h"
#include "core/UIScreenType.h"
#include "missions/MissionData.h"
#include "missions/MissionWorld.h"
#include "render/CameraSystem.h"
#include "sound/SoundSystem.h"
#include "story/ConversationData.h"
#include "story/ConversationWorld.h"
#include "story/DreamSummons.h"
#include "story/StoryCamSystem.h"
#include "story/StorySystem.h"
#include "story/StoryWorld.h"

namespace
{
// A burning pillar's beam, its place on the pillar and its drone.
constexpr const char* kPyroPillarBeam = "AltarOfSunAndVoid_PillarBeam";
// Given in the pillar's own frame: ActivatePillar rotates it by the pillar's orientation, so the
// beam sits on the same side however the pillar is turned.
const Ogre::Vector3 kPyroBeamOffset(0.0f, -0.8f, -0.65f);
constexpr const char* kPyroPillarSound = "artifact/Drone 8006_15.ogg";
constexpr float kPyroPillarVolume = 0.9f;
constexpr float kPyroPillarFullVolume = 10.0f;
// The path's image spins this high over the altar.
constexpr const char* kPyroVoidImage = "AltarOfSunAndVoid_VoidImage";
constexpr const char* kPyroSunImage = "AltarOfSunAndVoid_SunImage";
constexpr float kPyroImageHeight = 4.5f;
// A full turn takes 6 seconds (360 / 60).
constexpr float kPyroImageDegreesPerSecond = 60.0f;
constexpr int kPyroPillarsToBurn = 3;
constexpr float kPyroSequenceDelay = 7.0f;
// Where the chosen rune appears.
const Ogre::Vector3 kPyroRunePosition(740.808f, 22.0f, 356.23f);
// The talk uses of a pillar (UsageType_Talk).
constexpr int kPyroTalkUsage = 3;

// The storm.
constexpr float kPyroLightningMin = 1.0f;
constexpr float kPyroLightningMax = 10.0f;
constexpr float kPyroStrikeHeight = 250.0f;
constexpr float kPyroFrontDistance = 300.0f;
constexpr float kPyroFrontSpreadMin = 25.0f;
constexpr float kPyroFrontSpreadMax = 200.0f;
constexpr int kPyroStrikeTries = 10;
constexpr float kPyroStrikeNear = 2070.0f;
constexpr float kPyroStrikeSeconds = 5.0f;
constexpr const char* kPyroLightning = "Flare/mp_lightning";
constexpr const char* kPyroLightningReversed = "Flare/mp_lightning_reverseTexture";
const char* const kPyroThunder[] = {"landscape/WeatherLightnin SFSE02_02_2.ogg",
                                    "landscape/WeatherLightnin SFSE02_02_3.ogg",
                                    "landscape/WeatherLightnin SFSE02_02_4.ogg"};
constexpr float kPyroThunderDistance = 300.0f;
constexpr float kPyroFlashSeconds = 0.5f;

// The dream's aliens.
constexpr int kPyroAlienFaction = 7;
constexpr float kPyroAlienInterval = 5.0f;
constexpr int kPyroAlienLimit = 10;
constexpr const char* kPyroDreamAlien = "alienlegion";
constexpr float kPyroAlienDistance = 100.0f;
constexpr float kPyroAlienHealthFactor = 2.0f;

float PyroNow()
{
    return TimeSystem::Get()->GetGameTime();
}

// Null flags count as the flag not being set, so callers may pass on a missing mission data.
bool PyroHasFlag(const MissionData* flags, const char* flag)
{
    return flags && flags->HasStoryFlag(GetEnum(EnumMap::StoryFlag, flag));
}

// Asserts, and changes nothing, when there is no conversation world or the person has no
// conversation data.
void PyroSetTalkDisabled(MID person, bool disabled)
{
    ConversationWorld* conversations = ConversationWorld::Get();
    if (ConversationData* data = conversations ? conversations->GetConversationData(person) : nullptr)
        data->SetTalkDisabled(disabled);
    else
        GAME_ASSERT_FAIL();
}
}

// One field list serves both loading and saving; the Io type decides the direction at compile
// time.
template <class Io>
void PyroclastSceneScript::Fields(Io& io)
{
    io.Mid("mid_altar", m_altar, kRequired);
    io.Field("chose_sun", m_choseSun, Omit(false));
    io.Field("chose_void", m_choseVoid, Omit(false));
    // The set travels as a vector because MidList is handed a vector; when saving, this copy is
    // what gets written.
    std::vector<MID> pillars(m_activePillars.begin(), m_activePillars.end());
    io.MidList("active_pillar", pillars);
    // Copying back happens just when reading. An empty list leaves the set as it was, so loading
    // relies on a fresh or Reset script.
    if constexpr (Io::kReading)
        if (!pillars.empty())
            m_activePillars = std::set<MID>(pillars.begin(), pillars.end());
    io.Field("id_altar_particles", m_imageId, Omit(0u));
    io.Field("m_tmLastAlienSpawn", m_lastAlienSpawn, Omit(-1.0f));
    io.Field("m_bSpawnedBattlemaster", m_spawnedBattleMaster, Omit(false));
}

void PyroclastSceneScript::LoadState(const XmlElement& element)
{
    FieldReader::Load(*this, element);
}

XmlElement PyroclastSceneScript::SaveState(const std::string& name)
{
    return FieldWriter<PyroclastSceneScript>::Save(*this, name);
}

void PyroclastSceneScript::Reset()
{
    m_altar = 0;
    m_choseSun = false;
    m_choseVoid = false;
    m_activePillars.clear();
    m_imageId = 0;
    m_lastAlienSpawn = -1.0f;
    m_spawnedBattleMaster = false;
    ResetTransient();
}

// -1 in the flash time means no flash has happened. A next strike time of -1 would count as due at
// once, but the null sun holds UpdateLightning back until OnSceneActivated sets both.
void PyroclastSceneScript::ResetTransient()
{
    m_flashTime = -1.0f;
    m_nextLightning = -1.0f;
    m_lightningCount = 0;
    m_flashDiffuse = Ogre::ColourValue::Black;
    m_flashSpecular = Ogre::ColourValue::Black;
    m_flashDirection = Ogre::Vector3::NEGATIVE_UNIT_Y;
    m_sun = nullptr;
}

void PyroclastSceneScript::OnSceneActivated()
{
    StoryWorld* world = StoryWorld::Get();
    Scene* scene = GetScene();
    if (!scene || !world->IsLandscape(scene))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_flashTime = -1.0f;
    m_lightningCount = 0;
    // Drawing the first strike time here puts it 1 to 10 seconds after arrival instead of on the
    // first frame.
    m_nextLightning = PyroNow() + MathUtil::RangeRandom(kPyroLightningMin, kPyroLightningMax);
    // The pointer is found anew at each activation; without it UpdateLightning stops at its guard
    // and no lightning strikes.
    m_sun = FindSun(world->GetSceneManager(scene));
    if (!m_sun)
    {
        GAME_ASSERT_FAIL();
        LogErr("PyroclastSceneScript: the landscape has no sun light", 2);
    }
}

// Forgets the light pointer along with the flash, so it is not used once the scene is no longer
// current. Saved progress stays untouched.
void PyroclastSceneScript::OnSceneDeactivated()
{
    ResetTransient();
}

void PyroclastSceneScript::Update(float dt)
{
    // The spin is the one step that uses dt; the storm and the alien interval compare game times
    // instead.
    SpinImage(dt);
    UpdateLightning();
    UpdateDreamAliens();
    UpdateDreamBattleMaster();
}

// --- The pillars and the altar ---------------------------------------------

void PyroclastSceneScript::OnDialogSaid(Mobile* speaker, MID other, int dialog)
{
    if (!speaker)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (dialog == GetEnum(EnumMap::DialogType, "AltarOfSunAndVoid_BailOut_Response"))
        return ResetPillars();
    // All six answers do the same thing here. Which path they belong to is read later from the
    // story flags, once the third pillar burns.
    static const char* const kChoices[] = {
        "AltarOfSunAndVoid_ChooseVoid1_Response", "AltarOfSunAndVoid_ChooseVoid2_Response",
        "AltarOfSunAndVoid_ChooseVoid3_Response", "AltarOfSunAndVoid_ChooseSun1_Response",
        "AltarOfSunAndVoid_ChooseSun2_Response",  "AltarOfSunAndVoid_ChooseSun3_Response"};
    // A dialog that matches none of the choices falls through and changes nothing.
    for (const char* choice : kChoices)
        if (dialog == GetEnum(EnumMap::DialogType, choice))
            return ActivatePillar(StoryWorld::Get()->GetMID(speaker));
}

void PyroclastSceneScript::ActivatePillar(MID pillar)
{
    // Without this check a repeated answer would put a second beam on the same pillar.
    if (m_activePillars.count(pillar) != 0)
    {
        GAME_ASSERT_FAIL();
        LogErr("PyroclastSceneScript: the pillar " + std::to_string(pillar) + " burns already", 2);
        return;
    }
    StoryWorld* world = StoryWorld::Get();
    Ogre::Vector3 position;
    Ogre::Quaternion orientation;
    if (!world->GetPersonPlacement(pillar, position, orientation))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // No id is kept for the beam: ResetPillars and ClearAltar remove it by its template name.
    world->SpawnSceneParticles(GetScene(), kPyroPillarBeam, position + orientation * kPyroBeamOffset, orientation,
                               -1.0f, kPyroPillarSound, kPyroPillarVolume, kPyroPillarFullVolume);
    // ResetPillars switches the talk on again; ClearAltar does not.
    PyroSetTalkDisabled(pillar, true);
    // The person the camera watches is taken as the one who answered: the talk usage is removed
    // from it and its flags decide the path.
    const MID watched = CameraSystem::Get()->GetWatchedMID();
    if (watched == 0 || !world->IsPerson(watched))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (MissionWorld* missions = MissionWorld::Get())
        missions->RemoveUsage(watched, kPyroTalkUsage, pillar);
    m_activePillars.insert(pillar);
    // The first and second pillar leave here; with the third the size is 3, 3 < 3 fails and the
    // path is settled.
    if (static_cast<int>(m_activePillars.size()) < kPyroPillarsToBurn)
        return;
    const MissionData* flags = world->GetMissionData(watched);
    // Void is tested first, so it wins if both flags are set.
    if (PyroHasFlag(flags, "AltarOfSunAndVoid_ChooseVoid1"))
    {
        ShowImage(kPyroVoidImage);
        m_choseVoid = true;
    }
    else if (PyroHasFlag(flags, "AltarOfSunAndVoid_ChooseSun1"))
    {
        ShowImage(kPyroSunImage);
        m_choseSun = true;
    }
    else
    {
        GAME_ASSERT_FAIL();
        LogErr("PyroclastSceneScript: three pillars burn, but the player chose no path", 2);
    }
    StoryCamSystem::Get()->QueueStoryCamSequence(StoryCamSequence_AltarOfSunAndVoid, kPyroSequenceDelay);
}

// The altar must be a watchable person with a placement. Otherwise the image id keeps its value,
// and while that is 0 SpinImage has nothing to turn.
void PyroclastSceneScript::ShowImage(const char* templateName)
{
    StoryWorld* world = StoryWorld::Get();
    Ogre::Vector3 position;
    Ogre::Quaternion orientation;
    if (!world->IsPerson(m_altar) || !world->IsWatchable(m_altar) ||
        !world->GetPlacement(m_altar, position, orientation))
    {
        GAME_ASSERT_FAIL();
        LogErr("PyroclastSceneScript: no altar " + std::to_string(m_altar) + " for the image", 2);
        return;
    }
    m_imageId =
        world->SpawnSceneParticles(GetScene(), templateName, position + Ogre::Vector3(0.0f, kPyroImageHeight, 0.0f),
                                   Ogre::Quaternion::IDENTITY, -1.0f);
}

void PyroclastSceneScript::ResetPillars()
{
    StoryWorld* world = StoryWorld::Get();
    Scene* scene = world->GetCurrentScene();
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // One call takes the beams of all pillars, since they share a template.
    world->RemoveSceneParticlesOfTemplate(scene, kPyroPillarBeam);
    for (MID pillar : m_activePillars)
    {
        if (!world->IsPerson(pillar))
        {
            GAME_ASSERT_FAIL();
            LogErr("PyroclastSceneScript: the burning pillar " + std::to_string(pillar) + " is gone", 2);
            return;
        }
        PyroSetTalkDisabled(pillar, false);
    }
    // Emptying the set lets the same pillars pass the check in ActivatePillar and burn again.
    m_activePillars.clear();
}

void PyroclastSceneScript::ClearAltar()
{
    StoryWorld* world = StoryWorld::Get();
    Scene* scene = world->GetCurrentScene();
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Both images are named because the chosen path is not looked up; m_choseSun and m_choseVoid
    // stay as they are.
    for (const char* effect : {kPyroPillarBeam, kPyroVoidImage, kPyroSunImage})
        world->RemoveSceneParticlesOfTemplate(scene, effect);
    m_activePillars.clear();
    // With id 0 SpinImage returns early; a stale id would make it search for the removed image and
    // assert.
    m_imageId = 0;
}

// Works from the story flags of the player's own person, not from m_choseSun or m_choseVoid, and
// places nothing if either rune flag is set.
void PyroclastSceneScript::PlaceChosenRune()
{
    StoryWorld* world = StoryWorld::Get();
    const MID player = world->GetPlayerPersonMID();
    const MissionData* flags = player != 0 ? world->GetMissionData(player) : nullptr;
    if (!flags)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (PyroHasFlag(flags, "RuneOfTheSun") || PyroHasFlag(flags, "RuneOfTheVoid"))
    {
        GAME_ASSERT_FAIL();
        LogErr("PyroclastSceneScript: the player holds a rune already; none is placed", 2);
        return;
    }
    // The flag of a path's third answer is what counts as finishing it; Void again goes before
    // Sun.
    const char* rune = PyroHasFlag(flags, "AltarOfSunAndVoid_ChooseVoid3")  ? "Rune of the Void"
                       : PyroHasFlag(flags, "AltarOfSunAndVoid_ChooseSun3") ? "Rune of the Sun"
                                                                            : nullptr;
    if (!rune)
    {
        GAME_ASSERT_FAIL();
        LogErr("PyroclastSceneScript: the player finished no path; no rune is placed", 2);
        return;
    }
    world->SpawnDevice(rune, GetScene(), kPyroRunePosition);
}

void PyroclastSceneScript::SpinImage(float dt)
{
    if (m_imageId == 0)
        return;
    Ogre::SceneNode* node = nullptr;
    if (!StoryWorld::Get()->FindSceneParticles(GetScene(), m_imageId, node))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The image can be found and still have no node, in which case this frame's turn is skipped. A
    // frame of 0.1 s turns it by 6 degrees.
    if (node)
        node->yaw(Ogre::Degree(dt * kPyroImageDegreesPerSecond), Ogre::Node::TS_LOCAL);
}

// --- The storm -------------------------------------------------------------

void PyroclastSceneScript::UpdateLightning()
{
    StoryWorld* world = StoryWorld::Get();
    Scene* scene = GetScene();
    if (!scene || !m_sun || !world->IsLandscape(scene))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const float now = PyroNow();
    // At most one strike falls per frame, and the next is counted from now, so strikes missed
    // during a long frame are not made up.
    if (now >= m_nextLightning)
    {
        StrikeLightning();
        m_nextLightning = now + MathUtil::RangeRandom(kPyroLightningMin, kPyroLightningMax);
    }
    // Holds until the first strike. Afterwards the code below runs each frame, and once the flash
    // is over it writes the scene's own sun values back.
    if (m_flashTime == -1.0f)
        return;
    Ogre::ColourValue diffuse;
    Ogre::ColourValue specular;
    Ogre::Vector3 direction;
    // The scene's sun values are read afresh, so the flash fades into the present light and not
    // into the light at the time of the strike.
    if (!world->GetSunColours(scene, diffuse, specular) || !world->GetSunDirection(scene, direction))
        return;
    // Falls linearly from 1 to 0 over half a second: 0.125 s after the strike f is 0.75, so the
    // colours are three quarters flash. The direction is not blended; it keeps the flash's until f
    // reaches 0, then switches back.
    const float f = std::clamp(1.0f - (now - m_flashTime) / kPyroFlashSeconds, 0.0f, 1.0f);
    if (f != 0.0f)
    {
        m_sun->setDiffuseColour(diffuse * (1.0f - f) + m_flashDiffuse * f);
        m_sun->setSpecularColour(specular * (1.0f - f) + m_flashSpecular * f);
        m_sun->setDirection(m_flashDirection);
    }
    else
    {
        m_sun->setDiffuseColour(diffuse);
        m_sun->setSpecularColour(specular);
        m_sun->setDirection(direction);
    }
}

Ogre::Vector3 PyroclastSceneScript::FindStrikePoint(bool inFront) const
{
    StoryWorld* world = StoryWorld::Get();
    Scene* scene = GetScene();
    const CameraSystem* cameras = CameraSystem::Get();
    const Ogre::Vector3 camera = cameras->GetCameraPosition();
    // The point in the sky over the ground there.
    const auto raise = [&](Ogre::Vector3 point) {
        // The terrain is probed with a copy, so x and z stay as given. Ground at 40 gives a height
        // of 290; where no ground is found the height is 250.
        Ogre::Vector3 ground = point;
        point.y = world->ProjectOntoTerrain(scene, ground) ? ground.y + kPyroStrikeHeight : kPyroStrikeHeight;
        return point;
    };
    if (inFront)
    {
        // Without a camera the direction stays zero, and the point lies just the random sideways
        // distance from the camera position.
        Ogre::Vector3 ahead = cameras->GetCamera() ? cameras->GetCameraDirection() : Ogre::Vector3::ZERO;
        GAME_ASSERT(cameras->GetCamera());
        ahead.y = 0.0f;
        // Looking straight up or down leaves nothing after flattening, and a zero vector has no
        // direction to normalise.
        if (!ahead.isZeroLength())
            ahead.normalise();
        // A deviation of 90 degrees from the vertical is a horizontal unit vector with a random
        // heading. Added to the 300 ahead, it puts the point 100 to 500 from the camera on the
        // ground plane.
        const Ogre::Vector3 side = Ogre::Vector3::UNIT_Y.randomDeviant(Ogre::Degree(90.0f));
        return raise(camera + ahead * kPyroFrontDistance +
                     side * MathUtil::RangeRandom(kPyroFrontSpreadMin, kPyroFrontSpreadMax));
    }
    const float size = world->GetWorldSize(scene);
    Ogre::Vector3 point = Ogre::Vector3::ZERO;
    // Tries points until one is near enough to the camera. If all ten are too far, the last one is
    // used.
    for (int i = 0; i < kPyroStrikeTries; ++i)
    {
        // The range reaches half a world size past each edge: a size of 1000 gives -500 to 1500 on
        // both axes.
        point = raise(Ogre::Vector3(MathUtil::RangeRandom(-0.5f * size, 1.5f * size), 0.0f,
                                    MathUtil::RangeRandom(-0.5f * size, 1.5f * size)));
        if (point.distance(camera) < kPyroStrikeNear)
            break;
    }
    return point;
}

void PyroclastSceneScript::StrikeLightning()
{
    StoryWorld* world = StoryWorld::Get();
    Scene* scene = GetScene();
    if (!world->IsLandscape(scene))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const GameScreens* screens = GameScreens::Get();
    // During a conversation the strike is placed ahead of the camera instead of at a random spot
    // in the landscape.
    const bool talking = screens && screens->HasScreens() && screens->IsScreenActive(UIScreen_Communicate);
    const Ogre::Vector3 point = FindStrikePoint(talking);
    // Counted before use, so the first strike is odd and takes the plain template; the two then
    // alternate.
    ++m_lightningCount;
    world->SpawnSceneParticles(scene, m_lightningCount % 2 == 1 ? kPyroLightning : kPyroLightningReversed, point,
                               Ogre::Quaternion::IDENTITY, PyroNow() + kPyroStrikeSeconds);
    if (!OptionSystem::Get()->m_disableSound)
        SoundSystem::Get()->PlaySound3DAt(kPyroThunder[MathUtil::Rand() % 3], point, kPyroThunderDistance, 1.0f, 1.0f,
                                          false, 0.0f, 0.0f);
    const Ogre::Vector3 camera = CameraSystem::Get()->GetCameraPosition();
    // Nearer strikes flash brighter: full strength up to a distance of 805, 0.45 at 2070 and
    // nothing from 3105 on.
    const float k = std::clamp(1.35f - camera.distance(point) / 2300.0f, 0.0f, 1.0f);
    GAME_ASSERT(k != 0.0f);
    m_flashDiffuse = Ogre::ColourValue::White * k;
    m_flashSpecular = Ogre::ColourValue::White * k;
    // The flash shines from the strike towards the camera; the sun's direction stands in when the
    // two points coincide.
    Ogre::Vector3 direction = camera - point;
    if (direction.isZeroLength())
        world->GetSunDirection(scene, direction);
    direction.y = 0.0f;
    if (!direction.isZeroLength())
        direction.normalise();
    // With a horizontal part of length 1 the light falls at 45 degrees; a strike right overhead
    // has none and shines straight down.
    direction.y = -1.0f;
    m_flashDirection = direction.normalisedCopy();
    // Starts the fade in UpdateLightning; a strike during an earlier flash restarts it at full
    // weight.
    m_flashTime = PyroNow();
}

// --- The dream -------------------------------------------------------------

void PyroclastSceneScript::UpdateDreamAliens()
{
    const StorySystem* story = StorySystem::Get();
    if (!story->IsDreamSequenceActive())
        return;
    const float now = PyroNow();
    // Needs both 5 seconds since the last summons and fewer than 10 of the faction in the scene.
    // The initial -1 makes the first one due from game time 4.
    if (now < m_lastAlienSpawn + kPyroAlienInterval ||
        StoryWorld::Get()->CountFactionInScene(GetScene(), kPyroAlienFaction) >= kPyroAlienLimit)
        return;
    dreams::SummonNearDreamer(GetScene(), kPyroDreamAlien, kPyroAlienDistance, kPyroAlienHealthFactor);
    // The time moves on just after a summons, so when a full scene drops below the limit the next
    // alien need not wait another 5 seconds.
    m_lastAlienSpawn = now;
}

void PyroclastSceneScript::UpdateDreamBattleMaster()
{
    // Called each frame with the saved flag and, unlike the aliens, with no dream check at this
    // level.
    dreams::SummonDreamBattleMaster(GetScene(), m_spawnedBattleMaster);
}
