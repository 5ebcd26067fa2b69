/*
 * Leads a beam from the sky over a grid of mirrors to a statue. Using a mirror changes its stored
 * direction and requests a new beam; once the start delay is over, Update has ComputeBeam trace
 * the path and, if it changed, ShowBeam draw it as a chain of particle effects. A path that
 * reaches the statue marks the puzzle solved, sets a story flag and queues a camera sequence.
 * Waking the statue and giving the reward are separate steps that the trace does not take itself.
 * Begin must come first, and the beam is traced only while the statue's scene is current and
 * active.
 */
#include "story/MirrorPuzzle.h"

#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/LogSystem.h"
#include "objects/Mobile.h"
#include "core/TimeSystem.h"
#include "objects/MonolithMirrorCustomScript.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

#include <OgreLight.h>
#include <OgreParticleSystem.h>
#include <OgreSceneNode.h>

#include "core/EnumMap.h"
#include "missions/MissionData.h"
#include "story/ConversationData.h"
#include "story/ConversationWorld.h"
#include "platform/particles/BeamEffect.h"
#include "platform/particles/ParticleEffect.h"
#include "story/IntroSystem.h"
#include "story/StoryCamSystem.h"
#include "story/StoryWorld.h"

namespace
{
// Cells count from 1: rows 1 to 4 run from north to south, columns 1 to 5 from west to east. The
// source thus sits in the middle of the southernmost row.
constexpr int kRows = 4;
constexpr int kColumns = 5;
// The beam falls from the sky onto the source mirror.
constexpr int kSourceRow = 4;
constexpr int kSourceColumn = 3;
const Ogre::Vector3 kSkyAbove(0.0f, 250.0f, 0.0f);
const Ogre::Vector3 kSkyBelow(0.0f, -15.0f, 0.0f);
const Ogre::Vector3 kMirrorHeight(0.0f, 3.2f, 0.0f);
const Ogre::Vector3 kStatueHeight(0.0f, 10.0f, 0.0f);
// A beam that leaves the grid shows this far beyond its last mirror.
constexpr float kBeamOut = 15.0f;
constexpr const char* kBeamName = "MirrorPuzzleBeam ";
constexpr const char* kBeamTemplate = "MonolithPuzzleBeam";
constexpr const char* kStatueEffect = "MonolithStatue";
const Ogre::Vector3 kStatueLightOffset(0.0f, 3.0f, 25.0f);
const Ogre::ColourValue kStatueLightColour(0.9f, 0.4f, 0.4f, 1.0f);
constexpr float kStatueLightRange = 100.0f;
constexpr const char* kRune = "Rune of Summoning";
const Ogre::Vector3 kRunePosition(2095.5f, 217.0f, 1957.0f);
constexpr const char* kSolvedFlag = "MonolithPuzzle_SolvedPuzzle";

// The beam travels over the grid in these four directions; the diagonals are the ways a mirror
// must face to deflect it.
bool IsMain(int direction)
{
    return direction == MirrorDirection_North || direction == MirrorDirection_East ||
           direction == MirrorDirection_South || direction == MirrorDirection_West;
}

// The next cell in a main direction: North is the row above.
void Step(int direction, int& row, int& column)
{
    // A direction that is none of these four, None included, leaves the cell unchanged.
    if (direction == MirrorDirection_North)
        --row;
    else if (direction == MirrorDirection_South)
        ++row;
    else if (direction == MirrorDirection_East)
        ++column;
    else if (direction == MirrorDirection_West)
        --column;
}

bool InGrid(int row, int column)
{
    return row >= 1 && row <= kRows && column >= 1 && column <= kColumns;
}

// The current scene while it is loaded and active; null (reported) else.
Scene* ActiveScene()
{
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!scene || !scene->IsActive() || !scene->GetSceneManager())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return scene;
}

// The statue may be talked to while it is awake only.
void SetStatueTalks(MID statue, bool talks)
{
    ConversationWorld* conversations = ConversationWorld::Get();
    if (ConversationData* data = conversations ? conversations->GetConversationData(statue) : nullptr)
        data->SetTalkDisabled(!talks);
    else
        GAME_ASSERT_FAIL();
}

// A missing device, or one without the mirror script, counts as standing still.
bool IsTurning(const Mobile* device)
{
    const auto* script = device ? dynamic_cast<const MonolithMirrorCustomScript*>(device->GetCustomScript()) : nullptr;
    return script && script->IsTurning();
}
}

template <class Io>
void MirrorPuzzle::Fields(Io& io)
{
    // The beam's points and effects and a pending update request are not saved: they follow from
    // the mirrors, and Update can trace the path again after loading.
    io.Field("time_puzzle_activated", m_timeActivated, Omit(-1.0f));
    io.Field("puzzle_solved", m_solved, Omit(false));
    io.Records("mirror", m_mirrors);
    io.Mid("statue_mid", m_statueMID, kRequired);
    io.Field("statue_currently_activated", m_statueCurrentlyActivated, Omit(false));
    io.Field("statue_ever_activated", m_statueEverActivated, Omit(false));
    io.Field("reward_given", m_rewardGiven, Omit(false));
}

void MirrorPuzzle::LoadXML(const XmlElement& element)
{
    FieldReader::Load(*this, element);
}

XmlElement MirrorPuzzle::SaveXML(const std::string& name)
{
    return FieldWriter<MirrorPuzzle>::Save(*this, name);
}

void MirrorPuzzle::Begin()
{
    // A repeated call must not get past here, or it would restart the delay that Update counts
    // from m_timeActivated.
    if (IsBegun())
        return;
    m_timeActivated = TimeSystem::Get()->GetGameTime();
    SetUpMirrorDevices();
    SetStatueTalks(m_statueMID, false);
}

// Turns the mirror's data one step and answers the new direction, by which the caller can turn the
// device. None means that nothing was turned. The beam is not traced here but in a later Update.
int MirrorPuzzle::UseMirrorDevice(const Mobile* device)
{
    if (!device)
    {
        GAME_ASSERT_FAIL();
        return MirrorDirection_None;
    }
    // A solved puzzle keeps its mirrors as they are, so the path to the statue cannot be broken
    // again.
    if (m_solved)
        return MirrorDirection_None;
    MirrorDesc* mirror = FindMirror(device->GetMID());
    if (!mirror)
    {
        GAME_ASSERT_FAIL();
        return MirrorDirection_None;
    }
    const int direction = mirror->Rotate();
    if (direction != MirrorDirection_None)
        m_beamUpdateRequested = true;
    return direction;
}

// A null device and one that belongs to no mirror end the same way: an assertion and None.
int MirrorPuzzle::GetMirrorDirection(const Mobile* device) const
{
    if (device)
        for (const MirrorDesc& mirror : m_mirrors)
            if (mirror.GetDevice() == device->GetMID())
                return mirror.GetCurDirection();
    GAME_ASSERT_FAIL();
    return MirrorDirection_None;
}

void MirrorPuzzle::OnSceneActivated()
{
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    GAME_ASSERT(scene);
    // The puzzle's place is the landscape of its statue.
    if (!IsBegun() || !scene || !scene->IsLandscape() || !scene->GetPerson(m_statueMID))
        return;
    SetUpMirrorDevices();
    // -1 stands for "no beam traced yet": it lets Update trace the path once without a request,
    // provided the statue has never been awake.
    m_lastBeamUpdate = -1.0f;
    // A statue that was awake glows again.
    if (m_statueCurrentlyActivated)
        ActivateStatue();
}

MirrorDesc* MirrorPuzzle::FindMirror(MID device)
{
    for (MirrorDesc& mirror : m_mirrors)
        if (mirror.GetDevice() == device)
            return &mirror;
    return nullptr;
}

// Brings the devices in line with the stored directions, which are the ones that count. A device
// that is missing or lacks the script is reported and skipped, and the remaining mirrors are still
// set up.
void MirrorPuzzle::SetUpMirrorDevices()
{
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!scene || !scene->IsActive())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    for (const MirrorDesc& mirror : m_mirrors)
    {
        Mobile* device = scene->GetDevice(mirror.GetDevice());
        if (!device)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        device->SetVisible(true);
        auto* script = dynamic_cast<MonolithMirrorCustomScript*>(device->GetCustomScript());
        if (!script)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        script->SetDirectionNow(mirror.GetCurDirection());
    }
}

// --- The beam ------------------------------------------------------------------

Mobile* MirrorPuzzle::GetMirrorAt(int row, int column) const
{
    // Outside the grid is an ordinary answer and not reported; a cell inside it without a mirror
    // is a fault in the data and asserts below.
    if (!InGrid(row, column))
        return nullptr;
    Scene* scene = ActiveScene();
    if (!scene)
        return nullptr;
    for (const MirrorDesc& mirror : m_mirrors)
        if (mirror.GetRow() == row && mirror.GetColumn() == column)
            return scene->GetDevice(mirror.GetDevice());
    GAME_ASSERT_FAIL();
    return nullptr;
}

// Answers the way the beam goes on after a mirror, or None where it ends: at a mirror struck from
// behind, or at one facing a main direction.
int MirrorPuzzle::Reflect(int beam, int mirror)
{
    // By the beam's way (North, East, South, West), the mirrors facing
    // NorthEast, SouthEast, SouthWest and NorthWest.
    static const int kTurns[4][4] = {
        {MirrorDirection_None, MirrorDirection_East, MirrorDirection_West, MirrorDirection_None},
        {MirrorDirection_None, MirrorDirection_None, MirrorDirection_South, MirrorDirection_North},
        {MirrorDirection_East, MirrorDirection_None, MirrorDirection_None, MirrorDirection_West},
        {MirrorDirection_North, MirrorDirection_South, MirrorDirection_None, MirrorDirection_None},
    };
    if (!IsMain(beam))
    {
        GAME_ASSERT_FAIL();
        return MirrorDirection_None;
    }
    // The main directions are the odd values 1, 3, 5 and 7, which become rows 0 to 3. A beam going
    // East (3) gives row 1; on a mirror facing SouthWest it takes column 2 and leaves to the
    // South.
    const int row = (beam - MirrorDirection_North) / 2;
    switch (mirror)
    {
    case MirrorDirection_NorthEast:
        return kTurns[row][0];
    case MirrorDirection_SouthEast:
        return kTurns[row][1];
    case MirrorDirection_SouthWest:
        return kTurns[row][2];
    case MirrorDirection_NorthWest:
        return kTurns[row][3];
    default:
        return MirrorDirection_None;
    }
}

// Traces the beam from mirror to mirror and stores its points. True means that the points changed
// and ShowBeam must follow; false means that the shown beam stays, because the path is the same or
// could not be traced. Finding the statue also sets m_solved, whatever the answer.
bool MirrorPuzzle::ComputeBeam()
{
    const Mobile* source = GetMirrorAt(kSourceRow, kSourceColumn);
    const MirrorDesc* sourceMirror = source ? FindMirror(source->GetMID()) : nullptr;
    if (!sourceMirror)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // The beam comes down from 250 above the source mirror to 15 below it, then rises to 3.2 above
    // it, the height at which it crosses the grid. These three points are there even when the beam
    // goes no further.
    std::vector<Ogre::Vector3> points = {source->GetPosition() + kSkyAbove, source->GetPosition() + kSkyBelow,
                                         source->GetPosition() + kMirrorHeight};
    // While the source mirror turns, the direction stays None: the walk below is skipped and the
    // beam ends at the source.
    int c = MirrorDirection_None;
    if (!IsTurning(source))
    {
        c = sourceMirror->GetCurDirection();
        // The source does not deflect by the table but sends the beam the way it faces, so it must
        // face a main direction.
        if (!IsMain(c))
        {
            GAME_ASSERT_FAIL();
            return false;
        }
    }
    int row = kSourceRow;
    int column = kSourceColumn;
    Step(c, row, column);
    // The walk cannot go round for ever: a beam that comes back to the source meets a mirror
    // facing a main direction, for which Reflect answers None.
    while (c != MirrorDirection_None && InGrid(row, column))
    {
        const Mobile* device = GetMirrorAt(row, column);
        const MirrorDesc* mirror = device ? FindMirror(device->GetMID()) : nullptr;
        if (!mirror)
        {
            GAME_ASSERT_FAIL();
            break;
        }
        points.push_back(device->GetPosition() + kMirrorHeight);
        // The beam reaches a turning mirror but goes no further. None also keeps the stretch out
        // of the grid from being added below.
        if (IsTurning(device))
        {
            c = MirrorDirection_None;
            break;
        }
        c = Reflect(c, mirror->GetCurDirection());
        // The direction compared is the one after reflection, so the mirror must send the beam
        // towards the statue, not merely be struck. The test for None is needed because a beam
        // that ends here would otherwise match a mirror that has no statue direction.
        if (mirror->GetReflectDirectionToStatue() != MirrorDirection_None && mirror->GetReflectDirectionToStatue() == c)
        {
            // m_solved is saved, but the path is walked again whenever the beam is traced. If the
            // statue is not awake by then, the camera sequence is queued once more.
            m_solved = true;
            if (!m_statueCurrentlyActivated)
                StoryCamSystem::Get()->QueueStoryCamSequence(StoryCamSequence_MirrorPuzzleComplete, 1.0f);
            MissionData* flags = StoryWorld::Get()->GetMissionData(IntroSystem::Get()->GetPlayerMID());
            GAME_ASSERT(flags);
            if (flags)
                flags->AddStoryFlag(GetEnum(EnumMap::StoryFlag, kSolvedFlag));
            break;
        }
        Step(c, row, column);
    }
    if (m_solved)
    {
        Scene* scene = ActiveScene();
        // Without the statue the last point is unknown; returning here leaves the stored points
        // and the effects as they were.
        const Mobile* statue = scene ? scene->GetPerson(m_statueMID) : nullptr;
        if (!statue)
        {
            GAME_ASSERT_FAIL();
            return false;
        }
        points.push_back(statue->GetPosition() + kStatueHeight);
    }
    else if (c != MirrorDirection_None)
    {
        // Out of the grid, the way the grid's corner mirror is turned.
        const Mobile* corner = GetMirrorAt(1, 1);
        const Ogre::Quaternion grid = corner ? corner->GetOrientation() : Ogre::Quaternion::IDENTITY;
        // In the grid's own axes North is +Z, South -Z, East -X and West +X. North is the default,
        // as the direction can only be one of the four here.
        Ogre::Vector3 way = Ogre::Vector3::UNIT_Z;
        if (c == MirrorDirection_South)
            way = Ogre::Vector3::NEGATIVE_UNIT_Z;
        else if (c == MirrorDirection_East)
            way = Ogre::Vector3::NEGATIVE_UNIT_X;
        else if (c == MirrorDirection_West)
            way = Ogre::Vector3::UNIT_X;
        // The last point is that of the last mirror struck, or of the source if the beam left the
        // grid at once, so the stretch keeps the mirror height.
        points.push_back(points.back() + grid * way * kBeamOut);
    }
    // An unchanged path leaves the running effects alone, so they are not started anew.
    if (points == m_beamPoints)
        return false;
    Scene* scene = ActiveScene();
    if (!scene)
        return false;
    // The effects of the unchanged start of the beam stay.
    size_t keep = 0;
    while (keep < points.size() && keep < m_beamPoints.size() && points[keep] == m_beamPoints[keep])
        ++keep;
    // Effect i spans points i and i + 1, so it may stay only if both are unchanged. With the first
    // 4 points equal, effects 0, 1 and 2 stay and those from 3 on go.
    const size_t kept = keep == 0 ? 0 : keep - 1;
    // Removal from the back keeps the numbers in the effects' names without gaps, so the names
    // ShowBeam makes from the list's size are free again.
    while (m_beamEffects.size() > kept)
    {
        StoryWorld::Get()->DestroyParticleSystem(scene, m_beamEffects.back());
        m_beamEffects.pop_back();
    }
    m_beamPoints = points;
    return true;
}

// Fills the list up to one effect per point and aims each at the next point. Five points give four
// visible stretches and a fifth effect that is kept hidden.
void MirrorPuzzle::ShowBeam()
{
    Scene* scene = ActiveScene();
    if (!scene)
        return;
    while (m_beamEffects.size() < m_beamPoints.size())
    {
        const std::string name = kBeamName + std::to_string(m_beamEffects.size());
        particles::ParticleEffect* effect =
            StoryWorld::Get()->MakeParticleSystem(scene, name, kBeamTemplate, nullptr, false);
        if (!effect)
        {
            GAME_ASSERT_FAIL();
            return;
        }
        m_beamEffects.push_back(effect);
    }
    for (size_t i = 0; i < m_beamEffects.size(); ++i)
    {
        particles::ParticleEffect* effect = m_beamEffects[i];
        // The effect is moved by the node it hangs on; AimBeam then gets the vector to the next
        // point, which carries both direction and length.
        Ogre::SceneNode* node = effect->GetSystem()->getParentSceneNode();
        if (i + 1 < m_beamPoints.size())
        {
            if (node)
                node->setPosition(m_beamPoints[i]);
            particles::AimBeam(*effect, m_beamPoints[i + 1] - m_beamPoints[i]);
            effect->GetSystem()->setVisible(true);
            effect->Start();
        }
        else
        {
            // The last point has no next one to aim at.
            effect->Stop();
            effect->GetSystem()->setVisible(false);
        }
    }
}

void MirrorPuzzle::DestroyBeam()
{
    if (Scene* scene = ActiveScene())
        for (particles::ParticleEffect* effect : m_beamEffects)
            StoryWorld::Get()->DestroyParticleSystem(scene, effect);
    m_beamEffects.clear();
    // With no points stored, the next trace counts as changed and builds the beam from its first
    // point.
    m_beamPoints.clear();
}

// Forgets the effects and the light without destroying them, unlike DestroyBeam and
// DeactivateStatue. It suits a scene whose objects are already gone; with a live scene they would
// stay there with nothing here pointing to them.
void MirrorPuzzle::ClearBeamData()
{
    m_statueEffect = nullptr;
    m_statueLight = nullptr;
    m_beamPoints.clear();
    m_beamEffects.clear();
    m_lastBeamUpdate = -1.0f;
}

void MirrorPuzzle::Update()
{
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    // A current scene that is not running is no place for the puzzle.
    if (scene && !scene->IsActive())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The statue's presence tells the puzzle's scene from others, so being elsewhere is no error.
    if (!scene || !scene->GetPerson(m_statueMID))
        return;
    if (!IsBegun())
        return;
    // Without a request the beam is traced just once after a reset, and not at all once the statue
    // has been awake.
    if (!m_beamUpdateRequested && (m_lastBeamUpdate != -1.0f || m_statueEverActivated))
        return;
    const float now = TimeSystem::Get()->GetGameTime();
    // A request made during the delay is kept, as the flag is cleared only after a trace. If the
    // puzzle began at 100 and the delay were 5, the first trace would come at 105.
    if (now < m_timeActivated + m_startDelay)
        return;
    if (m_rewardGiven)
        return;
    if (ComputeBeam())
        ShowBeam();
    // Cleared even when the trace changed nothing or failed, so the path is not walked again in
    // each Update.
    m_beamUpdateRequested = false;
    m_lastBeamUpdate = now;
}

// --- The statue ------------------------------------------------------------------

void MirrorPuzzle::ActivateStatue()
{
    Scene* scene = ActiveScene();
    if (!scene)
        return;
    StoryWorld* world = StoryWorld::Get();
    // An effect of this name in the scene means that the statue glows already; a second one is not
    // made.
    if (world->HasParticleSystem(scene, kStatueEffect))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Mobile* statue = scene->GetPerson(m_statueMID);
    Ogre::SceneNode* node = statue ? statue->GetSceneNode() : nullptr;
    if (!node)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    GAME_ASSERT(!m_statueEffect);
    if (!m_statueEffect)
        m_statueEffect = world->MakeParticleSystem(scene, kStatueEffect, kStatueEffect, node, true);
    GAME_ASSERT(!m_statueLight);
    // The light gets a child node of its own, so it keeps its offset from the statue and follows
    // it.
    if (!m_statueLight)
        m_statueLight = world->CreatePointLight(scene, node->createChildSceneNode(kStatueLightOffset), kStatueEffect,
                                                kStatueLightRange, kStatueLightColour);
    SetStatueTalks(m_statueMID, true);
    DestroyBeam();
    m_statueCurrentlyActivated = true;
    // Stays set when the statue sleeps again, which keeps Update from bringing the beam back
    // unasked.
    m_statueEverActivated = true;
}

void MirrorPuzzle::DeactivateStatue()
{
    Scene* scene = ActiveScene();
    if (!scene || !scene->GetPerson(m_statueMID))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    GAME_ASSERT(m_statueEffect && m_statueLight);
    StoryWorld::Get()->DestroyParticleSystem(scene, m_statueEffect);
    StoryWorld::Get()->DestroyLight(scene, m_statueLight);
    // ActivateStatue makes a new effect and light only where these are null, so they must be
    // cleared for the statue to wake again.
    m_statueEffect = nullptr;
    m_statueLight = nullptr;
    SetStatueTalks(m_statueMID, false);
    m_statueCurrentlyActivated = false;
}

void MirrorPuzzle::GiveRuneOfSummoning()
{
    Scene* scene = ActiveScene();
    if (!scene)
        return;
    // The reward counts as given only if a device was really made; a result of 0 leaves the flag
    // unset. Once set, it also ends the tracing in Update.
    if (StoryWorld::Get()->SpawnDevice(kRune, scene, kRunePosition) != 0)
        m_rewardGiven = true;
    scene->StopSoundtrackOverride();
}
