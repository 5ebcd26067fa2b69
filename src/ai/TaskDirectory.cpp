#include "ai/TaskDirectory.h"

#include "ai/Task.h"
#include "core/LogSystem.h"

TaskDirectory::TaskDirectory() = default;

TaskDirectory::~TaskDirectory() = default;

void TaskDirectory::Register(std::unique_ptr<Task> task)
{
    if (!task)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const int id = task->GetId();
    GAME_ASSERT(m_tasks.count(id) == 0);
    m_tasks[id] = std::move(task);
}

Task* TaskDirectory::GetTask(int id) const
{
    const auto found = m_tasks.find(id);
    if (found == m_tasks.end())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return found->second.get();
}
