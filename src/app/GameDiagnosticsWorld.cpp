/*
 * Builds the text and figures for the diagnostics displays from the live state of objects, cameras
 * and the renderer. An object is looked up by MID, described in general terms, and then passed to
 * a helper for persons or ships that adds its own lines. Systems are mostly tested for null before
 * use, so a display can be asked for early; where nothing can be said, the optional results are
 * empty. Apart from marking a name tag, the code just reads.
 */
#include "app/GameDiagnosticsWorld.h"

#include <iomanip>
#include <sstream>

#include <OgreRenderTarget.h>
#include <OgreRenderWindow.h>
#include <OgreViewport.h>

#include "ai/ActivityData.h"
#include "ai/PathData.h"
#include "ai/PilotData.h"
#include "ai/TacticData.h"
#include "ai/TaskType.h"
#include "combat/CombatData.h"
#include "console/DiagnosticsSystem.h"
#include "core/EnumMap.h"
#include "core/Numbers.h"
#include "core/TimeSystem.h"
#include "fleets/Fleet.h"
#include "fleets/FleetSystem.h"
#include "ai/FlightSystem.h"
#include "objects/ObjectNames.h"
#include "objects/Person.h"
#include "objects/Ship.h"
#include "physics/PhysicsSystem.h"
#include "render/CameraSystem.h"
#include "render/GraphicsSystem.h"
#include "ui/UINameTag.h"
#include "ui/UISelection.h"
#include "ui/UISystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "world/UniverseSystem.h"

namespace
{
// MID 0 means no object and is turned away before the lookup.
Mobile* FindMobile(MID mid)
{
    const UniverseSystem* universe = UniverseSystem::Get();
    return mid != 0 && universe ? universe->GetMobile(mid) : nullptr;
}

const char* TaskName(int task)
{
    // Values outside the name table, negative ones included, read as None and never index past it.
    return task >= 0 && task < TaskType_Count ? TaskTypeName[task] : "None";
}

const char* PathResultName(int result)
{
    static const char* const kNames[] = {
        "None", "Solved", "NoSolution", "StartEndSame", "StartNodeNotWalkable", "EndNodeNotWalkable"};
    // The bound must match the number of names above: 2 gives NoSolution, while 6 and -1 give
    // None.
    return result >= 0 && result < 6 ? kNames[result] : "None";
}

void ReportPerson(std::ostringstream& text, const Person* person)
{
    const CombatData* combat = person->GetCombatData();
    const ActivityData* activity = person->GetActivityData();
    // A person with a target is described by tactic and target, anyone else by activity and task.
    // The test is on the MID, so the activity stays out even if the target object can no longer be
    // found.
    if (combat && combat->GetTargetMID() != 0)
    {
        if (const TacticData* tactic = person->GetTacticData())
        {
            text << "Tactic: " << TacticTypeName[tactic->GetCurrentTactic()];
            const float end = tactic->GetTimeCurrentTacticTimeout();
            // Exactly -1 marks a tactic without a time limit. Other values are an absolute game
            // time, shown as what remains: an end of 130 at time 100 prints 30sec, and one already
            // past prints a negative number.
            if (end == -1.0f)
                text << " timeout=never";
            else
                text << " timeout=" << ToIntChecked(end - TimeSystem::Get()->GetGameTime()) << "sec";
            text << "\n";
        }
        // The MID can outlast its object, in which case the line is left out.
        if (const Mobile* target = combat->GetTarget())
            text << "Target: " << target->GetName() << ", MID:" << target->GetMID() << "\n";
    }
    else if (activity)
    {
        text << "Activity: " << EnumMap::GetEnumName(EnumMap::ActivityType, activity->GetActivityType()) << "\n";
        text << "Task:  " << TaskName(activity->GetCurrentTask()) << "\n";
    }
    // Reported in both cases, with or without a target.
    if (const PathData* path = person->GetPathData())
        text << "Path Result:  " << PathResultName(path->m_lastSolveResult) << "\n";
}

void ReportShip(std::ostringstream& text, const Ship* ship)
{
    const FleetSystem* fleets = FleetSystem::Get();
    if (const Fleet* fleet = fleets ? fleets->GetShipFleet(ship) : nullptr)
    {
        text << "Fleet: " << GetFleetName(*fleet);
        // The lead mark needs both the ship's own fleet flag and the fleet system's agreement.
        if (ship->IsFleetShip() && fleets->IsFleetLeadShip(fleet->GetId(), ship))
            text << "  --lead--";
        text << "\n";
    }
    const FlightSystem* flight = FlightSystem::Get();
    if (const Person* pilot = flight ? flight->GetPilotOfShip(ship, true) : nullptr)
        if (const PilotData* data = pilot->GetPilotData())
        {
            // A stream of its own keeps the precision setting away from the rest of the report.
            // Without fixed notation, 2 means significant digits, so 1.256 prints as 1.3.
            std::ostringstream odds;
            odds.precision(2);
            odds << data->GetLatestBattleOdds();
            text << "Battle odds: " << odds.str() << "\n";
        }
}

std::string TaskOf(const Person* person)
{
    const ActivityData* activity = person ? person->GetActivityData() : nullptr;
    // Empty when there is no person or no activity, so callers can append the result without a
    // test.
    return activity ? std::string("  [") + TaskName(activity->GetCurrentTask()) + "]" : std::string();
}
}

void GameDiagnosticsWorld::Install()
{
    static GameDiagnosticsWorld world;
}

std::optional<std::string> GameDiagnosticsWorld::GetObjectReport(MID mid) const
{
    const Mobile* mobile = FindMobile(mid);
    // An empty optional means no such object, which differs from a report with little in it.
    if (!mobile)
        return std::nullopt;
    std::ostringstream text;
    text << mobile->GetName() << "  MID:" << mid << "\n";
    text << "Position: " << DiagnosticsSystem::FormatPosition(mobile->GetPosition()) << "\n";
    if (mobile->IsMobileType(MobileType_Person))
        ReportPerson(text, static_cast<const Person*>(mobile));
    else if (mobile->IsMobileType(MobileType_Ship))
        ReportShip(text, static_cast<const Ship*>(mobile));
    return text.str();
}

std::optional<std::string> GameDiagnosticsWorld::GetSpewLine(MID mid) const
{
    const Mobile* mobile = FindMobile(mid);
    const Scene* scene = mobile ? mobile->GetScene() : nullptr;
    // Unlike the full report, this line names the scene, so an object without one gives no line.
    if (!scene)
        return std::nullopt;
    std::ostringstream line;
    line << mobile->GetName() << ": " << scene->GetName();
    // Something inside a container is placed by the container's name; its own position is printed
    // just when it has no parent.
    if (const Mobile* container = mobile->GetParent())
        line << ", container=" << container->GetName();
    else
    {
        // Built separately because setw applies to the next item written and no further. As one
        // string the whole text is padded to 30 characters, which lines up what follows; longer
        // text isn't cut.
        std::ostringstream position;
        position << ", pos=:" << mobile->GetPosition();
        line << std::left << std::setw(30) << position.str();
    }
    if (mobile->IsMobileType(MobileType_Person))
        line << TaskOf(static_cast<const Person*>(mobile));
    else if (mobile->IsMobileType(MobileType_Ship))
    {
        const Ship* ship = static_cast<const Ship*>(mobile);
        // A ship has no task of its own, so its pilot's task is shown.
        if (const FlightSystem* flight = FlightSystem::Get())
            if (const Person* pilot = flight->GetPilotOfShip(ship, true))
                line << TaskOf(pilot);
        // Engaged is tested first, so a ship that reports both states shows as jumping.
        if (ship->IsJumpEngaged())
            line << " *jumping*";
        else if (ship->IsJumpPending())
            line << " *jump initiated*";
    }
    return line.str();
}

std::string GameDiagnosticsWorld::GetPositionText() const
{
    const CameraSystem* cameras = CameraSystem::Get();
    const Mobile* watched = cameras ? FindMobile(cameras->GetWatchedMID()) : nullptr;
    if (!watched)
        return "unknown";
    const Ogre::Vector3 position = watched->GetPosition();
    // Objects face along negative z, so an unrotated one prints x=0, y=0, z=-1.
    const Ogre::Vector3 direction = watched->GetOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
    const physics::Actor* actor = watched->Body().GetActor();
    // The length of the velocity, so (3, 0, 4) shows as 5. An object without a physics actor shows
    // 0.
    const float speed = actor ? PhysicsSystem::GetActorLinearVelocity(actor).length() : 0.0f;
    const UISelection* selection = UISystem::Get() ? UISystem::Get()->GetScreen<UISelection>() : nullptr;
    // The selected target replaces just the MID in the text. Position, direction and speed still
    // belong to the watched object.
    const MID selected = selection ? selection->GetTarget() : 0;
    std::ostringstream text;
    // Positions and speed are cut toward zero by the casts, so -3.7 prints as -3. The fixed
    // two-digit format set before the direction stays in force for the rest of the line.
    text << "Pos:"
         << " x=" << static_cast<int>(position.x) << " y=" << static_cast<int>(position.y)
         << " z=" << static_cast<int>(position.z) << "   Dir: " << std::fixed << std::setprecision(2)
         << " x=" << direction.x << " y=" << direction.y << " z=" << direction.z << "  Vel:" << static_cast<int>(speed)
         << "  MID:" << (selected != 0 ? selected : watched->GetMID()) << "  t=" << TimeSystem::Get()->GetRealTime();
    return text.str();
}

bool GameDiagnosticsWorld::IsInLandscape() const
{
    const SceneSystem* scenes = SceneSystem::Get();
    const Scene* scene = scenes ? scenes->GetCurrentScene() : nullptr;
    return scene && scene->IsLandscape();
}

std::optional<size_t> GameDiagnosticsWorld::GetBatchCount() const
{
    const CameraSystem* cameras = CameraSystem::Get();
    const Ogre::Viewport* viewport = cameras ? cameras->GetViewport() : nullptr;
    const Ogre::RenderTarget* target = viewport ? viewport->getTarget() : nullptr;
    // Empty when there is no camera view to measure, which keeps that case apart from a true count
    // of zero.
    if (!target)
        return std::nullopt;
    return target->getStatistics().batchCount;
}

std::optional<Ogre::RenderTarget::FrameStats> GameDiagnosticsWorld::GetFrameStats() const
{
    const GraphicsSystem* graphics = GraphicsSystem::Get();
    const Ogre::RenderWindow* window = graphics ? graphics->GetRenderWindow() : nullptr;
    // No window yet means no figures, not a set of zeros.
    if (!window)
        return std::nullopt;
    return window->getStatistics();
}

void GameDiagnosticsWorld::MarkDiagnosedMID(MID mid)
{
    // Without the UI or its name tag screen the mark is dropped and not remembered for later.
    if (UISystem* ui = UISystem::Get())
        if (UINameTag* tags = ui->GetScreen<UINameTag>())
            tags->SetTaggedMid(mid);
}
