#include "story/StoryCamSystem.h"

#include <algorithm>

#include <OgreLight.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "core/EnumMap.h"
#include "core/GameScreens.h"
#include "core/Hud.h"
#include "core/LogSystem.h"
#include "core/PlayerControl.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "core/UIScreenType.h"
#include "missions/CareerWorld.h"
#include "missions/MissionData.h"
#include "render/CameraOperator.h"
#include "render/CameraSystem.h"
#include "render/WatchCam.h"
#include "sound/SoundSystem.h"
#include "story/AlaydroSceneScript.h"
#include "story/AlienHomeSceneScript.h"
#include "story/GemaSceneScript.h"
#include "story/IntroSystem.h"
#include "story/MirrorPuzzle.h"
#include "story/PyroclastSceneScript.h"
#include "story/SceneScript.h"
#include "story/StorySystem.h"
#include "story/StoryWorld.h"

const char* const StoryCamSequenceName[] = {"none",
                                            "StatueRiddleComplete",
                                            "MirrorPuzzleComplete",
                                            "AltarOfSunAndVoid",
                                            "AlienMotherShipWormhole",
                                            "AlienArena",
                                            "BattleMasterDeath",
                                            "EndingSpaceView",
                                            "EndingAlaydroView",
                                            "EndingFactionView",
                                            ""};

namespace
{
constexpr const char* kAmbience = "artifact/AmbienceFantasy DSL01_32.ogg";
constexpr float kAmbienceFade = 3.0f;
constexpr float kFadeIn = 3.0f;
constexpr float kFadeOut = 3.0f;
constexpr float kFadeBack = 2.0f;
// The channel groups a sequence pauses.
constexpr int kPausedGroups[] = {SoundSystem::Group3D, SoundSystem::GroupUI, SoundSystem::GroupSoundtrack};
constexpr const char* kPlayerLight = "Player Light";

// The arena rises from the ground over these seconds of its camera
// sequence.
constexpr float kArenaRiseStart = 17.0f;
constexpr float kArenaRiseSeconds = 9.0f;

// The riddle statues' captions, by the point of their camera sequence.
struct RiddleCaption
{
    int point;
    const char* text;
    float seconds;
};
constexpr RiddleCaption kRiddleCaptions[] = {{2, "STATUE_RIDDLE_COURAGE", 2.0f},   {4, "STATUE_RIDDLE_WISDOM", 2.0f},
                                             {6, "STATUE_RIDDLE_VENGEANCE", 2.0f}, {8, "STATUE_RIDDLE_SACRIFICE", 2.0f},
                                             {10, "STATUE_RIDDLE_SPIRIT", 2.0f},   {12, "STATUE_RIDDLE_SUMMARY", 6.0f}};
constexpr int kRiddleSummaryPoint = 12;
// The altar's caption names the chosen path this long.
constexpr float kAltarCaptionSeconds = 12.0f;

GameScreens* Screens()
{
    GameScreens* screens = GameScreens::Get();
    return screens && screens->HasScreens() ? screens : nullptr;
}

void PauseGroups(bool pause)
{
    for (int group : kPausedGroups)
        SoundSystem::Get()->PauseChannelGroup(group, pause);
}

void SetHudVisible(bool visible)
{
    if (Hud* hud = Hud::Get(); hud && hud->HasScreens())
        hud->SetHUDVisible(visible);
}
}

StoryCamSystem::StoryCamSystem() = default;

StoryCamSystem::~StoryCamSystem() = default;

void StoryCamSystem::Init()
{
    LogMsg("StoryCamSystem::Init", 3);
}

bool StoryCamSystem::HasPlayerChosenSun() const
{
    const MissionData* flags = CareerWorld::Get() ? CareerWorld::Get()->GetPlayerPersonMissionData() : nullptr;
    if (flags && flags->HasStoryFlag(kStoryFlagRuneOfTheSun))
        return true;
    if (flags && flags->HasStoryFlag(kStoryFlagRuneOfTheVoid))
        return false;
    GAME_ASSERT_FAIL();
    return false;
}

// --- Queue and begin -------------------------------------------------------

void StoryCamSystem::Tick(float dt)
{
    BeginQueuedSequence();
    UpdateSequence(dt);
}

void StoryCamSystem::QueueStoryCamSequence(int sequence, float delay)
{
    GAME_ASSERT(m_queuedSequence == 0);
    m_queuedSequence = sequence;
    m_queuedBegin = TimeSystem::Get()->GetGameTime() + delay;
}

void StoryCamSystem::BeginQueuedSequence()
{
    if (m_queuedSequence == 0 || m_queuedBegin > TimeSystem::Get()->GetGameTime() || IsSequenceRunning())
        return;
    // A conversation on the screen, or one still sliding away, holds it.
    if (const GameScreens* screens = Screens())
        if (screens->IsScreenActive(UIScreen_Communicate))
            return;
    if (StoryWorld::Get()->IsSceneSwitchUnderway())
        return;
    const int sequence = m_queuedSequence;
    m_queuedSequence = 0;
    m_queuedBegin = -1.0f;
    BeginStoryCamSequence(sequence);
}

void StoryCamSystem::BeginStoryCamSequence(int sequence)
{
    LogMsg("StoryCamSystem::BeginStoryCamSequence:  " + std::to_string(sequence), 2);
    if (IsSequenceRunning())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    StoryWorld* world = StoryWorld::Get();
    if (world->GetPlayerPersonMID() == 0)
        return;
    CameraSystem* cameras = CameraSystem::Get();
    Scene* scene = world->GetCurrentScene();
    if (cameras->GetViewport())
        cameras->EnableRadialBlur(false);
    world->SetAsteroidFieldsHidden(scene, true);
    if (GameScreens* screens = Screens())
        screens->ShowScreen(UIScreen_SceneIntro, false, false);
    // The AI rests with the world (the game runs only the story while a
    // sequence plays); the bullets are hidden.
    world->SetBulletsVisible(false);
    StorySystem* story = StorySystem::Get();
    if (story->IsContinuumActive())
        story->SetContinuum(false);
    cameras->SetStorySequenceRunning(true);

    m_currentSequence = sequence;
    m_step = 0;
    m_returnControl = PlayerControl::Get() ? PlayerControl::Get()->GetControlledMID() : 0;
    NextStep();
}

void StoryCamSystem::NextStep()
{
    if (!IsSequenceRunning())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    ++m_step;
    m_stepStart = TimeSystem::Get()->GetRealTime();
    m_timeInStep = 0.0f;
}

void StoryCamSystem::EndSequence(bool fadeBack)
{
    m_stepStart = -1.0f;
    m_currentSequence = 0;
    m_timeInStep = 0.0f;
    m_step = 0;
    ReturnControlToPlayer();
    if (GameScreens* screens = fadeBack ? Screens() : nullptr)
    {
        screens->SuppressNextLoadingHint();
        screens->StartFadeIn(kFadeBack, Ogre::ColourValue::Black);
    }
    StoryWorld* world = StoryWorld::Get();
    world->SetAsteroidFieldsHidden(world->GetCurrentScene(), false);
    world->SetBulletsVisible(true);
    CameraSystem::Get()->SetStorySequenceRunning(false);
}

void StoryCamSystem::EndRestoredSequence()
{
    LogMsg("StoryCamSystem: the saved sequence " +
               std::string(EnumMap::GetEnumName(StoryCamSequenceName, m_currentSequence)) + " ends",
           2);
    // Nothing was taken from the player when the sequence began: he gets
    // the control he has, or his person.
    if (m_returnControl == 0)
    {
        const PlayerControl* control = PlayerControl::Get();
        m_returnControl = control && control->GetControlledMID() != 0 ? control->GetControlledMID()
                                                                      : IntroSystem::Get()->GetPlayerMID();
    }
    EndSequence(false);
}

void StoryCamSystem::Abort()
{
    GAME_ASSERT_FAIL();
    LogErr("StoryCamSystem: the sequence " +
               std::string(EnumMap::GetEnumName(StoryCamSequenceName, m_currentSequence)) + " cannot go on at step " +
               std::to_string(m_step) + "; it ends",
           2);
    EndSequence(false);
}

void StoryCamSystem::ReturnControlToPlayer()
{
    LogMsg("StoryCamSystem::ReturnControlToPlayer", 2);
    MID back = m_returnControl;
    m_returnControl = 0;
    if (back == 0)
        return;
    CameraSystem* cameras = CameraSystem::Get();
    if (!StoryWorld::Get()->IsWatchable(back))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    cameras->Watch(back);
}

// --- The frame -------------------------------------------------------------

void StoryCamSystem::UpdateSequence(float dt)
{
    if (!IsSequenceRunning())
        return;
    if (m_step == 0)
        return EndRestoredSequence();
    switch (m_currentSequence)
    {
    case StoryCamSequence_StatueRiddleComplete:
        UpdateStatueRiddleComplete();
        break;
    case StoryCamSequence_AlienArena:
        UpdateAlienArena();
        break;
    case StoryCamSequence_MirrorPuzzleComplete:
        UpdateMirrorPuzzleComplete();
        break;
    case StoryCamSequence_AltarOfSunAndVoid:
        UpdateAltarOfSunAndVoid();
        break;
    case StoryCamSequence_AlienMotherShipWormhole:
    case StoryCamSequence_BattleMasterDeath:
    case StoryCamSequence_EndingSpaceView:
    case StoryCamSequence_EndingAlaydroView:
    case StoryCamSequence_EndingFactionView:
        UpdateUnstaged();
        break;
    default:
        GAME_ASSERT_FAIL();
        LogErr("StoryCamSystem: no sequence " + std::to_string(m_currentSequence), 2);
        return;
    }
    m_timeInStep += dt;
}

void StoryCamSystem::EntryStep()
{
    PauseGroups(true);
    SoundSystem::Get()->PlaySoundStream(kAmbience, SoundSystem::GroupCutscene, true, 1.0f);
    SetHudVisible(false);
}

bool StoryCamSystem::SetUp(MID watched, const std::string& cameraSequence)
{
    if (GameScreens* screens = Screens())
    {
        screens->SuppressNextLoadingHint();
        screens->StartFadeIn(kFadeIn, Ogre::ColourValue::Black);
    }
    if (watched == 0 || !StoryWorld::Get()->IsWatchable(watched))
    {
        GAME_ASSERT_FAIL();
        LogErr("StoryCamSystem: nothing to watch for the camera sequence \"" + cameraSequence + "\"", 2);
        return false;
    }
    CameraSystem* cameras = CameraSystem::Get();
    CameraOperator* camera = cameras->CreateCamera(CameraSystem::CameraType_Watch);
    if (!camera)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    camera->SetTarget(watched);
    cameras->SetPendingSequence(cameraSequence);
    return true;
}

void StoryCamSystem::FadeOutStep()
{
    if (GameScreens* screens = Screens())
    {
        screens->SuppressNextLoadingHint();
        screens->StartFadeOut(Ogre::ColourValue::Black, kFadeOut);
    }
    NextStep();
}

void StoryCamSystem::ClosingStep()
{
    const GameScreens* screens = Screens();
    if (screens && !screens->IsFadedOut())
        return;
    EndSequence(true);
    PauseGroups(false);
    SoundSystem::Get()->StopSound(kAmbience, kAmbienceFade);
    SetHudVisible(true);
}

WatchCam* StoryCamSystem::GetWatchCam() const
{
    CameraOperator* camera = CameraSystem::Get()->GetCurrentOperator();
    return camera && camera->GetType() == CameraOperator_Watch ? static_cast<WatchCam*>(camera) : nullptr;
}

bool StoryCamSystem::HasCameraSequenceEnded() const
{
    const WatchCam* watch = GetWatchCam();
    return !watch || (CameraSystem::Get()->GetPendingSequence().empty() && !watch->IsPlayingSequence());
}

void StoryCamSystem::AttachPlayerLightToCamera()
{
    CameraSystem* cameras = CameraSystem::Get();
    Ogre::SceneNode* parent = cameras->GetCameraParentNode();
    Ogre::SceneManager* manager = cameras->GetCamera() ? cameras->GetCamera()->getSceneManager() : nullptr;
    if (!parent || !manager || !manager->hasLight(kPlayerLight))
        return;
    Ogre::Light* light = manager->getLight(kPlayerLight);
    if (light->isAttached())
        light->detachFromParent();
    parent->attachObject(light);
}

AlienHomeSceneScript* StoryCamSystem::GetAlienHome() const
{
    return dynamic_cast<AlienHomeSceneScript*>(SceneScript::Of(StoryWorld::Get()->GetCurrentScene()));
}

AlaydroSceneScript* StoryCamSystem::GetAlaydro() const
{
    return dynamic_cast<AlaydroSceneScript*>(SceneScript::Of(StoryWorld::Get()->GetCurrentScene()));
}

// --- The sequences -----------------------------------------------------------

// The riddle statues' answers one by one as the camera passes them, then
// the summary while the rune appears before the master statue.
void StoryCamSystem::UpdateStatueRiddleComplete()
{
    AlaydroSceneScript* script = GetAlaydro();
    if (!script)
        return Abort();
    switch (m_step)
    {
    case 1:
        EntryStep();
        SetUp(script->GetMasterStatue(), "Statue Riddle Complete");
        NextStep();
        break;
    case 2:
    {
        const WatchCam* watch = GetWatchCam();
        if (!watch)
            return Abort();
        const int point = watch->IsPlayingSequence() ? watch->GetTransitionIndex() : 0;
        for (const RiddleCaption& caption : kRiddleCaptions)
        {
            if (caption.point != point)
                continue;
            const std::string text = TextDirectory::Get()->LookupText(caption.text);
            Hud* hud = Hud::Get();
            if (hud && hud->HasScreens() && hud->GetStoryText() != text)
                hud->ShowStoryText(text, caption.seconds, 1.0f);
            if (point == kRiddleSummaryPoint)
                script->PlaceContinuumRune();
        }
        if (HasCameraSequenceEnded())
            NextStep();
        break;
    }
    case 3:
        FadeOutStep();
        break;
    case 4:
        ClosingStep();
        break;
    default:
        Abort();
    }
}

// The camera follows the beam to the statue, which wakes.
void StoryCamSystem::UpdateMirrorPuzzleComplete()
{
    auto* script = dynamic_cast<GemaSceneScript*>(SceneScript::Of(StoryWorld::Get()->GetCurrentScene()));
    if (!script || !script->GetMirrorPuzzle())
        return Abort();
    switch (m_step)
    {
    case 1:
        EntryStep();
        SetUp(script->GetStatue(), "Mirror Puzzle Complete");
        NextStep();
        break;
    case 2:
        if (HasCameraSequenceEnded())
            NextStep();
        break;
    case 3:
        script->ActivateStatue();
        NextStep();
        break;
    case 4:
        if (m_timeInStep >= 3.0f)
            FadeOutStep();
        break;
    case 5:
        ClosingStep();
        break;
    default:
        Abort();
    }
}

// The camera circles the altar under the spinning image of the chosen
// path, which it names; after the fade the altar is cleared and the
// chosen rune appears.
void StoryCamSystem::UpdateAltarOfSunAndVoid()
{
    auto* script = dynamic_cast<PyroclastSceneScript*>(SceneScript::Of(StoryWorld::Get()->GetCurrentScene()));
    if (!script)
        return Abort();
    switch (m_step)
    {
    case 1:
        EntryStep();
        SetUp(script->GetAltar(), "Altar of Sun and Void");
        NextStep();
        break;
    case 2:
    {
        if (!HasCameraSequenceEnded())
            break;
        const char* caption = script->HasChosenSun()    ? "PATH_OF_SUNS"
                              : script->HasChosenVoid() ? "THREE_CRIMSON_STARS"
                                                        : nullptr;
        GAME_ASSERT(caption);
        if (Hud* hud = Hud::Get(); caption && hud && hud->HasScreens())
            hud->ShowStoryText(TextDirectory::Get()->LookupText(caption), kAltarCaptionSeconds, 1.0f);
        NextStep();
        break;
    }
    case 3:
        if (m_timeInStep >= kAltarCaptionSeconds)
            FadeOutStep();
        break;
    case 4:
    {
        const GameScreens* screens = Screens();
        if (screens && !screens->IsFadedOut())
            break;
        ClosingStep();
        script->ClearAltar();
        const MID player = StoryWorld::Get()->GetPlayerPersonMID();
        if (MissionData* flags = player != 0 ? StoryWorld::Get()->GetMissionData(player) : nullptr)
            flags->AddStoryFlag(GetEnum(EnumMap::StoryFlag, "AltarOfSunAndVoid_ChoiceComplete"));
        else
            GAME_ASSERT_FAIL();
        script->PlaceChosenRune();
        break;
    }
    default:
        Abort();
    }
}

// The battle master comes into the arena, the player and his followers are
// set before him, and the arena rises out of the ground around them.
void StoryCamSystem::UpdateAlienArena()
{
    AlienHomeSceneScript* script = GetAlienHome();
    if (!script)
        return Abort();
    switch (m_step)
    {
    case 1:
    {
        EntryStep();
        const MID master = script->SpawnBattleMaster();
        script->PlacePlayerInArena();
        script->RemovePlayerDevices();
        if (SetUp(master, "Alien Arena"))
            AttachPlayerLightToCamera();
        NextStep();
        break;
    }
    case 2:
        if (const WatchCam* watch = GetWatchCam(); watch && watch->IsPlayingSequence())
        {
            const float s = watch->GetSequenceTime();
            if (s > kArenaRiseStart)
                script->RaiseArena(std::clamp((s - kArenaRiseStart) / kArenaRiseSeconds, 0.0f, 1.0f));
        }
        if (HasCameraSequenceEnded())
        {
            // The arena stands whole, however the camera sequence ended.
            script->RaiseArena(1.0f);
            NextStep();
        }
        break;
    case 3:
        if (m_timeInStep >= 1.0f)
            FadeOutStep();
        break;
    case 4:
    {
        const GameScreens* screens = Screens();
        if (screens && !screens->IsFadedOut())
            break;
        ClosingStep();
        if (const MID player = StoryWorld::Get()->GetPlayerPersonMID(); player != 0)
            if (const MID master = script->FindBattleMaster(); master != 0)
                StoryWorld::Get()->TurnToFace(player, master);
        break;
    }
    default:
        Abort();
    }
}

// No place of the game stages these sequences yet (nothing begins them):
// like an unknown sequence, one that is set is reported every frame.
void StoryCamSystem::UpdateUnstaged()
{
    GAME_ASSERT_FAIL();
    LogErr("StoryCamSystem: no steps for the sequence " +
               std::string(EnumMap::GetEnumName(StoryCamSequenceName, m_currentSequence)),
           2);
}

// --- Saved state -----------------------------------------------------------

XmlElement StoryCamSystem::SaveState()
{
    XmlElement e = XmlElement::Create("StoryCamSystem");
    if (m_currentSequence != 0)
        WriteEnum(e, "cur_story_cam_sequence", m_currentSequence, StoryCamSequenceName);
    if (m_returnControl != 0)
        WriteMID(e, "mid_return_control", m_returnControl);
    if (m_queuedSequence != 0)
        WriteEnum(e, "m_eQueuedStoryCamSequence", m_queuedSequence, StoryCamSequenceName);
    if (m_queuedBegin != -1.0f)
        WriteFloat(e, "m_tmBeginQueuedStoryCamSequence", m_queuedBegin);
    return e;
}

// A sequence saved while it ran comes back without its step: it ends on
// its first frame and gives the player the control back.
void StoryCamSystem::LoadState(const XmlElement& e)
{
    ReadEnum(e, "cur_story_cam_sequence", m_currentSequence, StoryCamSequenceName, false);
    ReadMID(e, "mid_return_control", m_returnControl, false);
    ReadEnum(e, "m_eQueuedStoryCamSequence", m_queuedSequence, StoryCamSequenceName, false);
    ReadFloat(e, "m_tmBeginQueuedStoryCamSequence", m_queuedBegin, false);
    m_step = 0;
    m_stepStart = -1.0f;
    m_timeInStep = 0.0f;
}

void StoryCamSystem::ResetState()
{
    m_currentSequence = 0;
    m_step = 0;
    m_stepStart = -1.0f;
    m_timeInStep = 0.0f;
    m_returnControl = 0;
    m_queuedSequence = 0;
    m_queuedBegin = -1.0f;
}
