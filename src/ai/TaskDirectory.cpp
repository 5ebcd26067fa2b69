/*
 * Owns the task instances in a map by id and mirrors the small ids in an array; Register fills
 * both, and GetTask tries the array before the map.
 */
#include "ai/TaskDirectory.h"

#include "ai/Task.h"
#include "core/LogSystem.h"

namespace
{
// Ids below this are looked up in an array.
constexpr int kDenseTaskIds = 1024;
}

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
    // Taken before the move, which leaves task empty; the array borrows this pointer while the map
    // owns the object.
    Task* registered = task.get();
    m_tasks[id] = std::move(task);
    if (id >= 0 && id < kDenseTaskIds)
    {
        if (size_t(id) >= m_byId.size())
            m_byId.resize(size_t(id) + 1, nullptr);
        m_byId[size_t(id)] = registered;
    }
}

Task* TaskDirectory::GetTask(int id) const
{
    if (id >= 0 && size_t(id) < m_byId.size() && m_byId[size_t(id)])
        return m_byId[size_t(id)];
    const auto found = m_tasks.find(id);
    if (found == m_tasks.end())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return found->second.get();
}
