#pragma once
class ActivityData;
class Mobile;
class Scene;

// The person actions the tasks request (ActionType values).
namespace TaskAction
{
constexpr int kWalk = 1;
constexpr int kRun = 2;
constexpr int kWalkBackward = 3;
constexpr int kTurnLeft = 4;
constexpr int kTurnRight = 5;
constexpr int kStrafeLeft = 8;
constexpr int kStrafeRight = 9;
constexpr int kRoar = 33;
}

// Whether the person was walking or running, after withdrawing every
// request it had.
bool StopMovingForTask(Mobile* person);
// A person that a task can drive; reports an assertion for anything else.
bool IsTaskPerson(const Mobile* mobile);

// The ship the pilot sits in; null, with an assertion, when he sits in none.
Mobile* ShipOfTaskPilot(Mobile* pilot);
// For a ship parked in a station: done when it is its home station, failed
// (with an assertion) in any other.
int ArrivalInStation(Mobile* ship, Mobile* home);
// How near to its target a ship stops: well clear of the target's size.
float TargetArrivalRadius(Mobile* target);
// The diagnostics line of the route's stage, when the pilot or his ship is
// the one followed.
void DiagnoseNavigationStage(Mobile* pilot, Mobile* ship, int stage);
// Picks the first stage of the way to the goal (by the route planned to
// it) and keeps it; false, with an assertion, when there is no way there.
bool ChooseRouteStage(ActivityData& data, Mobile* pilot, Mobile* ship, Scene* scene, Mobile* goal);
// One tick of the route stages that jump and fly toward a wormhole or the
// goal (1 to 6); a step that is done moves on to the next stage and the
// tick answers running, anything else answers what the step did.
int RunRouteStage(ActivityData& data, Mobile* pilot, Mobile* ship, Scene* scene, Mobile* goal, float dt);
