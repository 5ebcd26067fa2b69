/*
 * Runs a timed fight against waves of flayers, with the start time as its state and -1 for idle. A
 * line of dialog leads through OnDialogSaid to BeginNightmare, which sets the counters; Update
 * then drives spawning and the end test, while OnMobileKilled counts the dead and can pull the
 * next spawn forward. EndNightmare returns to idle. Beside the fight, CheckFragments watches the
 * player's inventory for enough stacked fragments, and notifyMaterialRender hands the camera's
 * direction to a shader.
 */
#include "story/VevudavSceneScript.h"

#include <OgreCamera.h>
#include <OgreGpuProgramParams.h>
#include <OgreMaterial.h>
#include <OgrePass.h>
#include <OgreTechnique.h>

#include "core/EnumMap.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/LogSystem.h"
#include "core/PlayerControl.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "missions/MissionWorld.h"
#include "render/CameraSystem.h"
#include "story/ConversationData.h"
#include "story/ConversationWorld.h"
#include "story/DreamSummons.h"
#include "story/StorySystem.h"
#include "story/StoryWorld.h"

namespace
{
// The soul's lines that open its nightmare realm.
const char* const kVevuNightmareLines[] = {"Entombed_ShadowLand_Freaky", "Entombed_GiveFragment_Accept",
                                           "Entombed_BeholdNightmareRealm_Ready"};
constexpr float kVevuTrackVolume = 0.8f;
// The first wave has 7 flayers, each further nightmare 2 more.
constexpr int kVevuFirstWave = 7;
constexpr int kVevuWaveGrowth = 2;
// A flayer comes every 10 s, 0.15 s sooner for each one before it, and a
// tenth sooner when someone follows the player.
constexpr float kVevuSpawnInterval = 10.0f;
constexpr float kVevuSpawnSpeedUp = 0.15f;
constexpr float kVevuFollowedFactor = 0.9f;
// An upper bound: SpawnFlayer keeps only the z part of a unit direction, so the offset's length is
// 0 to 25. A z part of 0.4 gives 10.
constexpr float kVevuFlayerDistance = 25.0f;
constexpr float kVevuFlayerDeleteDelay = 0.1f;
constexpr float kVevuHintSeconds = 15.0f;
constexpr float kVevuAllCollectedSeconds = 999.0f;
constexpr float kVevuScrollDegrees = -60.0f;
}

// Each Omit value equals the member's initial value in the header and the one Reset sets; keep the
// three in step when a field is added or changed.
template <class Io>
void VevudavSceneScript::Fields(Io& io)
{
    io.Field("m_tmNightmareBegan", m_nightmareBegan, Omit(-1.0f));
    io.Mid("m_midEntombedSoulActiveNightmare", m_entombedSoulActiveNightmare, Omit(MID(0)));
    io.Field("m_tmLastNightmareSpawn", m_lastNightmareSpawn, Omit(-1.0f));
    io.Field("m_nNumSpawned", m_numSpawned, Omit(0));
    io.Field("n_nNumSpawnKilled", m_numSpawnKilled, Omit(0));
    io.Field("m_nMaxToSpawn", m_maxToSpawn, Omit(0));
    io.Field("m_nNumNightmaresTriggered", m_numNightmaresTriggered, Omit(0));
    io.Field("m_bSpawnedBattlemaster", m_spawnedBattleMaster, Omit(false));
}

void VevudavSceneScript::LoadState(const XmlElement& element)
{
    FieldReader::Load(*this, element);
}

XmlElement VevudavSceneScript::SaveState(const std::string& name)
{
    return FieldWriter<VevudavSceneScript>::Save(*this, name);
}

// Touches the members only: unlike EndNightmare it leaves the view, the soundtrack and living
// flayers alone. It also forgets how many nightmares there were, so the next wave has 7 flayers
// again.
void VevudavSceneScript::Reset()
{
    m_nightmareBegan = -1.0f;
    m_entombedSoulActiveNightmare = 0;
    m_lastNightmareSpawn = -1.0f;
    m_numSpawned = 0;
    m_numSpawnKilled = 0;
    m_maxToSpawn = 0;
    m_numNightmaresTriggered = 0;
    m_spawnedBattleMaster = false;
}

void VevudavSceneScript::Update(float dt)
{
    if (IsNightmareActive())
        UpdateNightmare();
    // Runs after UpdateNightmare, so when the nightmare has just ended the fragment hint may
    // already appear in the same update.
    CheckFragments();
    dreams::SummonDreamBattleMaster(GetScene(), m_spawnedBattleMaster);
}

void VevudavSceneScript::OnCameraAttached()
{
    // The view is not among the saved fields, so a nightmare that is already running gets it back
    // here.
    if (IsNightmareActive())
        SetNightmareView(true);
    if (StorySystem::Get()->IsDreamSequenceActive())
        SetNightmareView(true);
}

// The soul is taken from other, not from speaker. The return after the first match keeps one line
// from starting two nightmares.
void VevudavSceneScript::OnDialogSaid(Mobile* speaker, MID other, int dialog)
{
    for (const char* line : kVevuNightmareLines)
        if (dialog == GetEnum(EnumMap::DialogType, line))
        {
            BeginNightmare(other);
            return;
        }
}

void VevudavSceneScript::OnMobileKilled(Mobile* mobile, int sourceA, MID killer, int sourceB)
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const MissionWorld* missions = MissionWorld::Get();
    if (!IsNightmareActive() || !missions ||
        missions->GetTemplateName(StoryWorld::Get()->GetMID(mobile)) != kFlayerTemplate)
        return;
    // Counts flayers by their template, whoever killed them.
    ++m_numSpawnKilled;
    ShowSpawnCount();
    // The wave so far is dead: the next flayer comes at once.
    if (m_numSpawnKilled == m_numSpawned)
        m_lastNightmareSpawn = -1.0f;
}

void VevudavSceneScript::SetNightmareView(bool on)
{
    StoryWorld* world = StoryWorld::Get();
    if (world->GetCurrentScene() != GetScene())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // A missing camera system is only reported; the soundtrack below still changes.
    if (CameraSystem* cameras = CameraSystem::Get())
        cameras->EnableNightmareCompositor(on);
    else
        GAME_ASSERT_FAIL();
    world->SetSoundtrackOverride(GetScene(), on ? kNightmareTrack : "", kVevuTrackVolume);
}

void VevudavSceneScript::BeginNightmare(MID soul)
{
    LogMsg("StorySystem::BeginNightmare");
    StoryWorld* world = StoryWorld::Get();
    const float now = TimeSystem::Get()->GetGameTime();
    m_nightmareBegan = now;
    m_entombedSoulActiveNightmare = soul;
    SetNightmareView(true);
    m_numSpawned = 0;
    m_numSpawnKilled = 0;
    // Must read the count before the next line raises it: the first nightmare gets 2 * 0 + 7 = 7,
    // the third 2 * 2 + 7 = 11.
    m_maxToSpawn = kVevuWaveGrowth * m_numNightmaresTriggered + kVevuFirstWave;
    ++m_numNightmaresTriggered;

    // The soul says no more until the player comes back from its realm.
    ConversationWorld* talk = ConversationWorld::Get();
    ConversationData* soulTalk =
        world->IsPerson(soul) && world->IsWatchable(soul) && talk ? talk->GetConversationData(soul) : nullptr;
    if (soulTalk)
        soulTalk->SetTalkDisabled(true);
    else
        GAME_ASSERT_FAIL();

    // The fragment is handed over at the start, so it does not depend on how the nightmare ends.
    if (const MID player = world->GetPlayerPersonMID(); player != 0)
        world->GiveItemInFreeInventorySlot(player, kFragment);
    else
        GAME_ASSERT_FAIL();
    // Counts as a spawn, so the first flayer comes a full interval later and not at once.
    m_lastNightmareSpawn = now;
}

void VevudavSceneScript::UpdateNightmare()
{
    StoryWorld* world = StoryWorld::Get();
    const float now = TimeSystem::Get()->GetGameTime();
    const float elapsed = now - m_nightmareBegan;
    GAME_ASSERT(elapsed >= 0.0f);
    // Looks for living flayers in the scene instead of comparing kills, so one that vanished
    // without being killed cannot hold up the end. The search runs only once the wave is fully
    // spawned.
    const bool allGone =
        m_numSpawned >= m_maxToSpawn && world->FindPersonsOfTemplate(GetScene(), kFlayerTemplate).empty();
    if (elapsed >= kNightmareSeconds || allGone)
    {
        EndNightmare();
        return;
    }
    // An active continuum holds back new flayers, but the end test above has already run, so the
    // 300 seconds go on counting.
    if (m_numSpawned >= m_maxToSpawn || StorySystem::Get()->IsContinuumActive())
        return;
    // With 6 flayers already spawned this is 10 - 0.15 * 6 = 9.1 s, and with a follower 8.19 s.
    // More followers do not shorten it further.
    float interval = kVevuSpawnInterval - kVevuSpawnSpeedUp * float(m_numSpawned);
    const MID controlled = PlayerControl::Get() ? PlayerControl::Get()->GetControlledMID() : 0;
    if (controlled != 0 && world->GetCurrentScene() &&
        !world->GetFollowers(world->GetCurrentScene(), controlled).empty())
        interval *= kVevuFollowedFactor;
    // After OnMobileKilled has set the last spawn to -1, the difference is now + 1: at game time
    // 500 that is 501, beyond the longest interval of 10.
    if (now - m_lastNightmareSpawn >= interval)
    {
        // May place nothing. The time is noted all the same, so the next try waits an interval,
        // while m_numSpawned stays and the wave keeps its full size.
        SpawnFlayer();
        m_lastNightmareSpawn = now;
    }
}

void VevudavSceneScript::EndNightmare()
{
    StoryWorld* world = StoryWorld::Get();
    // Idle from here on: a flayer that dies before its queued deletion is no longer counted.
    // m_numNightmaresTriggered is kept, so the next wave is bigger.
    m_nightmareBegan = -1.0f;
    m_entombedSoulActiveNightmare = 0;
    m_numSpawned = m_numSpawnKilled = m_maxToSpawn = 0;
    SetNightmareView(false);
    for (MID flayer : world->FindPersonsOfTemplate(GetScene(), kFlayerTemplate))
        world->QueueDelete(flayer, kVevuFlayerDeleteDelay);

    const MID player = world->GetPlayerPersonMID();
    const MissionWorld* missions = MissionWorld::Get();
    const int fragments = player != 0 && missions ? missions->CountItems(player, kFragment) : 0;
    // From four fragments on, CheckFragments takes over the hints.
    if (player != 0 && fragments < kFragmentsForRune)
    {
        std::string text = TextDirectory::Get()->LookupText("RUNE_FRAGMENT_COLLECTED");
        TextDirectory::InsertVar(text, "$NUM$", fragments);
        world->ShowHintText(text, kVevuHintSeconds, true);
    }
}

void VevudavSceneScript::SpawnFlayer()
{
    StoryWorld* world = StoryWorld::Get();
    const MID controlled = PlayerControl::Get() ? PlayerControl::Get()->GetControlledMID() : 0;
    if (controlled == 0 || !world->IsPerson(controlled))
        return;
    if (!world->IsLandscape(world->GetCurrentScene()))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Ogre::Vector3 position;
    Ogre::Quaternion orientation;
    if (!world->GetPlacement(controlled, position, orientation))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // A random horizontal direction, kept to its part along the world's z.
    const Ogre::Vector3 offset = Ogre::Vector3::UNIT_Y.randomDeviant(Ogre::Degree(90.0f)) *
                                 Ogre::Vector3(0.0f, 0.0f, -1.0f) * kVevuFlayerDistance;
    // A half turn about the up axis, applied before the player's own orientation, makes the flayer
    // face the opposite way.
    const Ogre::Quaternion behind = orientation * Ogre::Quaternion(Ogre::Degree(180.0f), Ogre::Vector3::UNIT_Y);
    // A result of 0 means nobody was placed, so the flayer is not counted.
    if (world->SpawnPersonBeside(controlled, kFlayerTemplate, offset, behind) == 0)
        return;
    ++m_numSpawned;
    if (m_numSpawned == 1)
        ShowSpawnCount();
}

// Shows how many are still to be killed, those yet to come included: in a wave of 9 with 4 killed
// it says 5, however many are standing.
void VevudavSceneScript::ShowSpawnCount() const
{
    std::string text = TextDirectory::Get()->LookupText("NIGHTMARE_SPAWN_COUNT");
    TextDirectory::InsertVar(text, "$NUM_SPAWN$", m_maxToSpawn - m_numSpawnKilled);
    StoryWorld::Get()->ShowHintText(text, kVevuHintSeconds, false);
}

void VevudavSceneScript::CheckFragments()
{
    StoryWorld* world = StoryWorld::Get();
    const MissionWorld* missions = MissionWorld::Get();
    const MID player = world->GetPlayerPersonMID();
    if (player == 0 || !missions || missions->CountItems(player, kFragment) < kFragmentsForRune)
        return;
    // The check above counts all fragments, this only the first stack. Stacks of 3 and 1 pass the
    // first test but bring the hint; only 4 in that stack make the rune.
    const int stack = world->GetFirstStackCount(player, kFragment);
    GAME_ASSERT(stack > 0);
    const std::string allCollected = TextDirectory::Get()->LookupText("RUNE_FRAGMENT_ALL_COLLECTED");
    if (stack >= kFragmentsForRune)
    {
        world->ReplaceStackWithRune(player, kFragment, kFragmentRune);
        // The hint is found by its text, so it must be the same string that was shown.
        world->CancelHint(allCollected);
    }
    else if (!IsNightmareActive() && !world->IsHintShowing())
        world->ShowHintText(allCollected, kVevuAllCollectedSeconds, false);
}

Ogre::Vector2 VevudavSceneScript::CameraScroll(const Ogre::Quaternion& orientation, const Ogre::Vector3& direction)
{
    const float yaw = orientation.getYaw().valueDegrees();
    // Straight up has no horizontal part to measure against, so its pitch is set by hand.
    float pitch = 90.0f;
    if (!direction.positionEquals(Ogre::Vector3::UNIT_Y))
    {
        Ogre::Vector3 level(direction.x, 0.0f, direction.z);
        level.normalise();
        // The angle to the horizontal has no sign, so looking down is told by y. A yaw of 90 with
        // a pitch of 30 gives a scroll of (-1.5, -0.5).
        pitch = direction.angleBetween(level).valueDegrees();
        if (direction.y < 0.0f)
            pitch = -pitch;
    }
    return Ogre::Vector2(yaw / kVevuScrollDegrees, pitch / kVevuScrollDegrees);
}

void VevudavSceneScript::notifyMaterialRender(Ogre::uint32 passId, Ogre::MaterialPtr& material)
{
    if (!material)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Ogre::Technique* technique = material->getBestTechnique();
    Ogre::Pass* pass = technique ? technique->getPass(0) : nullptr;
    if (!pass || !pass->hasFragmentProgram())
        return;
    const Ogre::GpuProgramParametersSharedPtr params = pass->getFragmentProgramParameters();
    if (!params)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const Ogre::Camera* camera = CameraSystem::Get() ? CameraSystem::Get()->GetCamera() : nullptr;
    const Ogre::Vector2 scroll = CameraScroll(camera ? camera->getDerivedOrientation() : Ogre::Quaternion::IDENTITY,
                                              camera ? camera->getDerivedDirection() : Ogre::Vector3::ZERO);
    // Ogre raises an exception when a constant is set that the program does not declare, so each
    // name is looked up first.
    if (params->_findNamedConstantDefinition("xCameraScroll"))
        params->setNamedConstant("xCameraScroll", scroll.x);
    if (params->_findNamedConstantDefinition("yCameraScroll"))
        params->setNamedConstant("yCameraScroll", scroll.y);
}
