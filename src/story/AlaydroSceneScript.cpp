/*
 * Runs the statue riddle of a landscape scene and its lizards. The scene file gives the statues
 * through SceneFields, while Fields carries only the progress kept in a save. The reply to the
 * greeting raises the riddle statues, and each story flag reported to the script leads to a check
 * of the player's riddle flags. Update works apart from the riddle and looks for a lizard at
 * intervals of game time.
 */
#include "story/AlaydroSceneScript.h"

#include <sstream>
#include <vector>

#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/OptionSystem.h"
#include "core/Hud.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "missions/MissionData.h"
#include "render/CameraSystem.h"
#include "sound/SoundSystem.h"
#include "story/IntroSystem.h"
#include "story/StoryCamSystem.h"
#include "story/StorySystem.h"
#include "story/StoryWorld.h"

namespace
{
// The Rune of the Continuum appears this far before the master statue and
// this high above the ground.
constexpr const char* kContinuumRune = "Rune of the Continuum";
// Given in the statue's own axes; PlaceContinuumRune turns it by the statue's orientation before
// adding it.
const Ogre::Vector3 kRuneOffset(0.0f, 0.0f, 14.0f);
constexpr float kRuneHeight = 1.5f;

// The riddle statues rise among these particles, drawn over the ground, with
// the ground shaking and a rumble.
constexpr const char* kRiseParticles = "RiddleStatueEnter";
constexpr float kRiseParticleSeconds = 15.0f;
constexpr int kRiseRenderQueue = 79;
constexpr float kRiseShakeDegrees = 0.5f;
constexpr float kRiseShakesPerSecond = 15.0f;
constexpr float kRiseShakeSeconds = 10.0f;
constexpr const char* kRiseSound = "artifact/Explosion 8003_14_3.ogg";

// The five riddles' flags, and the flag of the whole riddle.
const char* const kRiddleFlags[] = {"StatueRiddle_SolvedCourage", "StatueRiddle_SolvedWisdom",
                                    "StatueRiddle_SolvedVengeance", "StatueRiddle_SolvedSacrifice",
                                    "StatueRiddle_SolvedSpirit"};
constexpr const char* kAllRiddlesFlag = "StatueRiddle_SolvedAllRiddles";
constexpr const char* kGreetingsReply = "StatueRiddle_Greetings_Reply";
constexpr float kRiddleSequenceDelay = 1.0f;
// The statues' riddles are offered as uses of this kind (UsageType_Interact).
constexpr int kInteractUsage = 10;

// Every 15 seconds, four times in ten, a lizard may climb out of the water
// on a circle of 30 round the player, unless three or more objects are
// about him already.
constexpr float kLizardCheckSeconds = 15.0f;
constexpr int kLizardChanceOutOf10 = 4;
constexpr float kLizardRadius = 30.0f;
// Steps of 20 degrees make 18 points on the circle, from 0 to 340.
constexpr float kLizardStepDegrees = 20.0f;
constexpr int kLizardCrowd = 3;
constexpr const char* kLizardTemplate = "swamplizard";
constexpr float kLizardDetectRadius = 150.0f;
constexpr const char* kLizardText = "ALAYDRO_SPAWN";
constexpr float kLizardTextSeconds = 4.0f;
constexpr const char* kLizardSound = "creature/WaterSpawn.ogg";
constexpr float kLizardSoundDistance = 15.0f;
constexpr float kLizardSoundPriority = 0.8f;
constexpr float kLizardSoundVolume = 0.8f;
}

// The scene file's statues: the master statue, and the riddle statues with
// their homes as pairs of keys (every key required).
template <class Io>
void AlaydroSceneScript::SceneFields(Io& io)
{
    io.Mid("mid_master_statue", m_masterStatue, kRequired);
    std::vector<MID> statues;
    std::vector<Ogre::Vector3> positions;
    io.MidList("mid_riddle_statue", statues, kRequired);
    io.List("pos_riddle_statue", positions, kRequired);
    // The two lists are matched by position, the first statue with the first home. If they differ
    // in length, a statue without a home gets the zero vector and surplus homes are dropped.
    GAME_ASSERT(statues.size() == positions.size());
    m_riddleStatues.clear();
    for (size_t i = 0; i < statues.size(); ++i)
        m_riddleStatues[statues[i]] = i < positions.size() ? positions[i] : Ogre::Vector3::ZERO;
}

void AlaydroSceneScript::LoadXML(const XmlElement& element)
{
    // SceneFields is called directly because Fields describes the saved progress, not the scene
    // file.
    FieldReader io(element);
    SceneFields(io);
}

// The saved state: the master statue (for the reader of the save; the scene
// file gives it), when the riddle statues rose, whether the rune was made,
// and the essences placed at each statue as pairs of keys.
template <class Io>
void AlaydroSceneScript::Fields(Io& io)
{
    // Written only; on loading, the value read from the scene file stands.
    if constexpr (Io::kWriting)
        io.Mid("mid_master_statue", m_masterStatue);
    io.Field("time_riddle_statues_appear", m_timeRiddleStatuesAppear, Omit(-1.0f));
    io.Field("created_statue_riddle_rune", m_createdRune, Omit(false));
    if constexpr (Io::kWriting)
    {
        // Statues 7 and 9 with 2 and 1 essences are written as 7, 2, 9, 1 under alternating keys.
        // The reader collects each key into a list of its own and joins them again by index, so
        // the order of writing must stay paired.
        for (auto& [statue, count] : m_essenceCounts)
        {
            // The map's key is const, so a copy is handed to the writer.
            MID mid = statue;
            io.Mid("statue_mid", mid);
            io.Field("statue_num_sacrifice", count);
        }
    }
    else if constexpr (Io::kReading)
    {
        std::vector<MID> statues;
        std::vector<int> counts;
        io.MidList("statue_mid", statues);
        io.List("statue_num_sacrifice", counts);
        GAME_ASSERT(statues.size() == counts.size());
        // Counts from before the load must not survive beside the loaded ones.
        m_essenceCounts.clear();
        for (size_t i = 0; i < statues.size(); ++i)
            m_essenceCounts[statues[i]] = i < counts.size() ? counts[i] : 0;
    }
}

void AlaydroSceneScript::LoadState(const XmlElement& element)
{
    FieldReader::Load(*this, element);
}

XmlElement AlaydroSceneScript::SaveState(const std::string& name)
{
    return FieldWriter<AlaydroSceneScript>::Save(*this, name);
}

// Clears the progress only; the statues and homes from the scene file stay, as they are not read
// again here.
void AlaydroSceneScript::Reset()
{
    m_essenceCounts.clear();
    m_timeRiddleStatuesAppear = -1.0f;
    m_createdRune = false;
}

Ogre::Vector3 AlaydroSceneScript::GetRiddleStatuePosition(MID statue) const
{
    auto found = m_riddleStatues.find(statue);
    if (found == m_riddleStatues.end())
    {
        GAME_ASSERT_FAIL();
        return Ogre::Vector3::ZERO;
    }
    return found->second;
}

// A statue without an entry has 0 essences, and asking does not create an entry that would then be
// saved.
int AlaydroSceneScript::GetStatueEssenceCount(MID statue) const
{
    auto found = m_essenceCounts.find(statue);
    return found == m_essenceCounts.end() ? 0 : found->second;
}

int AlaydroSceneScript::AddStatueEssence(MID statue)
{
    // A missing entry starts at 0, so the first essence answers 1.
    return ++m_essenceCounts[statue];
}

// The rune counts as made only when the spawn answers a device, so after a failure a later call
// tries again.
void AlaydroSceneScript::PlaceContinuumRune()
{
    if (m_createdRune)
        return;
    StoryWorld* world = StoryWorld::Get();
    Ogre::Vector3 position;
    Ogre::Quaternion orientation;
    if (!world->GetPlacement(m_masterStatue, position, orientation) || !world->IsLandscape(GetScene()))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Before the statue, on the ground, floating a little.
    position += orientation * kRuneOffset;
    // The projection sets the height to the ground, so the lift of 1.5 has to follow it or it
    // would be lost.
    world->ProjectOntoTerrain(GetScene(), position);
    position.y += kRuneHeight;
    if (world->SpawnDevice(kContinuumRune, GetScene(), position) != 0)
        m_createdRune = true;
}

// Only the kind of line said is compared; who says it to whom plays no part.
void AlaydroSceneScript::OnDialogSaid(Mobile* speaker, MID other, int dialog)
{
    if (dialog == GetEnum(EnumMap::DialogType, kGreetingsReply))
        RaiseRiddleStatues();
}

void AlaydroSceneScript::OnStoryFlagAdded(Mobile* person, int flag)
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // A riddle statue whose riddle is answered burns of itself: the
    // essences in its bowl are spent.
    const MID mid = StoryWorld::Get()->GetMID(person);
    // The flag counts only on a person listed among the riddle statues; the same flag on somebody
    // else leaves the essences alone.
    if (flag == GetEnum(EnumMap::StoryFlag, "StatueRiddle_NPC_Flag_RiddleComplete") && m_riddleStatues.count(mid) != 0)
        ClearStatueEssence(mid);
    // Runs even when the flag went to a statue, since the check reads the player's flags and not
    // those of the person reported here.
    CheckRiddleComplete();
}

// Records the time of rising, makes the statues selectable and starts the effects. It moves no
// statue itself; the time is there for others through GetTimeRiddleStatuesAppear.
void AlaydroSceneScript::RaiseRiddleStatues()
{
    StoryWorld* world = StoryWorld::Get();
    if (!world->IsLandscape(GetScene()))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_timeRiddleStatuesAppear = TimeSystem::Get()->GetGameTime();
    for (const auto& [statue, home] : m_riddleStatues)
    {
        Ogre::Vector3 position;
        Ogre::Quaternion orientation;
        // The placement serves only as proof that the statue is there. One that is absent is
        // skipped and the others still rise.
        if (!world->GetPersonPlacement(statue, position, orientation))
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        world->MakeSelectable(statue);
        // The projection changes its argument, so it works on a copy and the stored home stays as
        // it was read.
        Ogre::Vector3 ground = home;
        world->ProjectOntoTerrain(GetScene(), ground);
        world->CreateParticles(GetScene(), world->GetDebugName(statue) + " rise particles", kRiseParticles, ground,
                               kRiseParticleSeconds, kRiseRenderQueue);
    }
    // One shake and one rumble serve all statues together, so both stand outside the loop.
    CameraSystem::Get()->StartCameraShake(kRiseShakeDegrees, kRiseShakesPerSecond, kRiseShakeSeconds);
    SoundSystem::Get()->PlaySoundStream(kRiseSound, SoundSystem::Group3D, false, 1.0f);
}

// The flag for the whole riddle doubles as the mark that this has been done: once the player holds
// it, later calls return early and the camera sequence is not queued again.
void AlaydroSceneScript::CheckRiddleComplete()
{
    StoryWorld* world = StoryWorld::Get();
    const MID player = IntroSystem::Get()->GetPlayerMID();
    MissionData* flags = world->GetMissionData(player);
    if (!flags)
    {
        // Missing mission data is expected only while there is no player.
        GAME_ASSERT(player == 0);
        return;
    }
    const int all = GetEnum(EnumMap::StoryFlag, kAllRiddlesFlag);
    if (flags->HasStoryFlag(all))
        return;
    // The first riddle without its flag ends the check, so four of the five change nothing.
    for (const char* riddle : kRiddleFlags)
        if (!flags->HasStoryFlag(GetEnum(EnumMap::StoryFlag, riddle)))
            return;
    // Inside a script's story-flag hook this flag reaches no script again.
    flags->AddStoryFlag(all);
    world->RemoveUsages(player, kInteractUsage);
    StoryCamSystem::Get()->QueueStoryCamSequence(StoryCamSequence_StatueRiddleComplete, kRiddleSequenceDelay);
}

void AlaydroSceneScript::Update(float dt)
{
    // A dream holds the lizards back without touching the time of the last look.
    if (StorySystem::Get()->IsDreamSequenceActive())
        return;
    const float now = TimeSystem::Get()->GetGameTime();
    // With the last look at 100 the next comes at 115. Entering or leaving the scene sets the mark
    // to -1, which puts the next look at game time 14 or, if that has passed, at once.
    if (now < m_lastLizardCheck + kLizardCheckSeconds)
        return;
    // Stamped before the roll, so a failed roll also costs the full 15 seconds.
    m_lastLizardCheck = now;
    // Rolls of 1 to 4 go on, 5 to 10 end here.
    if (MathUtil::RandomOneTo(10) > kLizardChanceOutOf10)
        return;
    CheckSwampLizard();
}

// Tries the player, the scene, the crowd and the water in turn, and spawns only when all of them
// allow it. Nothing happens while the player is inside another mobile.
MID AlaydroSceneScript::CheckSwampLizard()
{
    StoryWorld* world = StoryWorld::Get();
    const MID player = world->GetPlayerPersonMID();
    Ogre::Vector3 centre;
    Ogre::Quaternion orientation;
    if (player == 0 || world->IsInsideMobile(player) || !world->GetPlacement(player, centre, orientation))
        return 0;
    if (!world->IsLandscape(GetScene()))
    {
        GAME_ASSERT_FAIL();
        return 0;
    }
    if (world->CountMobilesNear(centre, kLizardRadius) >= kLizardCrowd)
        return 0;
    const Ogre::Vector3 best = FindLowestGroundAround(centre);
    // The water must stand above the ground; at equal heights no lizard comes.
    if (world->GetWaterPlaneHeight(GetScene()) <= best.y)
        return 0;
    return SpawnSwampLizard(best);
}

Ogre::Vector3 AlaydroSceneScript::FindLowestGroundAround(const Ogre::Vector3& centre) const
{
    StoryWorld* world = StoryWorld::Get();
    Ogre::Vector3 best = Ogre::Vector3::ZERO;
    bool found = false;
    // The bound lies one degree short of 360, because a point there would be the one at 0 again.
    for (float degrees = 0.0f; degrees < 360.0f - 1.0f; degrees += kLizardStepDegrees)
    {
        const Ogre::Quaternion turn(Ogre::Degree(degrees), Ogre::Vector3::UNIT_Y);
        // The point at 0 degrees lies 30 along negative Z from the centre, and the others are
        // turned from it about the vertical axis.
        Ogre::Vector3 point = centre + turn * Ogre::Vector3::NEGATIVE_UNIT_Z * kLizardRadius;
        if (!world->ProjectOntoTerrain(GetScene(), point))
            continue;
        // The first point on the terrain is taken whatever its height. Compared with the zero
        // vector instead, ground above height 0 would never be chosen. Of equally low points the
        // earliest stays.
        if (!found || point.y < best.y)
            best = point;
        found = true;
    }
    return best;
}

// The notice, the sound and the log come only after the creature is known to stand in the scene.
MID AlaydroSceneScript::SpawnSwampLizard(const Ogre::Vector3& point)
{
    StoryWorld* world = StoryWorld::Get();
    const MID lizard = world->SpawnCreatureFromGround(kLizardTemplate, GetScene(), point, kLizardDetectRadius);
    Ogre::Vector3 position;
    Ogre::Quaternion orientation;
    if (lizard == 0 || !world->GetPlacement(lizard, position, orientation))
    {
        GAME_ASSERT_FAIL();
        return 0;
    }
    if (Hud* hud = Hud::Get(); hud && hud->HasScreens())
        hud->ShowNotice(TextDirectory::Get()->LookupText(kLizardText), kLizardTextSeconds);
    // Without a node the offset serves as the place of the sound, here where the lizard really
    // stands and not the point asked for. Delays of -1 play it once, as only a maximum above 0
    // repeats.
    if (!OptionSystem::Get()->m_disableSound)
        SoundSystem::Get()->PlaySound3D(kLizardSound, nullptr, position, kLizardSoundDistance, kLizardSoundPriority,
                                        kLizardSoundVolume, false, SoundSystem::Group3D, -1.0f, -1.0f);
    std::ostringstream text;
    text << "SpawnSwampLizard pos: " << position;
    LogMsg(text.str());
    return lizard;
}
