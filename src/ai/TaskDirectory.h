#pragma once
#include <map>
#include <memory>
#include <vector>

#include "core/Singleton.h"

class Task;

// The one instance of every task class, by task id.
class TaskDirectory : public Singleton<TaskDirectory>
{
public:
    TaskDirectory();
    ~TaskDirectory();

    // Makes one instance of every task class (in TaskKinds.cpp, beside the
    // classes, so that callers include none of them).
    void RegisterTasks();
    // Stores the instance under its id; an id registered before reports an
    // assertion and the new instance replaces the old one.
    void Register(std::unique_ptr<Task> task);
    // The instance of an id; null after an assertion for an id without one.
    Task* GetTask(int id) const;

private:
    std::map<int, std::unique_ptr<Task>> m_tasks;
    // The same instances by id for the small ids (null: none), asked for
    // every person each frame.
    std::vector<Task*> m_byId;
};
