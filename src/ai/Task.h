#pragma once
#include "ai/TaskType.h"

class Mobile;

// One small step of behaviour that activities and tactics run. A task keeps
// no state of its own: one instance serves every person, and whatever it
// must remember between ticks lives in the person's data parts. Both runs
// answer a TaskResult; the base versions report an assertion and fail, so a
// task without a run of its own outside the current scene fails there.
class Task
{
public:
    explicit Task(int id) : m_id(id) {}
    virtual ~Task() = default;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    int GetId() const { return m_id; }

    // One tick for a person in the current scene (for ship tasks, the
    // ship's pilot); dt is the frame time in seconds.
    virtual int Run(Mobile* mobile, float dt);
    // One tick for a person whose scene is not the current one.
    virtual int RunOffScene(Mobile* mobile, float dt);

private:
    const int m_id;
};

// A task that runs the same steps wherever its person is.
class TaskAnywhere : public Task
{
public:
    using Task::Task;
    int RunOffScene(Mobile* mobile, float dt) override { return Run(mobile, dt); }
};
