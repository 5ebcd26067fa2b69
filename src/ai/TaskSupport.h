#pragma once
class Mobile;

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
