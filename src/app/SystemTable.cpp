/*
 * Describes each system once, with numbers for its steps and positions, and derives from that one
 * table the separate orders for creation, initialisation, frame calls, saving, loading and
 * shutdown. Entries() builds the master vector, and the other lists hold pointers into it, sorted
 * by a different number each. All of them are function-local statics, built on first use and then
 * left unchanged, so the pointers and references handed out stay valid. An entry's place in the
 * list decides creation only; moving it does not change when it is initialised, ticked or shut
 * down, except between equal numbers.
 */
#include "app/SystemTable.h"

#include <algorithm>
#include <map>

#include "ai/ActivityDirectory.h"
#include "ai/ActivitySystem.h"
#include "ai/FlightSystem.h"
#include "ai/IndoorPathSystem.h"
#include "ai/KnowledgeSystem.h"
#include "ai/PathSystem.h"
#include "ai/TacticDirectory.h"
#include "ai/TacticSystem.h"
#include "ai/TaskDirectory.h"
#include "combat/BulletSystem.h"
#include "combat/CombatSystem.h"
#include "combat/DamageSystem.h"
#include "combat/DetectSystem.h"
#include "combat/ExplosionSystem.h"
#include "console/ConsoleSystem.h"
#include "console/DiagnosticsSystem.h"
#include "app/DemoSystem.h"
#include "app/LoadSaveSystem.h"
#include "core/LogSystem.h"
#include "core/DescribeSystem.h"
#include "core/OptionSystem.h"
#include "core/SavedSystem.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "world/UniverseSystem.h"
#include "fleets/AlienInvasionSystem.h"
#include "fleets/BattleSimSystem.h"
#include "fleets/FleetSystem.h"
#include "fleets/NewsSystem.h"
#include "fleets/PirateSystem.h"
#include "input/InputSystem.h"
#include "items/EffectSystem.h"
#include "items/EquipmentSystem.h"
#include "items/ItemFactory.h"
#include "missions/AccomplishmentsSystem.h"
#include "missions/MissionBadgeDirectory.h"
#include "missions/MissionBriefDirectory.h"
#include "missions/MissionSystem.h"
#include "missions/RankSystem.h"
#include "missions/ShopSystem.h"
#include "missions/SkillDirectory.h"
#include "missions/SkillSystem.h"
#include "missions/SteamworksSystem.h"
#include "objects/ActionDirectory.h"
#include "objects/ActionSystem.h"
#include "objects/AnimationSystem.h"
#include "objects/MobileKind.h"
#include "objects/ComponentFactory.h"
#include "objects/UsageDirectory.h"
#include "objects/UsageSystem.h"
#include "physics/PhysicsFactory.h"
#include "physics/PhysicsSystem.h"
#include "render/CameraSystem.h"
#include "render/GraphicsSystem.h"
#include "sound/SoundSystem.h"
#include "story/ConversationDialogDirectory.h"
#include "story/ConversationScriptDirectory.h"
#include "story/ConversationSystem.h"
#include "story/EventSystem.h"
#include "story/IntroSystem.h"
#include "story/StoryCamSystem.h"
#include "story/StorySystem.h"
#include "story/TutorialSystem.h"
#include "strategy/ColonySystem.h"
#include "strategy/CommandDirectory.h"
#include "strategy/CommandSystem.h"
#include "strategy/FactionSystem.h"
#include "strategy/GoalDirectory.h"
#include "strategy/StrategySystem.h"
#include "travel/DockSystem.h"
#include "travel/DropShipSystem.h"
#include "travel/JumpSystem.h"
#include "travel/WormholeSystem.h"
#include "ui/UISystem.h"
#include "world/HoloScreenDirectory.h"
#include "world/RoomSystem.h"
#include "world/SceneSystem.h"
#include "world/StationFactory.h"

namespace
{
using Entry = SystemTable::Entry;
using Phase = SystemTable::Phase;
using Arg = SystemTable::Arg;

// Condition handed to When behind the RoomSystem tick at World position 90. It is a plain function
// that looks up SceneSystem when it is called, not when the table is built, so the table can be
// made before any system exists. SceneSystem must exist by the time the condition is asked.
bool IsStationActive()
{
    return SceneSystem::Get()->IsStationActive();
}

// Condition handed to When directly after the RequestStats tick. Its sense is inverted: it holds
// as long as SteamworksSystem does not report its stats as requested, and turns false once it
// does. Like the station condition, it reads the live system at each call.
bool StatsNotRequested()
{
    return !SteamworksSystem::Get()->IsStatsRequested();
}

// Returns the items ordered by the given comparison. The vector is taken by value, so the caller's
// list keeps its own order and must take the result. Only pointers move; the entries and items
// they point to stay where they are in the table.
template <class Item, class Less>
std::vector<const Item*> Sorted(std::vector<const Item*> items, Less less)
{
    // The sort is stable so that two items with the same number keep the order in which they were
    // collected, which is creation order. With a plain sort, a duplicated position would give an
    // unspecified order.
    std::stable_sort(items.begin(), items.end(), less);
    return items;
}

// The listed systems with the factories of the object kinds (from the kind
// table, in kind order) created right after the log, the first entry.
std::vector<Entry> WithObjectFactories(const std::vector<Entry>& listed)
{
    // Copies the first listed entry alone, so the log must stay at the head of the list: whatever
    // stands there is created before the object factories. The list must not be empty, as begin()
    // + 1 would then point past its end.
    std::vector<Entry> all(listed.begin(), listed.begin() + 1);
    // A kind without a factory function is skipped and adds no entry. For the others the function
    // is called here and returns the finished entry, with its own initialisation and shutdown
    // numbers, which must fit in with those of the list below.
    for (const MobileKind& kind : MobileKinds())
        if (kind.factory)
            all.push_back(kind.factory());
    // The rest of the list follows in its written order. With kinds A, B and C of which B has no
    // factory, the result is the log, A's factory, C's factory, then ComponentFactory and the
    // others.
    all.insert(all.end(), listed.begin() + 1, listed.end());
    return all;
}
}

// In creation order. Captions stand with the system whose work they
// announce; a step's last caption is shown after the step's calls.
const std::vector<SystemTable::Entry>& SystemTable::Entries()
{
    // Init and Caption take a step and a slot, Tick a phase and a position, Saves a save and a
    // load position. The numbers are compared across all entries, so check the neighbours before
    // changing one. Example: PhysicsSystem has its caption at step 2, slot 9 and its Init at step
    // 3, slot 1. The caption thus follows the LoadResources call of GraphicsSystem at step 2, slot
    // 1, and is up before the physics work starts. OptionSystem is created long after the log, yet
    // its Init at slot 1 of step 0 precedes the log's at slot 4.
    static const std::vector<Entry> listed = {
        SYSTEM(LogSystem).Init(0, 4, CALL(Init)).Shutdown(860),
        // The other factories.
        SYSTEM(ComponentFactory).Caption(7, 9, "Initializing component factory").Init(8, 1, CALL(Load)).Shutdown(30),
        SYSTEM(ItemFactory).Caption(4, 9, "Initializing item factory").Init(5, 1, CALL(Init)).Shutdown(70),
        SYSTEM(StationFactory).Caption(9, 9, "Initializing station factory").Init(10, 1, CALL(Init)).Shutdown(110),
        SYSTEM(PhysicsFactory).Caption(3, 9, "Initializing physics factory").Init(4, 1, CALL(Init)).Shutdown(740),
        // The directories.
        SYSTEM(ActionDirectory).Caption(19, 9, "Initializing action system").Init(20, 1, CALL(Load)).Shutdown(150),
        SYSTEM(ActivityDirectory)
            .Caption(15, 9, "Initializing activity directory")
            .Init(16, 1, CALL(Load))
            .Shutdown(160),
        SYSTEM(CommandDirectory)
            .Caption(62, 9, "Initializing command directory")
            .Init(63, 1, CALL(LoadCommands))
            .Shutdown(170),
        SYSTEM(ConversationDialogDirectory)
            .Caption(28, 9, "Initializing dialog directory")
            .Init(29, 1, CALL(Load))
            .Shutdown(180),
        SYSTEM(ConversationScriptDirectory)
            .Caption(27, 9, "Initializing script directory")
            .Init(28, 1, CALL(Load))
            .Shutdown(190),
        SYSTEM(GoalDirectory).Caption(66, 9, "Initializing goal directory").Init(67, 1, CALL(LoadGoals)).Shutdown(200),
        SYSTEM(HoloScreenDirectory).Init(74, 3, CALL(Init)).Shutdown(210),
        SYSTEM(MissionBriefDirectory)
            .Caption(59, 9, "Initializing mission brief directory")
            .Init(60, 1, CALL(Load))
            .Shutdown(220),
        SYSTEM(MissionBadgeDirectory).Init(60, 2, CALL(Load)).Shutdown(230),
        SYSTEM(SkillDirectory).Caption(69, 9, "Initializing skill directory").Init(70, 1, CALL(Load)).Shutdown(250),
        SYSTEM(TacticDirectory).Caption(17, 9, "Initializing tactic directory").Init(18, 1, CALL(Load)).Shutdown(260),
        SYSTEM(TaskDirectory)
            .Caption(16, 9, "Initializing task directory")
            .Init(17, 1, CALL(RegisterTasks))
            .Shutdown(270),
        // The texts come before the UI, which localises its layouts from them.
        SYSTEM(TextDirectory).Init(74, 1, CALL(Load)).Shutdown(280),
        SYSTEM(UsageDirectory).Caption(51, 9, "Initializing usage directory").Init(52, 1, CALL(Load)).Shutdown(290),
        // The systems.
        SYSTEM(AccomplishmentsSystem)
            .Caption(71, 9, "Initializing accomplishments system")
            .Init(72, 1, CALL(Init))
            .Saves(10, 10)
            .Shutdown(300),
        SYSTEM(ActionSystem).Caption(20, 9, "Initializing action system").Init(21, 1, CALL(Init)).Shutdown(310),
        SYSTEM(ActivitySystem).Caption(37, 9, "Initializing activity system").Init(38, 1, CALL(Init)).Shutdown(320),
        SYSTEM(AlienInvasionSystem)
            .Init(66, 2, CALL(Init))
            .Tick(Phase::World, 140, CALL(Update))
            .Saves(20, 20)
            .Shutdown(330),
        SYSTEM(AnimationSystem).Init(21, 2, CALL(Init)).Shutdown(340),
        SYSTEM(BattleSimSystem)
            .Caption(64, 9, "Initializing battle sim system")
            .Init(66, 1, CALL(Init))
            .Tick(Phase::World, 130, CALL(UpdateStationAlarm))
            .Saves(30, 30)
            .Shutdown(350),
        SYSTEM(BulletSystem)
            .Caption(38, 9, "Initializing bullet system")
            .Init(39, 1, CALL(Init))
            .Tick(Phase::Simulation, 80, Arg::SimulationStep, CALL_WITH(Update))
            .Saves(40, 0)
            .Shutdown(800),
        SYSTEM(CameraSystem)
            .Init(0, 7, CALL(Init))
            .Init(0, 9, CALL(ShowLoadScreen))
            .Caption(0, 11, "Initializing camera system")
            .Tick(Phase::StoryPlaying, 30, Arg::FrameTime, CALL_WITH(Tick))
            .Tick(Phase::PausedWatchCam, 20, Arg::FrameTime, CALL_WITH(Tick))
            .Tick(Phase::World, 160, Arg::FrameTime, CALL_WITH(Tick))
            .Saves(50, 270)
            .Shutdown(750),
        SYSTEM(ColonySystem)
            .Caption(58, 9, "Initializing colony system")
            .Init(59, 1, CALL(Init))
            .Tick(Phase::World, 70, CALL(Update))
            .Saves(60, 40)
            .Shutdown(360),
        SYSTEM(CombatSystem)
            .Caption(24, 9, "Initializing combat system")
            .Init(25, 1, CALL(Init))
            .Tick(Phase::Simulation, 50, CALL(Update))
            .Shutdown(370),
        SYSTEM(CommandSystem)
            .Caption(63, 9, "Initializing command system")
            .Init(64, 1, CALL(Init))
            .Tick(Phase::World, 50, CALL(Update))
            .Saves(70, 50)
            .Shutdown(380),
        SYSTEM(ConversationSystem)
            .Caption(25, 9, "Initializing conversation system")
            .Init(27, 1, CALL(Init))
            .Tick(Phase::World, 180, CALL(Tick))
            .Saves(80, 60)
            .Shutdown(390),
        SYSTEM(ConsoleSystem)
            .Caption(29, 9, "Initializing console system")
            .Init(30, 1, CALL(Init))
            .Tick(Phase::Story, 10, CALL(Tick))
            .Tick(Phase::Paused, 10, CALL(Tick))
            .Tick(Phase::World, 190, CALL(Tick))
            .Shutdown(400),
        SYSTEM(DamageSystem).Caption(31, 9, "Initializing damage system").Init(32, 1, CALL(Init)).Shutdown(410),
        SYSTEM(DemoSystem)
            .Caption(75, 9, "Initializing demo system")
            .Init(76, 1, CALL(Init))
            .Tick(Phase::World, 10, CALL(Tick))
            .Shutdown(420),
        SYSTEM(DetectSystem).Caption(46, 9, "Initializing detect system").Init(47, 1, CALL(Init)).Shutdown(430),
        SYSTEM(DiagnosticsSystem)
            .Caption(74, 9, "Initializing diagnostics system")
            .Init(75, 1, CALL(Init))
            .Tick(Phase::Story, 20, CALL(Tick))
            .Tick(Phase::Paused, 20, CALL(Tick))
            .Tick(Phase::World, 200, CALL(Tick))
            .Shutdown(440),
        SYSTEM(DockSystem).Caption(43, 9, "Initializing dock system").Init(44, 1, CALL(Init)).Shutdown(450),
        SYSTEM(DropShipSystem)
            .Caption(44, 9, "Initializing drop ship system")
            .Init(45, 1, CALL(Init))
            .Tick(Phase::Simulation, 30, CALL(UpdateInvasionForces))
            .Tick(Phase::Simulation, 40, CALL(UpdateRetreatCountdown))
            .Saves(90, 70)
            .Shutdown(460),
        SYSTEM(EffectSystem).Caption(47, 9, "Initializing effect system").Init(48, 1, CALL(Init)).Shutdown(470),
        SYSTEM(EquipmentSystem).Caption(48, 9, "Initializing equipment system").Init(49, 1, CALL(Init)).Shutdown(480),
        SYSTEM(EventSystem)
            .Caption(67, 9, "Initializing event system")
            .Init(68, 1, CALL(Init))
            .Tick(Phase::World, 20, CALL(CheckEvents))
            .Tick(Phase::World, 30, CALL(RemoveFiredEvents))
            .Saves(100, 80)
            .Shutdown(490),
        SYSTEM(ExplosionSystem)
            .Caption(49, 9, "Initializing explosion system")
            .Init(50, 1, CALL(Init))
            .Tick(Phase::Simulation, 60, CALL(Update))
            .Saves(110, 0)
            .Shutdown(500),
        SYSTEM(FactionSystem)
            .Caption(30, 9, "Initializing faction system")
            .Init(31, 1, CALL(Init))
            .Saves(120, 90)
            .Shutdown(510),
        SYSTEM(FleetSystem)
            .Caption(39, 9, "Initializing fleet system")
            .Init(40, 1, CALL(Init))
            .Tick(Phase::Simulation, 10, CALL(Update))
            .Saves(130, 100)
            .Shutdown(520),
        SYSTEM(FlightSystem)
            .Caption(22, 9, "Initializing flight system")
            .Init(23, 1, CALL(Init))
            .Tick(Phase::Simulation, 20, CALL(Update))
            .Saves(140, 0)
            .Shutdown(530),
        SYSTEM(GraphicsSystem)
            .Init(0, 6, CALL(Init))
            .Init(0, 8, CALL(LoadIntroResources))
            .Caption(0, 10, "Initializing graphics system")
            .Caption(1, 9, "loading graphics")
            .Init(2, 1, CALL(LoadResources))
            .Tick(Phase::Render, 10, CALL(RenderFrame))
            .Shutdown(850),
        SYSTEM(JumpSystem)
            .Caption(50, 9, "Initializing jump system")
            .Init(51, 1, CALL(Init))
            .Tick(Phase::World, 170, Arg::FrameTime, CALL_WITH(Update))
            .Saves(170, 120)
            .Shutdown(540),
        SYSTEM(IndoorPathSystem).Init(24, 2, CALL(Init)).Shutdown(780),
        SYSTEM(InputSystem)
            .Caption(40, 9, "Initializing input system")
            .Init(41, 1, CALL(Init))
            .Tick(Phase::Input, 10, Arg::FrameTime, CALL_WITH(Tick))
            .Tick(Phase::PausedWatchCam, 10, Arg::FrameTime, CALL_WITH(Tick))
            .Saves(150, 280)
            .Shutdown(760),
        SYSTEM(IntroSystem)
            .Caption(72, 9, "Initializing intro system")
            .Init(73, 1, CALL(Init))
            .Saves(160, 110)
            .Shutdown(550),
        SYSTEM(KnowledgeSystem).Caption(21, 9, "Initializing knowledge system").Init(22, 1, CALL(Init)).Shutdown(560),
        // The save system sets up its folders in step 0 only; its caption
        // announces no work of its own.
        SYSTEM(LoadSaveSystem)
            .Init(0, 2, CALL(InitFolders))
            .Init(0, 3, "CopyDemoSaves",
                  [](LoadSaveSystem& saves) {
                      // Slot 3 of step 0 relies on the two slots before it: OptionSystem runs its
                      // Init in slot 1, ahead of this read of its option, and InitFolders in slot
                      // 2 has made the folders the copies go to. Moving this item ahead of either
                      // breaks that. The option is read when the item runs, not when the table is
                      // built.
                      if (OptionSystem::Get()->m_copyDemoSavefiles)
                          saves.CopyDemoSaves();
                  })
            .Caption(34, 9, "Initializing load save system")
            .Saves(180, 130)
            .Shutdown(570),
        SYSTEM(MissionSystem)
            .Caption(53, 9, "Initializing mission system")
            .Init(54, 1, CALL(Init))
            .Tick(Phase::World, 100, CALL(Tick))
            .Saves(190, 140)
            .Shutdown(580),
        SYSTEM(OptionSystem).Init(0, 1, CALL(Init)).Shutdown(840),
        SYSTEM(NewsSystem)
            .Caption(68, 9, "Initializing news system")
            .Init(69, 1, CALL(Init))
            .Tick(Phase::World, 60, CALL(Update))
            .Saves(200, 150)
            .Shutdown(590),
        SYSTEM(PathSystem)
            .Caption(23, 9, "Initializing path system")
            .Init(24, 1, CALL(Init))
            .Saves(210, 160)
            .Shutdown(770),
        SYSTEM(PhysicsSystem)
            .Caption(2, 9, "Initializing physics system")
            .Init(3, 1, CALL(Init))
            .Tick(Phase::Simulation, 70, Arg::SimulationStep, CALL_WITH(Tick))
            .Shutdown(810),
        // The pirate system keeps the pirate directory: it goes with the
        // directories at shutdown.
        SYSTEM(PirateSystem)
            .Caption(60, 9, "Initializing pirate system")
            .Init(61, 1, CALL(LoadPirateDirectory))
            .Tick(Phase::World, 150, CALL(Update))
            .Saves(220, 170)
            .Shutdown(240),
        SYSTEM(RankSystem).Caption(56, 9, "Initializing rank system").Init(57, 1, CALL(Init)).Shutdown(600),
        SYSTEM(RoomSystem)
            .Caption(42, 9, "Initializing room system")
            .Init(43, 1, CALL(Init))
            .Tick(Phase::World, 90, CALL(Tick))
            .When(IsStationActive)
            .Shutdown(610),
        SYSTEM(SceneSystem)
            .Caption(41, 9, "Initializing scene system")
            .Init(42, 1, CALL(Init))
            .Tick(Phase::FadedOut, 10, Arg::FrameTime, CALL_WITH(Tick))
            .Tick(Phase::AfterTail, 10, Arg::FrameTime, CALL_WITH(Tick))
            .Shutdown(820),
        SYSTEM(ShopSystem).Caption(57, 9, "Initializing shop system").Init(58, 1, CALL(Init)).Shutdown(620),
        SYSTEM(SkillSystem)
            .Caption(70, 9, "Initializing skill system")
            .Init(71, 1, CALL(Init))
            .Saves(230, 180)
            .Shutdown(630),
        SYSTEM(SoundSystem)
            .Caption(0, 14, "Initializing sound system")
            .Init(1, 1, CALL(Init))
            .Tick(Phase::FrameTail, 10, Arg::FrameTime, CALL_WITH(Tick))
            .Saves(240, 190)
            .Shutdown(790),
        SYSTEM(SteamworksSystem)
            .Init(0, 5, CALL(Init))
            .Tick(Phase::FrameTail, 30, CALL(RunCallbacks))
            .Tick(Phase::FrameTail, 40, CALL(RequestStats))
            .When(StatsNotRequested)
            .Shutdown(640),
        SYSTEM(StorySystem)
            .Caption(54, 9, "Initializing story system")
            .Init(55, 1, CALL(Init))
            .Tick(Phase::World, 110, CALL(Tick))
            .Saves(260, 210)
            .Shutdown(650),
        SYSTEM(StoryCamSystem)
            .Init(55, 2, CALL(Init))
            .Tick(Phase::StoryPlaying, 10, CALL(BeginQueuedSequence))
            .Tick(Phase::StoryPlaying, 20, Arg::FrameTime, CALL_WITH(UpdateSequence))
            .Tick(Phase::World, 120, Arg::FrameTime, CALL_WITH(Tick))
            .Saves(250, 200)
            .Shutdown(660),
        SYSTEM(StrategySystem)
            .Caption(61, 9, "Initializing strategy system")
            .Init(62, 1, CALL(Init))
            .Tick(Phase::World, 40, CALL(Update))
            .Saves(270, 220)
            .Shutdown(670),
        SYSTEM(TacticSystem)
            .Caption(18, 9, "Initializing tactic system")
            .Init(19, 1, CALL(Init))
            .Saves(290, 240)
            .Shutdown(680),
        SYSTEM(TimeSystem)
            .Init(0, 12, CALL(Init))
            .Caption(0, 13, "Initializing time system")
            .Saves(280, 230)
            .Shutdown(730),
        SYSTEM(TutorialSystem)
            .Caption(32, 9, "Initializing tutorial system")
            .Init(34, 1, CALL(Init))
            .Tick(Phase::Paused, 30, Arg::FrameTime, CALL_WITH(Tick))
            .Tick(Phase::World, 80, Arg::FrameTime, CALL_WITH(Tick))
            .Saves(300, 250)
            .Shutdown(690),
        SYSTEM(UISystem)
            .Caption(73, 9, "Initializing user interface")
            .Init(74, 2, CALL(Init))
            .Tick(Phase::PausedAfterRender, 10, CALL(PostRender))
            .Tick(Phase::FrameTail, 20, Arg::FrameTime, CALL_WITH(Update))
            // Read back just before the wormholes, cameras and input: the
            // HUD is hidden for those.
            .Saves(310, 255)
            .Shutdown(830),
        // The universe goes right after the object templates (whose
        // destructors ask it whether it is loading) and before the rest:
        // its scenes and their objects call the other systems as they go.
        SYSTEM(UniverseSystem)
            .Caption(35, 9, "Initializing universe system")
            .Init(36, 1, CALL(Init))
            .Tick(Phase::Simulation, 90, Arg::SimulationStep, CALL_WITH(Tick))
            .Shutdown(145),
        // The usage system is created but has no initialisation of its own.
        SYSTEM(UsageSystem).Caption(52, 9, "Initializing usage system").Shutdown(700),
        SYSTEM(WormholeSystem)
            .Caption(45, 9, "Initializing wormhole system")
            .Init(46, 1, CALL(Init))
            .Saves(320, 260)
            .Shutdown(710),
    };
    // This joined vector is the one the rest of the code points into; the entries in the first
    // static are only copied from. MobileKinds() and the factory functions of the kinds run while
    // this static is being initialised, so they must not call Entries() or anything built on it:
    // entering the initialisation of a static again from within itself is undefined behaviour.
    static const std::vector<Entry> entries = WithObjectFactories(listed);
    return entries;
}

#undef CALL_WITH
#undef CALL
#undef SYSTEM

// Looks an entry up by its exact name, case included, and returns null when there is none, so
// callers must check the result. The pointer leads into the static table and stays valid; the
// caller does not own it. The search is linear and builds the table if nothing has done so yet.
const SystemTable::Entry* SystemTable::Find(const std::string& name)
{
    // Names are expected to be unique. Should two entries share one, the earlier in creation order
    // is found and the later cannot be reached by name.
    for (const Entry& entry : Entries())
        if (entry.name == name)
            return &entry;
    return nullptr;
}

namespace
{
// Collects pointers to the entries the test accepts, in creation order, which the stable sort then
// uses to settle ties. The test is a plain function pointer, so a lambda passed here cannot
// capture anything.
std::vector<const Entry*> EntriesWhere(bool (*keep)(const Entry&))
{
    std::vector<const Entry*> entries;
    // The loop variable has to be a reference. Taken by value, it would be a copy that ends with
    // each pass, and the stored address would dangle.
    for (const Entry& entry : SystemTable::Entries())
        if (keep(entry))
            entries.push_back(&entry);
    return entries;
}
}

// Shutdown has its own numbers, as it is not simply creation reversed, and no entry is filtered
// out. UniverseSystem is among the last listed but has position 145, so it goes after
// StationFactory at 110 and before ActionDirectory at 150. The log is created first and has 860,
// the highest position in the list above, so it outlasts the other systems listed there.
const std::vector<const SystemTable::Entry*>& SystemTable::InShutdownOrder()
{
    static const std::vector<const Entry*> order =
        Sorted(EntriesWhere([](const Entry&) { return true; }),
               [](const Entry* a, const Entry* b) { return a->shutdownPosition < b->shutdownPosition; });
    return order;
}

// A save position of 0 marks an entry that is not part of the save order, so a system that should
// be written needs a number above 0. AccomplishmentsSystem at 10 comes first of those listed, then
// AlienInvasionSystem at 20.
const std::vector<const SystemTable::Entry*>& SystemTable::InSaveOrder()
{
    static const std::vector<const Entry*> order =
        Sorted(EntriesWhere([](const Entry& e) { return e.savePosition > 0; }),
               [](const Entry* a, const Entry* b) { return a->savePosition < b->savePosition; });
    return order;
}

// The load order is separate from the save order. CameraSystem is written fifth, at 50, but has
// load position 270, behind WormholeSystem at 260 and just ahead of InputSystem at 280. A load
// position of 0 leaves an entry out even though it is saved: BulletSystem, with Saves(40, 0), is
// in the save order and not in this one.
const std::vector<const SystemTable::Entry*>& SystemTable::InLoadOrder()
{
    static const std::vector<const Entry*> order =
        Sorted(EntriesWhere([](const Entry& e) { return e.loadPosition > 0; }),
               [](const Entry* a, const Entry* b) { return a->loadPosition < b->loadPosition; });
    return order;
}

// Flattens the items of all entries into one sequence, so one system's work can be interleaved
// with another's. In step 0, GraphicsSystem has slots 6 and 8 and CameraSystem 7 and 9, which
// makes their calls alternate.
const std::vector<const SystemTable::InitItem*>& SystemTable::InitItems()
{
    // The lambda is called on the spot, so the gathering and sorting happen once, when the static
    // is initialised. Later calls return the same list.
    static const std::vector<const InitItem*> items = [] {
        std::vector<const InitItem*> all;
        for (const Entry& entry : Entries())
            for (const InitItem& item : entry.init)
                all.push_back(&item);
        // The step is compared first and the slot only within equal steps. Slot 14 of step 0
        // therefore comes before slot 1 of step 1, and in step 74 the texts in slot 1 precede the
        // UI in slot 2.
        return Sorted(all, [](const InitItem* a, const InitItem* b) {
            return a->step != b->step ? a->step < b->step : a->slot < b->slot;
        });
    }();
    return items;
}

// Returns the calls of one phase in the order of their positions. Positions count within their
// phase only: CameraSystem has 30 in StoryPlaying, 20 in PausedWatchCam and 160 in World, and each
// is compared just with the others of the same phase.
const std::vector<const SystemTable::TickItem*>& SystemTable::Ticks(Phase phase)
{
    // The first call sorts the ticks of all phases at once, whichever phase was asked for; later
    // calls only look one up.
    static const std::map<Phase, std::vector<const TickItem*>> phases = [] {
        std::map<Phase, std::vector<const TickItem*>> all;
        for (const Entry& entry : Entries())
            for (const TickItem& item : entry.ticks)
                all[item.phase].push_back(&item);
        // The pair is taken by reference because Sorted returns a new vector, which must be stored
        // back into the map. With a copy of the pair, the phases would stay in creation order.
        for (auto& phaseItems : all)
            phaseItems.second = Sorted(phaseItems.second,
                                       [](const TickItem* a, const TickItem* b) { return a->position < b->position; });
        return all;
    }();
    // A phase without calls has no key in the map and gets this shared empty list, so callers can
    // loop over the result without a check. It is static because the function returns a reference,
    // which would dangle if the list were a local.
    static const std::vector<const TickItem*> none;
    auto it = phases.find(phase);
    return it == phases.end() ? none : it->second;
}
