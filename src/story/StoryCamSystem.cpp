/*
 * Plays the story's cut-scenes as state machines made of a sequence number and a step number. A
 * sequence is queued or begun directly; BeginStoryCamSequence sets the stage and enters step 1,
 * and UpdateSequence then calls that sequence's handler on each tick until it ends. The handlers
 * share pieces for the entry, the camera, the fade-out and the closing, and EndSequence gives the
 * world and the control back. The ending is a chain: each view ends itself, requests the next
 * scene and queues the next view.
 */
#include "story/StoryCamSystem.h"

#include <algorithm>

#include <OgreLight.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "ai/ActivitySystem.h"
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
#include "platform/particles/ParticleEffect.h"
#include "platform/particles/ParticleManager.h"
#include "render/CameraOperator.h"
#include "render/CameraSystem.h"
#include "render/WatchCam.h"
#include "sound/SoundSystem.h"
#include "story/AlaydroSceneScript.h"
#include "story/AlienHomeSceneScript.h"
#include "story/AlienStellarSceneScript.h"
#include "story/GemaSceneScript.h"
#include "story/IntroSystem.h"
#include "story/MirrorPuzzle.h"
#include "story/PyroclastSceneScript.h"
#include "story/SceneScript.h"
#include "story/StorySystem.h"
#include "story/StoryWorld.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"

// These names go into log lines and saved games, so a changed name no longer matches what an
// existing save holds.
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
// With the start at 17 s the arena stands whole at 26 s of the camera sequence.
constexpr float kArenaRiseSeconds = 9.0f;

// The riddle statues' captions, by the point of their camera sequence.
struct RiddleCaption
{
    int point;
    const char* text;
    float seconds;
};
// A text is shown while the camera's transition index equals its point. The points begin at 2,
// which leaves 0 free to mean that no caption is due.
constexpr RiddleCaption kRiddleCaptions[] = {{2, "STATUE_RIDDLE_COURAGE", 2.0f},   {4, "STATUE_RIDDLE_WISDOM", 2.0f},
                                             {6, "STATUE_RIDDLE_VENGEANCE", 2.0f}, {8, "STATUE_RIDDLE_SACRIFICE", 2.0f},
                                             {10, "STATUE_RIDDLE_SPIRIT", 2.0f},   {12, "STATUE_RIDDLE_SUMMARY", 6.0f}};
constexpr int kRiddleSummaryPoint = 12;
// The altar's caption names the chosen path this long.
constexpr float kAltarCaptionSeconds = 12.0f;
constexpr float kStoryCamWormholeCaption = 20.0f;

// The battle master's death: where he and the player stand, and when in
// the camera sequence he begins to fade.
const Ogre::Vector3 kEndingMasterPosition(451.231f, 40.2f, 1758.49f);
const Ogre::Quaternion kEndingMasterOrientation(-0.511848f, 0.0f, 0.859076f, 0.0f);
const Ogre::Vector3 kEndingPlayerPosition(469.702f, 39.9f, 1767.6f);
constexpr float kEndingMasterFadeStart = 9.0f;

// The ending's places, persons and sky.
constexpr const char* kEndingHomeworld = "Alien Homeworld";
constexpr const char* kEndingJalakar = "Jalakar";
constexpr const char* kEndingAlaydro = "Alaydro";
constexpr const char* kEndingSunMaterial = "AlienHomeworldPathOfTheSun";
constexpr const char* kEndingSunNebula = "RuneOfTheSunNebula";
constexpr const char* kEndingBlackHoleRim = "BlackHoleRim";
constexpr const char* kEndingBlackHoleLightning = "BlackHoleLightning";
constexpr const char* kEndingSkyNode = "SunVoidParticles";
constexpr const char* kEndingAlienTroop = "alienlegion";
constexpr const char* kEndingLizard = "swamplizard";
constexpr int kEndingTroops = 5;
const Ogre::Vector3 kAlienTroopPosition(1482.32f, 2.68432f, 509.626f);
const Ogre::Quaternion kAlienTroopOrientation(0.863464f, 0.0f, 0.504411f, 0.0f);
const Ogre::Vector3 kFriendlyTroopPosition(1630.04f, 2.60083f, 589.751f);
const Ogre::Quaternion kFriendlyTroopOrientation(0.825038f, 0.0f, 0.565077f, 0.0f);
const Ogre::Vector3 kFactionSkyPosition(700.0f, 500.0f, 200.0f);
const Ogre::Vector3 kEndingWallyPosition(523.619f, 18.0f, 578.378f);
const Ogre::Quaternion kEndingWallyOrientation(-0.609037f, 0.0f, -0.793142f, 0.0f);
const Ogre::Vector3 kAlaydroSkyPosition(1000.0f, 550.0f, 615.0f);
constexpr float kEndingCaptionStart = 11.0f;
constexpr float kEndingCaptionHeight = 0.7f;
constexpr float kEndingSoundtrackVolume = 0.6f;
constexpr float kEndingSoundtrackQuiet = 0.4f;
constexpr float kEndingVoiceVolume = 0.7f;
constexpr const char* kEndingSunVoice = "voice/intro/End_1B.ogg";
constexpr const char* kEndingVoidVoice = "voice/intro/End_2B.ogg";

int StoryCamEndMusic()
{
    return GetEnum(EnumMap::SoundType, "EndOfGameSoundtrack");
}

// Null both when there is no GameScreens and when it has no screens, so callers need a single
// test.
GameScreens* Screens()
{
    GameScreens* screens = GameScreens::Get();
    return screens && screens->HasScreens() ? screens : nullptr;
}

// The screen has faded out, or there is none to fade.
bool StoryCamFadedOut()
{
    // Without screens the answer is yes; otherwise the steps that wait for black would never go
    // on.
    const GameScreens* screens = Screens();
    return !screens || screens->IsFadedOut();
}

// The cut-scene group is not in the list, so the ambience and the ending's music and voices, which
// play in it, are not paused here.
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

// The sun is asked first, so a player with both flags counts as having chosen it. With neither
// flag, or without mission data, the answer after the assertion is the void.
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
    // Goes first, so a sequence that falls due runs its first step in this same tick.
    BeginQueuedSequence();
    // The place's own update, which keeps its sky round the camera, waits
    // while a sequence moves the camera.
    if (IsSequenceRunning())
        StoryWorld::Get()->FollowCameraWithSky(StoryWorld::Get()->GetCurrentScene());
    UpdateSequence(dt);
}

void StoryCamSystem::QueueStoryCamSequence(int sequence, float delay)
{
    // There is one place in the queue: a second call before the first sequence has begun replaces
    // it after the assertion. The begin time is on the game clock, so a delay of 2 at 100 s gives
    // 102.
    GAME_ASSERT(m_queuedSequence == 0);
    m_queuedSequence = sequence;
    m_queuedBegin = TimeSystem::Get()->GetGameTime() + delay;
}

void StoryCamSystem::BeginQueuedSequence()
{
    // A queued sequence that cannot begin yet stays queued and is tried again on the next tick;
    // none of these early returns drops it.
    if (m_queuedSequence == 0 || m_queuedBegin > TimeSystem::Get()->GetGameTime() || IsSequenceRunning())
        return;
    // A conversation on the screen, or one still sliding away, holds it.
    if (const GameScreens* screens = Screens())
        if (screens->IsScreenActive(UIScreen_Communicate) || screens->IsScreenSlidingOut(UIScreen_Communicate))
            return;
    // The ending requests a scene switch and queues its next view with no delay. This test holds
    // that view back until the new scene is there.
    if (StoryWorld::Get()->IsSceneSwitchUnderway())
        return;
    // Taken out of the queue before it begins, so the entry is used up even if
    // BeginStoryCamSequence returns early, as it does when there is no player person.
    const int sequence = m_queuedSequence;
    m_queuedSequence = 0;
    m_queuedBegin = -1.0f;
    BeginStoryCamSequence(sequence);
}

// Prepares the world, then records the sequence and enters step 1. EndSequence puts back the
// asteroid fields, the bullets and the camera system's story mark; it does not itself bring back
// the radial blur, the effect areas or the continuum.
void StoryCamSystem::BeginStoryCamSequence(int sequence)
{
    LogMsg("StoryCamSystem::BeginStoryCamSequence:  " + std::to_string(sequence), 2);
    if (IsSequenceRunning())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    StoryWorld* world = StoryWorld::Get();
    // Tested before anything is hidden or switched, so this return leaves the world as it was.
    if (world->GetPlayerPersonMID() == 0)
        return;
    CameraSystem* cameras = CameraSystem::Get();
    Scene* scene = world->GetCurrentScene();
    if (cameras->GetViewport())
        cameras->EnableRadialBlur(false);
    world->SetAsteroidFieldsHidden(scene, true);
    // No fire of the play before burns on through the cut-scene.
    world->ClearEffectAreas(scene);
    if (GameScreens* screens = Screens())
        screens->ShowScreen(UIScreen_SceneIntro, false, false);
    // The AI rests with the world (the game runs only the story while a
    // sequence plays); the bullets are hidden.
    world->SetBulletsVisible(false);
    StorySystem* story = StorySystem::Get();
    if (story->IsContinuumActive())
        story->SetContinuum(false);
    cameras->SetStorySequenceRunning(true);

    // The sequence must be set before NextStep, which refuses to work when none is running. From 0
    // it raises the step to 1, the first case of each handler.
    m_currentSequence = sequence;
    m_step = 0;
    // ReturnControlToPlayer reads this when the sequence ends. Zero means that nobody is handed
    // back.
    m_returnControl = PlayerControl::Get() ? PlayerControl::Get()->GetControlledMID() : 0;
    NextStep();
}

// Enters the following step and restarts its clock. Handlers call it once per step, when the
// step's work or waiting is done; a second call in the same frame would skip a step.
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

// Clears the sequence's state before it hands back the control, so no sequence counts as current
// while the camera changes. Callers pass true when the screen is black and has to fade in again.
// The sound groups, the ambience and the HUD are put back by ClosingStep, not here.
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
    // The current scene is asked for again. In the ending the scene switch is requested after this
    // call, so it is still the scene whose fields were hidden.
    world->SetAsteroidFieldsHidden(world->GetCurrentScene(), false);
    world->SetBulletsVisible(true);
    CameraSystem::Get()->SetStorySequenceRunning(false);
    // The world comes back to life with the player: a sequence leaves no
    // one standing idle, whoever switched the AI off before it.
    if (ActivitySystem* activities = ActivitySystem::Get())
        activities->SetAIDisabled(false);
}

// Runs when UpdateSequence meets a sequence at step 0, the mark LoadState leaves. It ends without
// a fade because this run of the game never faded out for it.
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
        // The saved MID goes first, then whatever is under control now, and last the person
        // IntroSystem holds for the player.
        m_returnControl = control && control->GetControlledMID() != 0 ? control->GetControlledMID()
                                                                      : IntroSystem::Get()->GetPlayerMID();
    }
    EndSequence(false);
}

// The way out for a handler that lacks its script, its camera or a matching step. The message is
// written before EndSequence, which clears the sequence and step it names.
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
    // Forgotten before the checks below, so the control is handed back at most once, even if the
    // object can no longer be watched.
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
    // A sequence begun in play stands at step 1 or higher, so 0 marks one that came out of a saved
    // game.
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
        UpdateAlienMotherShipWormhole(dt);
        break;
    case StoryCamSequence_BattleMasterDeath:
        UpdateBattleMasterDeath();
        break;
    case StoryCamSequence_EndingSpaceView:
        UpdateEndingSpaceView();
        break;
    case StoryCamSequence_EndingAlaydroView:
        UpdateEndingAlaydroView();
        break;
    case StoryCamSequence_EndingFactionView:
        UpdateEndingFactionView();
        break;
    default:
        GAME_ASSERT_FAIL();
        LogErr("StoryCamSystem: no sequence " + std::to_string(m_currentSequence), 2);
        return;
    }
    // Added after the handler has run. Step 1 of a sequence just begun sees 0, while a step
    // entered from a handler first runs with one frame already counted, 0.02 s at 50 frames a
    // second. A rest left after EndSequence does no harm, since NextStep clears it.
    m_timeInStep += dt;
}

// Goes before SetUp in step 1. Its three calls are undone by ClosingStep. The space view of the
// ending does not use it, because music takes the place of the ambience there.
void StoryCamSystem::EntryStep()
{
    PauseGroups(true);
    SoundSystem::Get()->PlaySoundStream(kAmbience, SoundSystem::GroupCutscene, true, 1.0f);
    SetHudVisible(false);
}

bool StoryCamSystem::SetUp(MID watched, const std::string& cameraSequence)
{
    // The fade-in starts before the checks, so the screen comes back from black even when there is
    // nothing to watch.
    if (GameScreens* screens = Screens())
    {
        screens->SuppressNextLoadingHint();
        screens->StartFadeIn(kFadeIn, Ogre::ColourValue::Black);
    }
    // A MID of 0 is what a failed spawn or lookup gives, so handlers can pass their result on
    // without testing it. A false answer does not stop the sequence by itself; the handler decides
    // what follows.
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
    // The name just waits here until the camera takes it up. HasCameraSequenceEnded counts a
    // waiting name as not ended, so the next step does not rush past before the camera has
    // started.
    cameras->SetPendingSequence(cameraSequence);
    return true;
}

// Starts the fade and moves on at once. The step that follows has to wait for black itself,
// through StoryCamFadedOut or ClosingStep.
void StoryCamSystem::FadeOutStep()
{
    if (GameScreens* screens = Screens())
    {
        screens->SuppressNextLoadingHint();
        screens->StartFadeOut(Ogre::ColourValue::Black, kFadeOut);
    }
    NextStep();
}

// Called on each frame of the last step and does nothing until the screen is black. Then it closes
// the sequence in one go, and since that clears the sequence, the handler is not called for it
// again.
void StoryCamSystem::ClosingStep()
{
    if (!StoryCamFadedOut())
        return;
    EndSequence(true);
    PauseGroups(false);
    SoundSystem::Get()->StopSound(kAmbience, kAmbienceFade);
    SetHudVisible(true);
}

WatchCam* StoryCamSystem::GetWatchCam() const
{
    CameraOperator* camera = CameraSystem::Get()->GetCurrentOperator();
    // The type test is what makes the static_cast valid. Any other kind of camera gives null.
    return camera && camera->GetType() == CameraOperator_Watch ? static_cast<WatchCam*>(camera) : nullptr;
}

bool StoryCamSystem::HasCameraSequenceEnded() const
{
    const WatchCam* watch = GetWatchCam();
    // A missing watch camera counts as ended, so a step that waits for the camera cannot wait for
    // ever. Otherwise the sequence must be neither pending nor playing.
    return !watch || (CameraSystem::Get()->GetPendingSequence().empty() && !watch->IsPlayingSequence());
}

void StoryCamSystem::AttachPlayerLightToCamera()
{
    CameraSystem* cameras = CameraSystem::Get();
    Ogre::SceneNode* parent = cameras->GetCameraParentNode();
    Ogre::SceneManager* manager = cameras->GetCamera() ? cameras->GetCamera()->getSceneManager() : nullptr;
    // Ogre throws when asked for a light it does not know, so the name is tested before getLight.
    if (!parent || !manager || !manager->hasLight(kPlayerLight))
        return;
    Ogre::Light* light = manager->getLight(kPlayerLight);
    // Ogre refuses to attach an object that already hangs on a node, so the light has to leave its
    // old one first.
    if (light->isAttached())
        light->detachFromParent();
    parent->attachObject(light);
}

AlienHomeSceneScript* StoryCamSystem::GetAlienHome() const
{
    // Null for a scene that runs another kind of script or none. Unlike SceneScript::Find it does
    // not assert, and the handlers answer null with Abort.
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
    // Looked up anew on each call instead of being kept, so if the scene changes halfway the
    // sequence ends rather than using the script of a scene that was left.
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
        // When the camera plays nothing the point is 0, which matches no caption.
        const int point = watch->IsPlayingSequence() ? watch->GetTransitionIndex() : 0;
        for (const RiddleCaption& caption : kRiddleCaptions)
        {
            if (caption.point != point)
                continue;
            const std::string text = TextDirectory::Get()->LookupText(caption.text);
            Hud* hud = Hud::Get();
            // The camera stays at a point for many frames. Comparing with the text on the screen
            // keeps the caption from being started again on each of them.
            if (hud && hud->HasScreens() && hud->GetStoryText() != text)
                hud->ShowStoryText(text, caption.seconds, 1.0f);
            // This holds on each frame the camera spends at point 12, so PlaceContinuumRune has to
            // bear repeated calls.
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
        // A step of its own that is left at once, so the statue is woken a single time. Step 4
        // then holds the view for three seconds before the fade.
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
        // The caption waits until the camera has finished. Step 3 then lasts as long as the
        // caption, 12 seconds, so the fade does not cut it short.
        if (!HasCameraSequenceEnded())
            break;
        const char* caption = script->HasChosenSun()    ? "PATH_OF_SUNS"
                              : script->HasChosenVoid() ? "THREE_CRIMSON_STARS"
                                                        : nullptr;
        // With neither path chosen there is no caption, but the sequence still goes on to its end.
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
        // ClosingStep makes the same test, but when it returns early this case would carry on. The
        // break here keeps the altar, the flag and the rune for the single frame in which the
        // sequence closes.
        if (!StoryCamFadedOut())
            break;
        ClosingStep();
        script->ClearAltar();
        const MID player = StoryWorld::Get()->GetPlayerPersonMID();
        // A missing player or missing mission data costs the flag alone; the rune is placed all
        // the same.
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
        // The master must exist before SetUp, because the camera watches him. If the spawn gives
        // 0, SetUp fails and the light stays where it is.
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
            // At 21.5 s the share is (21.5 - 17) / 9 = 0.5, so the arena is half risen. The clamp
            // holds it at 1 if the camera sequence runs on past 26 s.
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
        // Tested ahead of ClosingStep, as at the altar, so that the player is turned towards the
        // master once, when the sequence closes.
        if (!StoryCamFadedOut())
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

// The mother ship's shield fades and the wormhole behind it shows.
void StoryCamSystem::UpdateAlienMotherShipWormhole(float dt)
{
    StoryWorld* world = StoryWorld::Get();
    Scene* scene = world->GetCurrentScene();
    // Tested before the script and before step 1 does anything. Being in the wrong place is
    // treated as a normal end, with a log line, no assertion and no fade.
    if (!scene || world->IsLandscape(scene) || world->IsSceneSwitchUnderway())
    {
        LogMsg("StoryCamSystem: the mother ship's wormhole is shown only in its star system", 2);
        return EndSequence(false);
    }
    auto* script = dynamic_cast<AlienStellarSceneScript*>(SceneScript::Of(scene));
    if (!script)
        return Abort();
    switch (m_step)
    {
    case 1:
        EntryStep();
        SetUp(script->GetMotherShip(), "Alien Mother Ship Wormhole");
        NextStep();
        break;
    case 2:
        // The order of the two tests matters: LowerShieldStep moves the shield on by dt with each
        // call, so it must not be called until the camera sequence has ended. The step is left
        // when it reports true.
        if (!HasCameraSequenceEnded() || !script->LowerShieldStep(dt))
            break;
        script->SetWormholeExposed();
        ShowCaption("ALIEN_MOTHER_SHIP_WORMHOLE_APPEARS", kStoryCamWormholeCaption, 1.0f);
        NextStep();
        break;
    case 3:
        // The same length as the caption, so the fade begins as the 20 seconds run out.
        if (m_timeInStep >= kStoryCamWormholeCaption)
            FadeOutStep();
        break;
    case 4:
        ClosingStep();
        break;
    default:
        Abort();
    }
}

// The beaten battle master fades away before the player; then the view
// leaves for the alien home world's star system, where the ending begins.
void StoryCamSystem::UpdateBattleMasterDeath()
{
    AlienHomeSceneScript* script = GetAlienHome();
    if (!script)
        return Abort();
    StoryWorld* world = StoryWorld::Get();
    // Looked up on each frame. Steps 3 and 4 do not use him, so the sequence can finish after he
    // is gone.
    const MID master = script->FindBattleMaster();
    switch (m_step)
    {
    case 1:
    {
        if (master == 0)
            return Abort();
        EntryStep();
        // Nothing is given back: the ending follows.
        world->TakeControlAway();
        // With 0 here, EndSequence in step 4 leaves the camera alone, and no control comes back
        // between this sequence and the ending.
        m_returnControl = 0;
        const MID player = world->GetPlayerPersonMID();
        world->EndEffectsAndRay(master);
        if (player != 0)
            world->EndEffectsAndRay(player);
        world->DestroySceneEffects(world->GetCurrentScene());
        if (SetUp(master, "Battle Master Death"))
            AttachPlayerLightToCamera();
        world->PlaceMobile(master, kEndingMasterPosition, kEndingMasterOrientation);
        if (player != 0)
        {
            world->PlaceMobile(player, kEndingPlayerPosition, Ogre::Quaternion::IDENTITY);
            // Comes after both have been placed, because the direction depends on where they
            // stand. It replaces the neutral orientation given just above.
            world->TurnToFace(player, master);
        }
        NextStep();
        break;
    }
    case 2:
    {
        const WatchCam* watch = GetWatchCam();
        // While the camera plays, the fade is due at 9 s of its sequence. When it does not play,
        // it has either not begun, and the step waits, or it has ended or is missing, and the step
        // goes on.
        const bool due = watch && watch->IsPlayingSequence() ? watch->GetSequenceTime() >= kEndingMasterFadeStart
                                                             : HasCameraSequenceEnded();
        if (!due)
            break;
        if (master == 0 || !world->StartMaterialTime(master, true))
            GAME_ASSERT_FAIL();
        NextStep();
        break;
    }
    case 3:
        if (HasCameraSequenceEnded())
            FadeOutStep();
        break;
    case 4:
    {
        // ClosingStep is not used here, because it would start the paused sound groups again and
        // show the HUD, and the ending needs neither. The ambience alone is stopped.
        if (!StoryCamFadedOut())
            break;
        // The channel groups stay paused through the ending.
        EndSequence(true);
        SoundSystem::Get()->StopSound(kAmbience, kAmbienceFade);
        std::string stellar;
        const MID planet = world->FindPlanet(kEndingHomeworld, stellar);
        Scene* scene = world->GetCurrentScene();
        if (planet == 0 || stellar.empty() || world->GetSceneName(scene) == stellar)
        {
            GAME_ASSERT_FAIL();
            LogErr("StoryCamSystem: no star system of the planet \"" + std::string(kEndingHomeworld) +
                       "\" to end the game in",
                   2);
            break;
        }
        world->RequestSceneSwitch(stellar, false);
        // Queued after EndSequence, since a queued sequence does not begin while another runs. The
        // delay is 0, but the scene switch requested above holds it back until the star system is
        // there.
        QueueStoryCamSequence(StoryCamSequence_EndingSpaceView, 0.0f);
        world->StopSceneSoundtracks(scene);
        SoundSystem::Get()->StopAll3DSounds();
        break;
    }
    default:
        Abort();
    }
}

// The alien home world from space: it turns into a sun, or falls into a
// black hole, by the path the player chose.
void StoryCamSystem::UpdateEndingSpaceView()
{
    StoryWorld* world = StoryWorld::Get();
    const MID planet = FindAlienHomeworld();
    switch (m_step)
    {
    case 1:
        // Stands in for EntryStep: the same pause and hidden HUD, but with the ending's music in
        // place of the ambience.
        PauseGroups(true);
        SoundSystem::Get()->PlayLibrarySoundStream(StoryCamEndMusic(), SoundSystem::GroupCutscene, true,
                                                   kEndingSoundtrackVolume);
        SetHudVisible(false);
        SetUp(planet, "Ending Space View");
        // The sun's material is set once, here. The black hole needs no preparation, because
        // UpdateBlackHoleEnding makes its effects as their times come.
        if (planet != 0 && HasPlayerChosenSun())
        {
            if (!world->SetEntityMaterial(planet, kEndingSunMaterial) || !world->StartMaterialTime(planet, false))
                GAME_ASSERT_FAIL();
        }
        NextStep();
        break;
    case 2:
    {
        const bool sun = HasPlayerChosenSun();
        if (sun)
            UpdateSunEnding(planet, m_timeInStep);
        else
            UpdateBlackHoleEnding(planet, m_timeInStep);
        // From 11 s on the caption is asked for again on each frame with half a second to live, so
        // it stays up for the rest of the step and goes soon after it.
        if (m_timeInStep >= kEndingCaptionStart)
            ShowCaption(sun ? "ALIEN_PLANET_SUN_ENDING" : "ALIEN_PLANET_BLACK_HOLE_ENDING", 0.5f, 1.0f);
        if (HasCameraSequenceEnded())
            FadeOutStep();
        break;
    }
    case 3:
        SwitchToEndingPlace(kEndingJalakar, StoryCamSequence_EndingFactionView);
        break;
    default:
        Abort();
    }
}

// Once the screen has faded out the sequence ends, the landscape of the
// ending's next view is entered and that view's sequence queued.
void StoryCamSystem::SwitchToEndingPlace(const char* landscape, int nextSequence)
{
    // Called on each frame of a view's last step, and does nothing until the screen is black.
    if (!StoryCamFadedOut())
        return;
    // The order matters: the running view has to end first, because BeginQueuedSequence holds the
    // next one back as long as any sequence runs.
    EndSequence(true);
    StoryWorld::Get()->RequestSceneSwitch(landscape, true);
    QueueStoryCamSequence(nextSequence, 0.0f);
}

// On Jalakar the aliens' legion faces the player's faction under the
// chosen path's sky.
void StoryCamSystem::UpdateEndingFactionView()
{
    StoryWorld* world = StoryWorld::Get();
    switch (m_step)
    {
    case 1:
    {
        GAME_ASSERT(world->GetSceneName(world->GetCurrentScene()) == kEndingJalakar);
        RemoveSceneObjects(std::string());
        const MID zeek = SpawnStoryPerson(kEndingAlienTroop, "zeek", kAlienTroopPosition, kAlienTroopOrientation);
        // Makes AlienTroop1 to AlienTroop5, all at the spot given to zeek; nothing here spreads
        // them out. The camera watches zeek, which is why his MID is the one kept.
        for (int i = 1; i <= kEndingTroops; ++i)
            SpawnStoryPerson(kEndingAlienTroop, "AlienTroop" + std::to_string(i), kAlienTroopPosition,
                             kAlienTroopOrientation);
        GAME_ASSERT(world->GetPlayerPersonMID() != 0);
        const FactionSystem* factions = FactionSystem::Get();
        const Faction* faction = factions ? factions->GetFaction(factions->GetPlayerFaction()) : nullptr;
        // Without a faction or a troop template the view still plays, with the aliens alone.
        if (faction && !faction->GetNewTroopTemplate().empty())
        {
            for (int i = 1; i <= kEndingTroops; ++i)
                SpawnStoryPerson(faction->GetNewTroopTemplate(), "FriendlyTroop" + std::to_string(i),
                                 kFriendlyTroopPosition, kFriendlyTroopOrientation);
        }
        else
        {
            GAME_ASSERT_FAIL();
        }
        MakeEndingSky(kFactionSkyPosition);
        SetUp(zeek, "Ending Faction View");
        NextStep();
        break;
    }
    case 2:
        if (HasCameraSequenceEnded())
            NextStep();
        break;
    case 3:
        // FadeOutStep has already moved on to step 4. Falling through asks for black in the same
        // frame, so with no screens to fade the switch happens at once.
        FadeOutStep();
        [[fallthrough]];
    case 4:
        SwitchToEndingPlace(kEndingAlaydro, StoryCamSequence_EndingAlaydroView);
        break;
    default:
        Abort();
    }
}

// On Alaydro a swamp lizard watches the chosen path's sky while the last
// words are spoken; then the credits.
void StoryCamSystem::UpdateEndingAlaydroView()
{
    StoryWorld* world = StoryWorld::Get();
    SoundSystem* sound = SoundSystem::Get();
    switch (m_step)
    {
    case 1:
    {
        GAME_ASSERT(world->GetSceneName(world->GetCurrentScene()) == kEndingAlaydro);
        RemoveSceneObjects(kEndingLizard);
        const MID wally = SpawnStoryPerson(kEndingLizard, "wally", kEndingWallyPosition, kEndingWallyOrientation);
        MakeEndingSky(kAlaydroSkyPosition);
        SetUp(wally, "Ending Alaydro View");
        NextStep();
        break;
    }
    case 2:
        if (!GetWatchCam())
        {
            GAME_ASSERT_FAIL();
            break;
        }
        if (!HasCameraSequenceEnded())
            break;
        ShowCaption(HasPlayerChosenSun() ? "RUNE_OF_THE_SUN_ENDING" : "RUNE_OF_THE_VOID_ENDING", 10.0f,
                    kEndingCaptionHeight);
        NextStep();
        break;
    case 3:
        // The music sinks from 0.6 by 0.15 a second: 0.45 after one second and the floor of 0.4
        // after about 1.3 s, before the voice starts at 2 s.
        sound->SetLibrarySoundStreamVolume(StoryCamEndMusic(),
                                           std::clamp(kEndingSoundtrackVolume - 0.15f * m_timeInStep,
                                                      kEndingSoundtrackQuiet, kEndingSoundtrackVolume));
        if (m_timeInStep >= 2.0f)
        {
            sound->PlaySoundStream(HasPlayerChosenSun() ? kEndingSunVoice : kEndingVoidVoice,
                                   SoundSystem::GroupCutscene, false, kEndingVoiceVolume);
            NextStep();
        }
        break;
    case 4:
        // Asks which voice is sounding, not which path was chosen. Each frame gives the caption
        // five more seconds, so it lasts through the speech and a little beyond. When neither
        // voice sounds, also if it could not start, the step goes on.
        if (sound->IsSoundStreamActive(kEndingSunVoice))
            ShowCaption("RUNE_OF_THE_SUN_ENDING", 5.0f, kEndingCaptionHeight);
        else if (sound->IsSoundStreamActive(kEndingVoidVoice))
            ShowCaption("RUNE_OF_THE_VOID_ENDING", 5.0f, kEndingCaptionHeight);
        else
            NextStep();
        break;
    case 5:
        // The music climbs back from 0.4 by 0.1 a second, reaches 0.6 after two seconds and stays
        // there until the step ends at 9 s.
        sound->SetLibrarySoundStreamVolume(
            StoryCamEndMusic(),
            std::clamp(kEndingSoundtrackQuiet + 0.1f * m_timeInStep, kEndingSoundtrackQuiet, kEndingSoundtrackVolume));
        if (m_timeInStep < 9.0f)
            break;
        StorySystem::Get()->SetStoryText("FINAL_BATTLE_ENDS");
        if (GameScreens* screens = Screens())
        {
            screens->SuppressNextLoadingHint();
            screens->StartFadeOut(Ogre::ColourValue::Black, kFadeOut);
        }
        NextStep();
        // NextStep has already set step 6, so its wait for black may begin in this same frame.
        [[fallthrough]];
    case 6:
    {
        if (!StoryCamFadedOut())
            break;
        // Restarts the step's clock at black, so the eight seconds of step 7 are counted from
        // there and not from the start of the fade.
        NextStep();
        break;
    }
    case 7:
        if (m_timeInStep < 8.0f)
            break;
        EndSequence(true);
        if (GameScreens* screens = Screens())
            screens->ShowScreen(UIScreen_Credits, true, true);
        break;
    default:
        Abort();
    }
}

// --- The ending's pieces -------------------------------------------------------

MID StoryCamSystem::FindAlienHomeworld() const
{
    // FindPlanet also fills in the star system's name. It is needed here just for the call and is
    // dropped.
    std::string stellar;
    return StoryWorld::Get()->FindPlanet(kEndingHomeworld, stellar);
}

void StoryCamSystem::UpdateSunEnding(MID planet, float t)
{
    StoryWorld* world = StoryWorld::Get();
    // The share f is 0 up to 5 s and grows by 0.2 a second. At 7.5 s it is 0.5 and the glow is
    // half grey; from 10 s on the glow is black.
    const float f = t > 5.0f ? std::clamp((t - 5.0f) * 0.2f, 0.0f, 1.0f) : 0.0f;
    if (!world->UpdatePlanetGlow(planet, Ogre::ColourValue(1.0f - f, 1.0f - f, 1.0f - f, 1.0f)))
        GAME_ASSERT_FAIL();
    if (t <= 5.0f)
        return;
    Scene* scene = world->GetCurrentScene();
    particles::ParticleEffect* nebula = particles::ParticleManager::Instance().Find(kEndingSunNebula);
    // This runs on each frame, so the nebula is made once, when the scene does not have it yet. On
    // later frames the effect found by name above is the one that gets scaled.
    if (!world->HasParticleSystem(scene, kEndingSunNebula))
    {
        Ogre::SceneNode* node = world->GetSceneNode(FindAlienHomeworld());
        nebula = node ? world->MakeParticleSystem(scene, kEndingSunNebula, kEndingSunNebula, node, true) : nullptr;
        if (!nebula)
        {
            GAME_ASSERT_FAIL();
            return;
        }
    }
    // The nebula grows steadily from 0.3 times the planet's size at 5 s to 3 times at 14 s, where
    // (14 - 5) * 0.1 + 0.1 is 1. There is no upper limit, so it grows for as long as the step
    // lasts.
    if (nebula)
        nebula->SetScale(3.0f * world->GetPlanetSize(planet) * ((t - 5.0f) * 0.1f + 0.1f));
}

void StoryCamSystem::UpdateBlackHoleEnding(MID planet, float t)
{
    StoryWorld* world = StoryWorld::Get();
    // The same course as in UpdateSunEnding, but here f darkens the planet's own colour too, so
    // both glow and planet are black from 10 s on.
    const float f = t > 5.0f ? std::clamp((t - 5.0f) * 0.2f, 0.0f, 1.0f) : 0.0f;
    const Ogre::ColourValue glow(1.0f - f, 1.0f - f, 1.0f - f, 1.0f);
    if (!world->UpdatePlanetGlow(planet, glow))
        GAME_ASSERT_FAIL();
    // When the planet cannot be darkened, nothing further is done in this frame: no effects are
    // made and the camera's effect is not set.
    if (!world->SetPlanetColourMult(planet, 1.0f - f))
        return;
    Scene* scene = world->GetCurrentScene();
    const float size = world->GetPlanetSize(planet);
    // Makes an effect on the node of the given object under its own template name, the name
    // HasParticleSystem is asked for below, and sizes it at three times the planet.
    const auto make = [&](const char* name, MID on) {
        Ogre::SceneNode* node = world->GetSceneNode(on);
        particles::ParticleEffect* effect = node ? world->MakeParticleSystem(scene, name, name, node, true) : nullptr;
        if (effect)
            effect->SetScale(3.0f * size);
        else
            GAME_ASSERT_FAIL();
    };
    // The times say when each effect may appear, and the test by name keeps it from being made
    // again on each later frame. The rim comes after 9 s and the lightning after 13 s.
    if (t > 9.0f && !world->HasParticleSystem(scene, kEndingBlackHoleRim))
        make(kEndingBlackHoleRim, planet);
    if (t > 13.0f && !world->HasParticleSystem(scene, kEndingBlackHoleLightning))
        make(kEndingBlackHoleLightning, FindAlienHomeworld());
    // Set on each frame, so it is held at 0 until 13.5 s. Then it grows by 0.1 a second: 0.5 at
    // 18.5 s and full strength at 23.5 s.
    CameraSystem::Get()->SetBlackHoleEffect(t > 13.5f ? std::clamp((t - 13.5f) * 0.1f, 0.0f, 1.0f) : 0.0f);
}

// Spawns into the current scene and gives 0 when there is none. Callers may pass that 0 to SetUp,
// which refuses it.
MID StoryCamSystem::SpawnStoryPerson(const std::string& templateName, const std::string& name,
                                     const Ogre::Vector3& position, const Ogre::Quaternion& orientation)
{
    StoryWorld* world = StoryWorld::Get();
    Scene* scene = world->GetCurrentScene();
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return 0;
    }
    return world->SpawnPerson(templateName, name, scene, position, orientation);
}

void StoryCamSystem::RemoveSceneObjects(const std::string& name)
{
    StoryWorld* world = StoryWorld::Get();
    world->RemoveSceneObjects(world->GetCurrentScene(), name);
}

void StoryCamSystem::MakeEndingSky(const Ogre::Vector3& position)
{
    StoryWorld* world = StoryWorld::Get();
    Scene* scene = world->GetCurrentScene();
    // The effects below hang on this node, so without it there is no sky and the view goes on
    // without one.
    Ogre::SceneNode* node = world->MakeNamedSceneNode(scene, kEndingSkyNode, position);
    if (!node)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const auto make = [&](const char* name, float scale) {
        particles::ParticleEffect* effect = world->MakeParticleSystem(scene, name, name, node, true);
        if (effect)
            effect->SetScale(scale);
        else
            GAME_ASSERT_FAIL();
    };
    // One nebula for the sun, rim and lightning together for the void. The scales are fixed here,
    // whereas the space view takes them from the planet's size.
    if (HasPlayerChosenSun())
    {
        make(kEndingSunNebula, 60.0f);
    }
    else
    {
        make(kEndingBlackHoleRim, 120.0f);
        make(kEndingBlackHoleLightning, 120.0f);
    }
}

// Looks the key up and shows its text, or does nothing without HUD screens. Callers that want a
// caption to stay call this on each frame with a short time.
void StoryCamSystem::ShowCaption(const char* text, float seconds, float position)
{
    if (Hud* hud = Hud::Get(); hud && hud->HasScreens())
        hud->ShowStoryText(TextDirectory::Get()->LookupText(text), seconds, position);
}

// --- Saved state -----------------------------------------------------------

XmlElement StoryCamSystem::SaveState()
{
    // Values that stand at idle are not written. The step and its clock are not written either,
    // which is why a running sequence cannot be taken up again after loading.
    XmlElement e = XmlElement::Create("StoryCamSystem");
    if (m_currentSequence != 0)
        WriteEnum(e, "cur_story_cam_sequence", m_currentSequence, StoryCamSequenceName);
    if (m_returnControl != 0)
        WriteMID(e, "mid_return_control", m_returnControl);
    if (m_queuedSequence != 0)
        WriteEnum(e, "m_eQueuedStoryCamSequence", m_queuedSequence, StoryCamSequenceName);
    // The exact comparison works because -1 is assigned as it stands whenever the queue is
    // emptied.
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
    // A queued sequence fares better than a running one: its number and begin time are read above,
    // and it begins once the game clock has reached that time.
    m_step = 0;
    m_stepStart = -1.0f;
    m_timeInStep = 0.0f;
}

// Clears the members and nothing else. Unlike EndSequence it does not touch the camera, the
// screens, the bullets or the AI.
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
