/*
 * Runs the story's timed events from data in story.xml: faction time lines, unstable wormholes,
 * dreams, the comet strike, the Continuum effect and the marker of the path to the alien stellar.
 * Init loads the descriptions once, and Reset, SaveState and LoadState deal only with the state of
 * play. Tick polls for a new wormhole, the end of a dream and due comets, while the On... methods
 * react to entering a landscape, leaving a wormhole, a death or a scene change. Wormholes, dreams
 * and the path are tied together by story flags on the player's mission data. Times are game
 * seconds, with -1 for "not running".
 */
#include "story/StorySystem.h"

#include <algorithm>

#include <OgreSceneNode.h>

#include "combat/BulletSystem.h"
#include "combat/DamageSystem.h"
#include "combat/DetectSystem.h"
#include "combat/WeaponStats.h"
#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/MediaPaths.h"
#include "core/GameScreens.h"
#include "core/PlayerControl.h"
#include "core/UIScreenType.h"
#include "core/TimeSystem.h"
#include "missions/Mission.h"
#include "missions/MissionData.h"
#include "missions/MissionSystem.h"
#include "missions/RankData.h"
#include "story/EventQueue.h"
#include "story/IntroSystem.h"
#include "story/StoryWorld.h"
#include "travel/WormholeSystem.h"
#include "world/UniverseSystem.h"
#include "objects/Person.h"
#include "objects/Wormhole.h"
#include "render/CameraSystem.h"
#include "sound/SoundSystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "world/Landscape.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

namespace
{
// Also the length of the target queue, since each comet takes one entry from its front. With one
// launch a second, the strike launches from second 0 to second 8.
constexpr size_t kCometsPerStrike = 9;
constexpr float kCometTargetRadius = 200.0f;
constexpr float kCometLead = 4.0f;
// A comet without a target lands between these two distances from the centre of the strike, never
// on the centre itself.
constexpr float kCometMissMin = 50.0f;
constexpr float kCometMissMax = 100.0f;
// The delay between starting a comet's particle effect and its blast. The effect itself is given
// kCometParticleSeconds, so it outlasts the blast.
constexpr float kCometFallSeconds = 2.0f;
constexpr float kCometParticleSeconds = 8.0f;
constexpr float kCometBlastRadius = 35.0f;
constexpr float kCometBlastDamage = 100.0f;
constexpr float kCometDecalSize = 25.0f;
constexpr float kCometDecalSeconds = 10.0f;
constexpr float kCometSoundMinDistance = 25.0f;
constexpr float kCometSoundVolume = 0.8f;
const char* const kCometExplosionSounds[] = {"artifact/CometExplosion1.ogg", "artifact/CometExplosion2.ogg",
                                             "artifact/CometExplosion3.ogg"};
constexpr float kContinuumSoundVolume = 0.75f;
constexpr const char* kContinuumStartSound = "artifact/Whoosh 8004_83.ogg";
constexpr const char* kContinuumEndSound = "artifact/Whoosh 8004_83_reverse.ogg";
// The closing whoosh comes this long before the Continuum's time runs out.
constexpr float kContinuumEndSoundLead = 5.0f;

// The search for a new wormhole walks through the universe's objects, so it is made once in this
// many game seconds rather than on every tick.
constexpr float kUnstableWormholeCheckPeriod = 10.63f;
// After a collapse the next unstable wormhole waits half an hour.
constexpr float kUnstableWormholeRespite = 1800.0f;
constexpr const char* kUnstableWormholeTemplate = "unstable wormhole";
constexpr const char* kUnstableWormholeName = "Unstable Wormhole";
// Both ends of an unstable wormhole are linked with this same stellar name, whichever two stellars
// they join.
constexpr const char* kChaoticWormholeStellar = "Chaotic Wormhole";

constexpr const char* kSpiritCreatureName = "SPIRIT_CREATURE";
constexpr const char* kDreamSoundtrack = "soundtrack/Origin-of-the-Ancients_FULL_WSR2322901.mp3";

// 1500 game seconds, or 25 minutes, pass between queueing the path event and its due time.
constexpr float kPathEventDelay = 1500.0f;
constexpr const char* kAlienPathStellar = "Virgo 314";
const Ogre::Vector3 kPathMarkerPosition(0.0f, -5000000.0f, 0.0f);
}

StorySystem::StorySystem() = default;

StorySystem::~StorySystem() = default;

void StorySystem::Init()
{
    LogMsg("StorySystem::Init", 3);
    const std::string path = kSpreadsheetFolder + std::string("story.xml");
    // The object is a named local so that it lives until LoadXML below has returned. As an unnamed
    // temporary it would be gone before the document is opened.
    const ReadingFile reading(path);
    LoadXML(XML::OpenDocument(path, "StorySystem"));
}

// Each list is appended to, so a second load would double the wormhole and dream entries. The
// order in the file matters for the wormholes: CheckForNewUnstableWormhole opens the first one
// that qualifies.
void StorySystem::LoadXML(const XmlElement& root)
{
    for (const XmlElement& child : root.Children("unstable_wormhole"))
    {
        m_unstableWormholes.push_back(std::make_unique<UnstableWormholeDesc>());
        m_unstableWormholes.back()->LoadXML(child);
    }
    for (const XmlElement& child : root.Children("dream_sequence"))
    {
        // Held by pointer, so a description keeps its address when the vector grows.
        // m_curDreamSequence and the results of GetDreamSequenceDesc point straight at these
        // objects.
        m_dreamSequences.push_back(std::make_unique<DreamSequenceDesc>());
        m_dreamSequences.back()->LoadXML(child);
    }
    // A later time line of a faction replaces the earlier one.
    for (const XmlElement& child : root.Children("time_line"))
    {
        TimeLine line;
        line.LoadXML(child);
        m_timeLines[line.GetFaction()] = line;
    }
}

// Launches come before explosions, but a comet launched in this tick is not due until
// kCometFallSeconds later. At most one comet is launched and one goes off per call, so after a
// long frame the overdue ones follow on the next ticks.
void StorySystem::Tick()
{
    CheckForNewUnstableWormhole();
    CheckDreamSequenceEnd();
    UpdateCometLaunches();
    UpdateCometExplosions();
}

// Clears the state of play and keeps what was read from story.xml. Nothing is undone in the world
// here: the view, the controlled object and the spirit creature are left as they are.
void StorySystem::Reset()
{
    m_tmLastNewUnstableWormholeCheck = -1.0f;
    m_tmUnstableWormholeCollapse = -1.0f;
    m_timeDreamSequenceStart = -1.0f;
    m_curDreamSequence = nullptr;
    m_midSpiritCreature = 0;
    m_midReturnControlDreamSeq = 0;
    m_bIsRuneOfTheContinuumActive = false;
    m_tmCelestialOblivionActivated = -1.0f;
    m_posCenterCelestialOblivion = Ogre::Vector3::ZERO;
    m_listCometTarget.clear();
    m_nNumCometsCreated = 0;
    m_cometExplosions.clear();
    m_midPathOfTheSunOrVoid = 0;
    m_storyText.clear();
    m_timeLineProgress.clear();
    ClearQueuedTimeLine();
}

// --- The save game -----------------------------------------------------------

XmlElement StorySystem::SaveState()
{
    // A value is written only when it differs from what Reset sets, so a missing entry means the
    // default. The comparisons with -1.0f are exact because that value is assigned directly and
    // not computed.
    XmlElement e = XmlElement::Create("StorySystem");
    if (m_tmLastNewUnstableWormholeCheck != -1.0f)
        WriteFloat(e, "m_tmLastNewUnstableWormholeCheck", m_tmLastNewUnstableWormholeCheck);
    if (m_tmUnstableWormholeCollapse != -1.0f)
        WriteFloat(e, "m_tmUnstableWormholeCollapse", m_tmUnstableWormholeCollapse);
    if (m_timeDreamSequenceStart != -1.0f)
        WriteFloat(e, "time_dream_sequence_start", m_timeDreamSequenceStart);
    if (m_curDreamSequence)
        WriteStdString(e, "cur_dream_sequence", m_curDreamSequence->m_planet);
    if (m_midSpiritCreature != 0)
        WriteMID(e, "mid_spirit_creature", m_midSpiritCreature);
    if (m_midReturnControlDreamSeq != 0)
        WriteMID(e, "mid_return_control_dream_seq", m_midReturnControlDreamSeq);
    if (m_bIsRuneOfTheContinuumActive)
        WriteBool(e, "m_bIsRuneOfTheContinuumActive", true);
    if (m_tmCelestialOblivionActivated != -1.0f)
        WriteFloat(e, "m_tmCelestialOblivionActivated", m_tmCelestialOblivionActivated);
    if (m_posCenterCelestialOblivion != Ogre::Vector3::ZERO)
        WriteVector3(e, "m_posCenterCelestialOblivion", m_posCenterCelestialOblivion);
    // The order is kept because the front target is struck next. Zeros are passed on as well: a 0
    // is a place in the queue that stands for a random miss, and dropping it would move later
    // targets forward.
    for (MID target : m_listCometTarget)
        WriteMID(e, "m_listCometTarget", target);
    if (m_nNumCometsCreated != 0)
        WriteInt(e, "m_nNumCometsCreated", m_nNumCometsCreated);
    // Each explosion becomes two entries under separate names. LoadState pairs them again by
    // position, so both have to be written for every explosion and in the same order.
    for (const auto& [position, time] : m_cometExplosions)
    {
        WriteVector3(e, "comet_explosion_position", position);
        WriteFloat(e, "comet_explosion_time", time);
    }
    if (m_midPathOfTheSunOrVoid != 0)
        WriteMID(e, "m_midPathOfTheSunOrVoid", m_midPathOfTheSunOrVoid);
    if (m_eQueuedTimeLineEvent != 0)
        WriteEnum(e, "m_eQueuedTimeLineEvent", m_eQueuedTimeLineEvent, EnumMap::Faction);
    // Index 0 is left out although it is also a real entry, the first of a line. It comes back as
    // the default 0, and the queued faction tells whether anything is queued at all.
    if (m_iQueuedTimeLineEvent != 0)
        WriteInt(e, "m_iQueuedTimeLineEvent", m_iQueuedTimeLineEvent);
    if (m_bDropShipDescent)
        WriteBool(e, "m_bDropShipDescent", true);
    for (const auto& [faction, revealed] : m_timeLineProgress)
    {
        WriteEnum(e, "time_line_events_faction", faction, EnumMap::Faction);
        WriteInt(e, "time_line_events_num_revealed", revealed);
    }
    return e;
}

// Expects a state that has just been reset. Entries at their default are absent from the save, and
// the comet targets and explosions are added to whatever the lists already hold.
void StorySystem::LoadState(const XmlElement& e)
{
    ReadFloat(e, "m_tmLastNewUnstableWormholeCheck", m_tmLastNewUnstableWormholeCheck, false);
    ReadFloat(e, "m_tmUnstableWormholeCollapse", m_tmUnstableWormholeCollapse, false);
    ReadFloat(e, "time_dream_sequence_start", m_timeDreamSequenceStart, false);
    std::string dream;
    if (ReadStdString(e, "cur_dream_sequence", dream, false) && !dream.empty())
    {
        // The save holds only the planet's name, so the description is looked up again in the data
        // loaded by Init. Init therefore has to run before a save is loaded.
        m_curDreamSequence = GetDreamSequenceDesc(dream);
        if (!m_curDreamSequence)
            LogErr("StorySystem::LoadState: the saved dream sequence \"" + dream +
                       "\" is not in story.xml; no dream runs",
                   2);
    }
    ReadMID(e, "mid_spirit_creature", m_midSpiritCreature, false);
    ReadMID(e, "mid_return_control_dream_seq", m_midReturnControlDreamSeq, false);
    ReadBool(e, "m_bIsRuneOfTheContinuumActive", m_bIsRuneOfTheContinuumActive, false);
    ReadFloat(e, "m_tmCelestialOblivionActivated", m_tmCelestialOblivionActivated, false);
    ReadVector3(e, "m_posCenterCelestialOblivion", m_posCenterCelestialOblivion, false);
    std::vector<MID> targets;
    ReadMIDVector(e, "m_listCometTarget", targets, false);
    m_listCometTarget.insert(m_listCometTarget.end(), targets.begin(), targets.end());
    ReadInt(e, "m_nNumCometsCreated", m_nNumCometsCreated, false);

    std::vector<Ogre::Vector3> positions;
    std::vector<float> times;
    ReadVector3List(e, "comet_explosion_position", positions, false);
    ReadFloatVector(e, "comet_explosion_time", times, false);
    if (positions.size() != times.size())
    {
        // The pairs both lists hold still go off; the unpaired rest is named.
        GAME_ASSERT_FAIL();
        LogErr("StorySystem::LoadState: " + std::to_string(positions.size()) + " comet explosion positions but " +
                   std::to_string(times.size()) + " times; the first " +
                   std::to_string(std::min(positions.size(), times.size())) + " are restored",
               2);
    }
    for (size_t i = 0; i < std::min(positions.size(), times.size()); ++i)
        m_cometExplosions.emplace_back(positions[i], times[i]);

    ReadMID(e, "m_midPathOfTheSunOrVoid", m_midPathOfTheSunOrVoid, false);
    ReadEnum(e, "m_eQueuedTimeLineEvent", m_eQueuedTimeLineEvent, EnumMap::Faction, false);
    ReadInt(e, "m_iQueuedTimeLineEvent", m_iQueuedTimeLineEvent, false);
    ReadBool(e, "m_bDropShipDescent", m_bDropShipDescent, false);

    std::vector<int> factions;
    std::vector<int> revealed;
    ReadEnumVector(e, "time_line_events_faction", factions, EnumMap::Faction, false);
    ReadIntVector(e, "time_line_events_num_revealed", revealed, false);
    // Unlike the comet lists, nothing is kept when the lengths differ, as a count could land on
    // the wrong faction. The return leaves the whole method, so any further field has to be read
    // above this block.
    if (factions.size() != revealed.size())
    {
        GAME_ASSERT_FAIL();
        LogErr("StorySystem::LoadState: " + std::to_string(factions.size()) + " time line factions but " +
                   std::to_string(revealed.size()) + " revealed counts; no time line progress is restored",
               2);
        return;
    }
    for (size_t i = 0; i < factions.size(); ++i)
        m_timeLineProgress[factions[i]] = revealed[i];
}

// --- Time lines ----------------------------------------------------------------

const TimeLine* StorySystem::GetTimeLine(int faction) const
{
    // Asserts for a faction without a line, so callers that merely ask, such as
    // HasUnshownTimeLineEntry, raise the assertion as well.
    const auto found = m_timeLines.find(faction);
    if (found == m_timeLines.end())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return &found->second;
}

const TimeLineEvent* StorySystem::GetTimeLineEntry(int faction, int index) const
{
    const TimeLine* line = GetTimeLine(faction);
    // An index outside the line is reported by the line.
    return line ? line->GetEvent(index) : nullptr;
}

// The progress is the number of entries revealed, which makes it the index of the next one too. A
// faction with no record yet counts as 0.
int StorySystem::GetTimeLineProgress(int faction) const
{
    const auto found = m_timeLineProgress.find(faction);
    return found != m_timeLineProgress.end() ? found->second : 0;
}

bool StorySystem::HasUnshownTimeLineEntry(int faction) const
{
    const TimeLine* line = GetTimeLine(faction);
    return line && GetTimeLineProgress(faction) < line->GetNumEvents();
}

// Returns the index of the entry it reveals, or -1 with an assertion when there is none. With 2 of
// 5 entries revealed it returns 2 and leaves the progress at 3. A faction without a record starts
// from 0, since the map creates the value on first use.
int StorySystem::AdvanceTimeLine(int faction)
{
    if (faction == 0 || !HasUnshownTimeLineEntry(faction))
    {
        GAME_ASSERT_FAIL();
        return -1;
    }
    return m_timeLineProgress[faction]++;
}

void StorySystem::QueueTimeLine(int faction)
{
    // A line that has been shown to its end is an ordinary case here. Asking first keeps it away
    // from the assertion in AdvanceTimeLine.
    if (!HasUnshownTimeLineEntry(faction))
        return;
    const int index = AdvanceTimeLine(faction);
    // There is one slot, so an entry queued earlier is replaced. The progress was already raised
    // above and counts the replaced entry as revealed.
    m_eQueuedTimeLineEvent = faction;
    m_iQueuedTimeLineEvent = index;
    m_bDropShipDescent = true;
}

bool StorySystem::GetQueuedTimeLine(int& faction, int& index, bool& dropShipDescent) const
{
    // The three output arguments are left untouched when nothing is queued, so the caller must
    // look at the result before using them.
    if (!HasQueuedTimeLine())
        return false;
    faction = m_eQueuedTimeLineEvent;
    index = m_iQueuedTimeLineEvent;
    dropShipDescent = m_bDropShipDescent;
    return true;
}

void StorySystem::ClearQueuedTimeLine()
{
    m_eQueuedTimeLineEvent = 0;
    m_iQueuedTimeLineEvent = 0;
    m_bDropShipDescent = false;
}

// Entering a story planet queues the alien time line at the entry that names it, without the drop
// ship's descent. This takes the slot that QueueTimeLine fills, so whatever was queued there is
// replaced. A planet that no entry names changes nothing.
void StorySystem::OnEnterLandscape(Mobile* mobile, Landscape* landscape)
{
    if (!mobile || !landscape)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (!landscape->IsNotResourcePlanet())
        return;
    const TimeLine* aliens = GetTimeLine(Faction_Alien);
    if (!aliens)
        return;
    for (int i = 0; i < aliens->GetNumEvents(); ++i)
        if (aliens->GetEvent(i)->GetPlanet() == landscape->GetName())
        {
            // The line is revealed up to this planet's entry, also when more
            // had been shown.
            m_eQueuedTimeLineEvent = Faction_Alien;
            m_iQueuedTimeLineEvent = i;
            m_bDropShipDescent = false;
            // The progress is a count and i an index, hence the 1: arriving at the planet of entry
            // 4 sets the progress to 5, and the next advance reveals entry 5.
            m_timeLineProgress[Faction_Alien] = i + 1;
            return;
        }
}

// --- The Continuum ---------------------------------------------------------

void StorySystem::SetContinuum(bool on)
{
    // Switching off is also done on every scene change, whether or not the effect was on, so that
    // branch has to be harmless when repeated. Switching on needs a current scene and does the
    // one-time work, such as the sounds and clearing the bullets, before the view is applied.
    m_bIsRuneOfTheContinuumActive = on;
    if (!on)
    {
        ApplyContinuumView(false);
        return;
    }
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (GameScreens* screens = GameScreens::Get(); screens && screens->HasScreens())
        screens->ShowScreen(UIScreen_Communicate, false, true);
    SoundSystem::Get()->PlaySound2D(kContinuumStartSound, SoundSystem::GroupCutscene, 1.0f, kContinuumSoundVolume, 0.0f,
                                    false);
    // The closing whoosh is due shortly before the effect runs out (an effect
    // of no known length has none).
    if (const float duration = StoryWorld::Get()->GetEffectDuration("Continuum"); duration > 0.0f)
    {
        EventDesc closing;
        closing.m_type = EventType_SoundEffect;
        closing.m_trigger = EventTrigger_GameTime;
        // With an effect of 30 seconds the sound is due 25 seconds from now. It is tied to game
        // time, so it keeps its distance from the end of the effect when game time stands still.
        closing.m_gameTime = GameNow() + duration - kContinuumEndSoundLead;
        closing.m_sound = kContinuumEndSound;
        closing.m_parameter = SoundSystem::GroupCutscene;
        closing.m_soundVolume = kContinuumSoundVolume;
        EventQueue::Get()->AddEvent(closing);
    }
    BulletSystem::Get()->DestroyAllBullets();
    StoryWorld::Get()->StillSceneObjects(scene, PlayerControl::Get()->GetControlledMID());
    ApplyContinuumView(true);
}

// Only the lasting part of the effect, kept apart from SetContinuum so that ApplyDreamSequenceView
// can put it back without repeating the whoosh, the queued closing sound or the clearing of
// bullets. Switching off lifts the echo, the mute and the blur, but does not restart the 3D sounds
// that were stopped.
void StorySystem::ApplyContinuumView(bool on)
{
    SoundSystem* sound = SoundSystem::Get();
    if (on)
    {
        sound->StopAll3DSounds();
        sound->MuteChannelGroup(true, SoundSystem::GroupSoundtrack);
        sound->EnableEcho();
    }
    else
    {
        sound->DisableEcho();
        sound->MuteChannelGroup(false, SoundSystem::GroupSoundtrack);
    }
    // Without a viewport (a game without a window) there is no view to blur.
    CameraSystem* camera = CameraSystem::Get();
    if (camera->GetViewport())
        camera->EnableGaussianBlur(on);
}

// Both effects belong to the scene being left. A strike that went on would pick its impact points
// around a centre in the old scene, and UpdateCometLaunches asserts when the current scene is no
// landscape.
void StorySystem::OnSceneDeactivated()
{
    SetContinuum(false);
    EndCelestialOblivion();
}

// --- The comet strike ------------------------------------------------------

void StorySystem::BeginCelestialOblivion(const Ogre::Vector3& centre)
{
    LogMsg("StorySystem::BeginCelestialOblivion", 2);
    // The start time is what makes UpdateCometLaunches work, and the first comet is due at once
    // because the count is 0.
    m_tmCelestialOblivionActivated = TimeSystem::Get()->GetGameTime();
    m_posCenterCelestialOblivion = centre;
    m_nNumCometsCreated = 0;
    m_cometExplosions.clear();
    // Must come before SelectCometTargets, which appends to this list and counts on its size to
    // reach exactly kCometsPerStrike.
    m_listCometTarget.clear();
    SelectCometTargets(centre);
}

// Breaks the strike off, including comets already falling, whose blasts are dropped. The normal
// end in UpdateCometLaunches clears only the start time, so that the last comets still go off.
void StorySystem::EndCelestialOblivion()
{
    m_tmCelestialOblivionActivated = -1.0f;
    m_posCenterCelestialOblivion = Ogre::Vector3::ZERO;
    m_listCometTarget.clear();
    m_nNumCometsCreated = 0;
    m_cometExplosions.clear();
}

void StorySystem::SelectCometTargets(const Ogre::Vector3& centre)
{
    const std::set<Mobile*> found = DetectSystem::Get()->QueryNearbyMobiles(centre, kCometTargetRadius);
    const FactionSystem* factions = FactionSystem::Get();
    const int player = factions->GetPlayerFaction();
    // Hostile objects are struck first, the gaps fall at random, and the
    // same objects again and the buildings fill the rest.
    std::deque<MID> side;
    // The list gets hostile objects other than buildings, while side gets those and the buildings
    // as a reserve for second hits. Fliers are left out of both. For a neutral player both stay
    // empty and all nine comets fall at random.
    if (player != Faction_Neutral)
        for (Mobile* mobile : found)
        {
            if (m_listCometTarget.size() >= kCometsPerStrike)
                break;
            if (factions->GetRelation(player, mobile->GetFaction()) != Relation_Hostile ||
                mobile->IsMobileType(MobileType_Flier))
                continue;
            if (!mobile->IsMobileType(MobileType_Building))
                m_listCometTarget.push_back(mobile->GetMID());
            side.push_back(mobile->GetMID());
        }
    // Misses are added only as far as the reserve cannot fill the strike. With 3 hostile persons
    // and 2 hostile buildings the list holds 3 and side 5, so one 0 is added and the 5 of side
    // follow: 3 + 1 + 5 = 9. With 6 persons, 6 + 6 is already above 9, so no 0 is added and 3 of
    // them are struck twice.
    while (m_listCometTarget.size() + side.size() < kCometsPerStrike)
        m_listCometTarget.push_back(0);
    while (m_listCometTarget.size() < kCometsPerStrike && !side.empty())
    {
        m_listCometTarget.push_back(side.front());
        side.pop_front();
    }
    GAME_ASSERT(m_listCometTarget.size() == kCometsPerStrike);
}

// Uses up one queue entry per call, so it must be called once per comet. It fails only without a
// scene; an empty queue, a 0 and a target that is no longer in the scene all give a random point.
bool StorySystem::GetCometImpactPosition(Ogre::Vector3& position, Scene* scene)
{
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    MID target = 0;
    if (!m_listCometTarget.empty())
    {
        target = m_listCometTarget.front();
        m_listCometTarget.pop_front();
    }
    if (const Mobile* mobile = target != 0 ? scene->GetMobile(target) : nullptr)
    {
        // Led along its way, so that a moving target meets the comet.
        const Ogre::Vector3 forward = mobile->GetOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
        position = mobile->GetPosition() + forward * kCometLead * mobile->Body().GetVelocity();
    }
    else
    {
        // The distance is spread evenly over the ring, so a random value of 0.5 gives 50 + 0.5 *
        // 50 = 75. The heading is measured from the Z axis, and the offset is level, at the height
        // of the centre.
        const float distance = kCometMissMin + MathUtil::Random01() * (kCometMissMax - kCometMissMin);
        const Ogre::Radian heading(MathUtil::Random01() * Ogre::Math::TWO_PI);
        position = m_posCenterCelestialOblivion +
                   Ogre::Vector3(Ogre::Math::Sin(heading), 0.0f, Ogre::Math::Cos(heading)) * distance;
    }
    // Both ways of choosing the point ignore the ground, so the point is put onto the terrain
    // last. The particle effect, the blast and the decal all use this result.
    if (scene->GetKind() == Scene::KindLandscape)
        scene->AsLandscape()->ProjectOntoTerrain(position, true);
    return true;
}

void StorySystem::UpdateCometLaunches()
{
    if (m_tmCelestialOblivionActivated == -1.0f)
        return;
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!scene || scene->GetKind() != Scene::KindLandscape)
    {
        GAME_ASSERT_FAIL();
        EndCelestialOblivion();
        return;
    }
    const float now = TimeSystem::Get()->GetGameTime();
    // The count doubles as the timetable: comet 0 is due at once, comet 3 when 3 seconds have
    // passed. The count rises with each launch, so the next comet waits for the next full second.
    if (float(m_nNumCometsCreated) > now - m_tmCelestialOblivionActivated)
        return;
    Ogre::Vector3 point;
    if (!GetCometImpactPosition(point, scene))
        return;
    // The number keeps the names apart, since several comets of a strike exist at the same time
    // and the scene graph finds its nodes by name.
    const std::string name = "CelestialOblivion Comet #" + std::to_string(m_nNumCometsCreated);
    Ogre::SceneNode* node = scene->Graph().CreateSceneNode(name, point, Ogre::Quaternion::IDENTITY);
    if (!node)
    {
        GAME_ASSERT_FAIL();
        m_tmCelestialOblivionActivated = -1.0f;
        m_cometExplosions.clear();
        return;
    }
    if (!scene->Graph().CreateParticleSystem(name, "CelestialOblivion", node, true, kCometParticleSeconds))
    {
        GAME_ASSERT_FAIL();
        EndCelestialOblivion();
        return;
    }
    // The blast is only noted here and takes place in UpdateCometExplosions. Launch times rise and
    // the fall time is constant, so the queue stays sorted and its front is always the next to go
    // off.
    m_cometExplosions.emplace_back(point, now + kCometFallSeconds);
    if (++m_nNumCometsCreated >= int(kCometsPerStrike))
        m_tmCelestialOblivionActivated = -1.0f;
}

void StorySystem::UpdateCometExplosions()
{
    if (m_cometExplosions.empty() || m_cometExplosions.front().second > TimeSystem::Get()->GetGameTime())
        return;
    // Copied before the pop, which destroys the entry the point is read from.
    const Ogre::Vector3 point = m_cometExplosions.front().first;
    m_cometExplosions.pop_front();

    const Person* player = UniverseSystem::Get()->GetPlayerPerson();
    // The damage is credited to the player's person if there is one, otherwise to source 0. The
    // person himself is skipped below and takes no damage from the strike.
    const MID source = player ? player->GetMID() : 0;
    const int sourceKind = player ? int(player->GetMobileType()) : 0;
    const int sourceFaction = player ? player->GetFaction() : 0;
    for (Mobile* mobile : DetectSystem::Get()->QueryNearbyMobiles(point, kCometBlastRadius))
    {
        if (mobile == player)
            continue;
        // Falls in a straight line from 100 at the centre to 0 at 35 units: an object 7 units away
        // takes (1 - 0.2) * 100 = 80, and an alien 160 after the doubling below.
        float damage = (1.0f - mobile->GetPosition().distance(point) / kCometBlastRadius) * kCometBlastDamage;
        // A large object reaches into the blast from farther off: it takes
        // nothing rather than being healed.
        if (damage <= 0.0f)
            continue;
        if (mobile->GetFaction() == Faction_Alien)
            damage *= 2.0f;
        DamageSystem::Get()->ApplyDamage(mobile, damage, DamageType_Energy, source, sourceKind, sourceFaction, true,
                                         mobile->GetPosition(), Ogre::ColourValue::Red, nullptr);
    }
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!scene || scene->GetKind() != Scene::KindLandscape)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // A surface that is not drawn (a game without a window) takes no mark.
    if (scene->GetSceneManager())
        scene->AsLandscape()->AddTerrainDecal("DecalBlast", point, kCometDecalSize, kCometDecalSeconds);
    SoundSystem::Get()->PlaySound3DAt(kCometExplosionSounds[m_nNumCometsCreated % 3], point, kCometSoundMinDistance,
                                      1.0f, kCometSoundVolume, false, 0.0f, 0.0f);
    CameraSystem::Get()->StartCameraShake(0.5f, 20.0f, 1.5f);
}

// False as well when there is no player person or he is in no scene. The kind is tested before
// AsLandscape is used, so the order of the conditions matters.
bool StorySystem::IsPlayerOnNonResourcePlanet() const
{
    const Person* player = UniverseSystem::Get()->GetPlayerPerson();
    Scene* scene = player ? player->GetScene() : nullptr;
    return scene && scene->GetKind() == Scene::KindLandscape && scene->AsLandscape()->IsNotResourcePlanet();
}

// --- Unstable wormholes --------------------------------------------------------

void StorySystem::CheckForNewUnstableWormhole()
{
    // The start value of -1 puts the first search about 9.6 seconds into the game. The time is
    // noted before the other conditions, so a search that finds nothing also waits a full period.
    const float now = GameNow();
    if (m_tmLastNewUnstableWormholeCheck + kUnstableWormholeCheckPeriod > now)
        return;
    m_tmLastNewUnstableWormholeCheck = now;
    // After a collapse at 5000 seconds no wormhole opens before 6800. Without a collapse the time
    // is -1, which has to be tested on its own, or the start of the game would count as a respite.
    if (m_tmUnstableWormholeCollapse != -1.0f && now < m_tmUnstableWormholeCollapse + kUnstableWormholeRespite)
        return;
    UniverseSystem* universe = UniverseSystem::Get();
    // Only one unstable wormhole is open at a time.
    for (const auto& [mid, mobile] : universe->GetMobiles())
        if (mobile && mobile->IsMobileType(MobileType_Wormhole) && mobile->GetScene() &&
            mobile->AsWormhole()->GetStability() == Wormhole::Chaotic)
            return;
    const Person* player = universe->GetPlayerPerson();
    if (!player)
        return;
    const RankData* rank = player->GetRankData();
    const MissionData* flags = player->GetMissionData();
    const int rankPoints = rank ? rank->GetRankPoints() : 0;
    // Without mission data no flag counts as held, so only descriptions that require no flags can
    // pass. Missing rank data counts as 0 points in the same way.
    const auto holds = [flags](int flag) { return flags && flags->HasStoryFlag(flag); };
    WormholeSystem* wormholes = WormholeSystem::Get();
    for (const auto& desc : m_unstableWormholes)
    {
        // A description qualifies when the rank is high enough, its rune has not been acquired and
        // all required flags are held. An empty list of required flags passes, as all_of is true
        // for no elements. The loop handles one qualifying description and then returns, so at
        // most one wormhole opens per search.
        if (desc->m_revealAtRankPoints > rankPoints || holds(desc->m_acquireRuneFlag) ||
            !std::all_of(desc->m_requiredStoryFlags.begin(), desc->m_requiredStoryFlags.end(), holds))
            continue;
        Stellar* start = universe->GetStellar(desc->m_startStellar, true);
        Stellar* end = universe->GetStellar(desc->m_endStellar, true);
        if (!start || !end)
        {
            GAME_ASSERT_FAIL();
            LogErr("StorySystem::CheckForNewUnstableWormhole: no stellar \"" +
                       (start ? desc->m_endStellar : desc->m_startStellar) + "\" in the universe",
                   2);
        }
        else if (wormholes->FindWormholeBetween(start, end))
            continue;

        Wormhole* wormhole = CreateNewWormhole(desc.get());
        MID giver = 0;
        const MID startStation = IntroSystem::Get()->GetStartStationMID();
        // The mission is given by the start station while it still exists as a ship. Otherwise the
        // giver is the station ship of a cartographer of the player's faction, and with neither
        // there is no mission.
        if (const Mobile* station = universe->GetMobile(startStation);
            station && station->IsMobileType(MobileType_Ship))
            giver = startStation;
        else
        {
            const MID officer =
                MissionSystem::Get()->FindFactionOfficer(player->GetFaction(), MissionSystem::Role_Cartographer, 0);
            if (officer == 0)
            {
                LogMsg("StorySystem::CheckForNewUnstableWormhole:  failed mission assignment - no stations left", 3);
                return;
            }
            if (!StoryWorld::Get()->GetStationShipOfPerson(officer, giver))
            {
                GAME_ASSERT_FAIL();
                LogErr("StorySystem::CheckForNewUnstableWormhole:  failed mission assignment - bad cartographer "
                       "lookup");
                return;
            }
            if (giver == 0)
            {
                GAME_ASSERT_FAIL();
                LogErr("StorySystem::CheckForNewUnstableWormhole:  failed mission assign - bad home base station "
                       "lookup");
                return;
            }
        }
        Mission* mission = MissionSystem::Get()->CreateUnstableWormholeMission(wormhole ? wormhole->GetMID() : 0, giver,
                                                                               player->GetFaction());
        if (mission)
            mission->SetAssignedStoryFlag(desc->m_unlockDreamSequenceFlag);
        else
            GAME_ASSERT_FAIL();
        return;
    }
}

// Makes the two ends, links them to each other and puts each into its stellar. Returns the end at
// the start stellar, the one that carries the dream, or null when a stellar, a planet or an end is
// lacking.
Wormhole* StorySystem::CreateNewWormhole(const UnstableWormholeDesc* desc)
{
    if (!desc)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    UniverseSystem* universe = UniverseSystem::Get();
    Stellar* start = universe->GetStellar(desc->m_startStellar, false);
    Stellar* end = universe->GetStellar(desc->m_endStellar, false);
    if (!start || !end)
        return nullptr;
    LogMsg("StorySystem::CreateNewWormhole from " + desc->m_startStellar + " to " + desc->m_endStellar, 2);
    StoryWorld* world = StoryWorld::Get();
    // Both ends are checked before either is made, so that faulty data
    // leaves no end behind.
    const std::string startPlanet = world->GetNearestPlanetName(start, desc->m_startPosition);
    const std::string endPlanet = world->GetNearestPlanetName(end, desc->m_endPosition);
    if (startPlanet.empty() || endPlanet.empty())
    {
        GAME_ASSERT_FAIL();
        LogErr("StorySystem::CreateNewWormhole: no planet in " +
                   (startPlanet.empty() ? desc->m_startStellar : desc->m_endStellar),
               2);
        return nullptr;
    }
    Wormhole* first = world->MakeWormhole(kUnstableWormholeTemplate);
    Wormhole* second = first ? world->MakeWormhole(kUnstableWormholeTemplate) : nullptr;
    if (!first || !second)
    {
        GAME_ASSERT_FAIL();
        // At this point neither end is linked or in a scene, so deleting the first is enough. It
        // may be null here, which delete allows.
        delete first;
        return nullptr;
    }
    first->SetName(kUnstableWormholeName);
    second->SetName(kUnstableWormholeName);
    // Each end gets the other's MID, with the two planets swapped, so the wormhole can be entered
    // from either side.
    world->LinkWormhole(first, second->GetMID(), startPlanet, endPlanet, kChaoticWormholeStellar);
    world->LinkWormhole(second, first->GetMID(), endPlanet, startPlanet, kChaoticWormholeStellar);
    SceneSystem* scenes = SceneSystem::Get();
    scenes->EnterSceneByName(desc->m_startStellar, first, Scene::KindStellar, desc->m_startPosition,
                             Ogre::Quaternion::IDENTITY);
    scenes->EnterSceneByName(desc->m_endStellar, second, Scene::KindStellar, desc->m_endPosition,
                             Ogre::Quaternion::IDENTITY);
    // Only the start end carries the dream and its unlock flags. The rune flag goes on both ends,
    // because OnExitWormhole leaves a wormhole standing when either end has none.
    first->SetDreamSequence(desc->m_dreamSequence, desc->m_unlockDreamSequenceFlag, desc->m_unlockWormholeFlag, false);
    first->SetAcquireRuneFlag(desc->m_acquireRuneFlag);
    second->SetAcquireRuneFlag(desc->m_acquireRuneFlag);
    return first;
}

// Collapses an unstable wormhole when the player's ship leaves it and the player already holds its
// rune. The rune flag marks the wormholes that can collapse; with a flag of 0 on either end the
// wormhole stays, as do all tunnels to the alien stellar.
void StorySystem::OnExitWormhole(Scene* tunnel, Mobile* ship)
{
    if (!tunnel || !ship)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (ship->GetMID() != IntroSystem::Get()->GetPlayerShipMID())
        return;
    StoryWorld* world = StoryWorld::Get();
    if (world->GetTunnelStability(tunnel) == Wormhole::AlienStellar)
        return;
    UniverseSystem* universe = UniverseSystem::Get();
    Wormhole* entered = universe->GetWormhole(world->GetEnteredWormhole(ship));
    Wormhole* linked = entered ? universe->GetWormhole(entered->GetLinkedWormholeMID()) : nullptr;
    if (!entered || !linked)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (entered->GetAcquireRuneFlag() == 0 || linked->GetAcquireRuneFlag() == 0)
        return;
    GAME_ASSERT(entered->GetStability() == Wormhole::Chaotic);
    GAME_ASSERT(entered->GetAcquireRuneFlag() == linked->GetAcquireRuneFlag());
    const Person* player = universe->GetPlayerPerson();
    const MissionData* flags = player ? player->GetMissionData() : nullptr;
    if (!flags || !flags->HasStoryFlag(entered->GetAcquireRuneFlag()))
        return;
    LogMsg("StorySystem::OnExitWormhole:  deleting wormhole " + entered->GetName(), 2);
    WormholeSystem* wormholes = WormholeSystem::Get();
    // Both links are taken out of the wormhole system before the ends are queued for deletion, so
    // that the system is not left with links to deleted objects.
    wormholes->UnregisterWormholeLink(entered);
    wormholes->UnregisterWormholeLink(linked);
    SceneSystem::Get()->QueueDelete(entered, 0.0f);
    SceneSystem::Get()->QueueDelete(linked, 0.0f);
    SetStoryText("UNSTABLE_WORMHOLE_COLLAPSE");
    // Starts the respite that CheckForNewUnstableWormhole observes. The value is saved, so loading
    // a game does not shorten the wait.
    m_tmUnstableWormholeCollapse = GameNow();
}

const UnstableWormholeDesc* StorySystem::GetUnstableWormholeDesc() const
{
    UniverseSystem* universe = UniverseSystem::Get();
    // Searched from the back, so when several described pairs are linked the one latest in
    // story.xml is returned. A link between the two stellars is all that is tested, not the
    // stability of the wormhole.
    for (auto it = m_unstableWormholes.rbegin(); it != m_unstableWormholes.rend(); ++it)
    {
        Stellar* start = universe->GetStellar((*it)->m_startStellar, true);
        Stellar* end = universe->GetStellar((*it)->m_endStellar, true);
        if (!start || !end)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        if (WormholeSystem::Get()->FindWormholeBetween(start, end))
            return it->get();
    }
    return nullptr;
}

Wormhole* StorySystem::GetUnstableWormhole() const
{
    // The description was returned because this same link exists, so both stellars are known to be
    // found when they are looked up again below.
    const UnstableWormholeDesc* desc = GetUnstableWormholeDesc();
    if (!desc)
        return nullptr;
    UniverseSystem* universe = UniverseSystem::Get();
    return WormholeSystem::Get()->FindWormholeBetween(universe->GetStellar(desc->m_startStellar, true),
                                                      universe->GetStellar(desc->m_endStellar, true));
}

// --- Dream sequences -------------------------------------------------------------

const DreamSequenceDesc* StorySystem::GetDreamSequenceDesc(const std::string& planet) const
{
    for (const auto& desc : m_dreamSequences)
        if (desc->m_planet == planet)
            return desc.get();
    GAME_ASSERT_FAIL();
    return nullptr;
}

// Puts the player into a spirit creature on the dream's planet. The description found here stays
// current for the whole dream and drives its end, its view and its texts. The result is true only
// when the creature has entered the landscape and has the control.
bool StorySystem::BeginDreamSequence(const std::string& planet)
{
    LogMsg("StorySystem::BeginDreamSequence:  " + planet, 2);
    m_curDreamSequence = GetDreamSequenceDesc(planet);
    if (!m_curDreamSequence)
        return false;
    const DreamSequenceDesc& desc = *m_curDreamSequence;
    UniverseSystem* universe = UniverseSystem::Get();
    Person* player = universe->GetPlayerPerson();
    if (!player)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    SetStoryText(desc.m_introText);
    StoryWorld* world = StoryWorld::Get();
    Person* creature = world->MakePerson(desc.m_creature, kSpiritCreatureName, -1);
    if (!creature)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    world->StrengthenPerson(creature, desc.m_creatureDamageMult, desc.m_creatureHealthMult);
    m_timeDreamSequenceStart = GameNow();
    m_midSpiritCreature = creature->GetMID();
    // Must be read before the creature takes control further down. Afterwards it would name the
    // creature itself, and the dream could not hand control back.
    m_midReturnControlDreamSeq = PlayerControl::Get()->GetControlledMID();
    Landscape* landscape = universe->GetLandscape(desc.m_planet, false);
    if (!landscape)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // The creature enters the landscape before it is given control, so the player is never in
    // charge of an object that has no scene.
    SceneSystem::Get()->EnterScene(creature, landscape, desc.m_startPosition, desc.m_startRotation);
    landscape->SetSoundtrackOverride(kDreamSoundtrack, 0.7f);
    PlayerControl::Get()->SetControlledMobile(creature, true);
    if (MissionData* flags = player->GetMissionData())
        flags->AddStoryFlag(desc.m_beginStoryFlag);
    SoundSystem::Get()->StopSound("ship/SpeedBoostLoop.ogg", 1.0f);
    return true;
}

// Reached when the time runs out or the creature dies. If there is nobody to return to, the
// dream's state stays as it is, and CheckDreamSequenceEnd tries again on the next tick.
void StorySystem::EndDreamSequence()
{
    LogMsg("StorySystem::EndDreamSequence", 2);
    UniverseSystem* universe = UniverseSystem::Get();
    Mobile* returnTo = universe->GetMobile(m_midReturnControlDreamSeq);
    if (!returnTo)
    {
        // The object that had the control is gone (a ship destroyed while the
        // player dreamt): the player wakes in his own body instead of
        // dreaming on for ever.
        returnTo = universe->GetPlayerPerson();
        if (!returnTo)
        {
            GAME_ASSERT_FAIL();
            return;
        }
        LogErr("StorySystem::EndDreamSequence: the object that had the control is gone; the player's person takes it",
               2);
    }
    if (!m_curDreamSequence)
        GAME_ASSERT_FAIL();
    else
    {
        SetStoryText(m_curDreamSequence->m_exitText);
        if (!m_curDreamSequence->m_exitSound.empty())
            SoundSystem::Get()->PlaySoundStream(m_curDreamSequence->m_exitSound, SoundSystem::GroupCutscene, false,
                                                1.0f);
    }
    PlayerControl::Get()->SetControlledMobile(returnTo, true);
    // The control has already moved on, so the creature can go. It is deleted 3 seconds later,
    // unless it has been destroyed, which is the case when its death ended the dream.
    Mobile* creature = universe->GetMobile(m_midSpiritCreature);
    if (creature && creature->IsMobileType(MobileType_Person) && !creature->IsDestroyed())
        SceneSystem::Get()->QueueDelete(creature, 3.0f);
    if (m_curDreamSequence && m_curDreamSequence->m_exitFadeOutPause > 0.0f)
        SceneSystem::Get()->SetSwitchDelay(m_curDreamSequence->m_exitFadeOutPause);
    m_timeDreamSequenceStart = -1.0f;
    // Cleared last, because the exit text, the exit sound and the pause above are all read through
    // this pointer.
    m_curDreamSequence = nullptr;
    m_midSpiritCreature = 0;
    m_midReturnControlDreamSeq = 0;
}

// True means that the death was the spirit creature's and has ended the dream. Any other object,
// or a death outside a dream, gives false and changes nothing.
bool StorySystem::OnSpiritCreatureKilled(Mobile* mobile)
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    if (!IsDreamSequenceActive() || mobile->GetMID() != m_midSpiritCreature)
        return false;
    EndDreamSequence();
    return true;
}

void StorySystem::CheckDreamSequenceEnd()
{
    // The dream begins for the player once he sees its place: while the
    // loading screen's time line still waits for his Continue, its time
    // does not run.
    GameScreens* screens = GameScreens::Get();
    if (m_curDreamSequence && screens && screens->HasScreens() && screens->IsScreenActive(UIScreen_TimeLine))
    {
        // Moves the start along with the clock. A dream of 60 seconds begun at 100 and continued
        // at 130 ends after 190 rather than 160. The max keeps the start from ever moving
        // backwards.
        m_timeDreamSequenceStart = std::max(m_timeDreamSequenceStart, GameNow());
        return;
    }
    if (m_curDreamSequence && m_timeDreamSequenceStart + m_curDreamSequence->m_duration < GameNow())
        EndDreamSequence();
}

void StorySystem::ApplyDreamSequenceView()
{
    const Scene* scene = SceneSystem::Get()->GetCurrentScene();
    // The conditions run from left to right, so the black and white view is switched on only when
    // the dream's own planet is the current scene. The block is entered only if that fails.
    if (m_curDreamSequence && scene && scene->GetName() == m_curDreamSequence->m_planet &&
        !StoryWorld::Get()->ShowBlackAndWhite())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The view is applied again on its own, without the one-time work of SetContinuum, when the
    // effect is still marked as active.
    if (m_bIsRuneOfTheContinuumActive)
        ApplyContinuumView(true);
}

// --- The path of the sun or the void ---------------------------------------------

void StorySystem::QueuePathToAlienStellar()
{
    // Only the event is queued here, and the rune is not looked at. BeginPathToAlienStellar reads
    // the flags when it runs, so a choice made during the delay still counts.
    EventDesc event;
    event.m_type = EventType_PathToAlienStellar;
    event.m_trigger = EventTrigger_GameTime;
    event.m_gameTime = GameNow() + kPathEventDelay;
    EventQueue::Get()->AddEvent(event);
}

void StorySystem::BeginPathToAlienStellar()
{
    const Person* player = UniverseSystem::Get()->GetPlayerPerson();
    const MissionData* flags = player ? player->GetMissionData() : nullptr;
    if (!flags)
        return;
    // The sun is asked first and wins if both flags are set. Mission data with neither flag is an
    // error, while a missing player or missing mission data just ends the call quietly.
    if (flags->HasStoryFlag(kStoryFlagRuneOfTheSun))
        CreatePathOfTheSun();
    else if (flags->HasStoryFlag(kStoryFlagRuneOfTheVoid))
        CreatePathOfTheVoid();
    else
        GAME_ASSERT_FAIL();
}

void StorySystem::CreatePathOfTheSun()
{
    CreatePathMarker("ShimmeringNebula");
}

void StorySystem::CreatePathOfTheVoid()
{
    CreatePathMarker("ThreeRedStars");
}

// Both paths differ only in the template, whose name also serves as the name of the object. The
// marker goes to the same place in the same stellar, and the same mission is created.
void StorySystem::CreatePathMarker(const char* templateName)
{
    UniverseSystem* universe = UniverseSystem::Get();
    Person* player = universe->GetPlayerPerson();
    if (!player)
        return;
    // Tested before the marker is made, so that no device is left over without a scene to enter.
    if (!universe->GetStellar(kAlienPathStellar, false))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Mobile* marker = StoryWorld::Get()->MakeDevice(templateName, templateName);
    if (!marker)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The marker is kept by its MID rather than by pointer, which lets it be saved and does not
    // dangle if the object is deleted.
    m_midPathOfTheSunOrVoid = marker->GetMID();
    SceneSystem::Get()->EnterSceneByName(kAlienPathStellar, marker, Scene::KindStellar, kPathMarkerPosition,
                                         Ogre::Quaternion::IDENTITY);
    MissionSystem::Get()->CreatePathToAlienStellarMission(player);
}
