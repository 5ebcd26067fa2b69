/*
 * Reads one activity definition from XML through the field list in Fields and answers
 * range-checked questions about its tasks and scenes.
 */
#include "ai/Activity.h"

#include <algorithm>

#include "ai/TaskType.h"
#include "core/EnumMap.h"
#include "core/FieldReader.h"
#include "core/LogSystem.h"

template <class Io>
void Activity::Fields(Io& io)
{
    io.Enum("type", m_type, EnumMap::ActivityType, kRequired);
    io.EnumList("task", m_tasks, TaskTypeName, kRequired);
    io.Field("active_scene_only", m_activeSceneOnly, kRequired);
    io.Field("perform_while_contained", m_performWhileContained);
    io.EnumList("allowed_scene_type", m_allowedSceneTypes, EnumMap::SceneKind);
    io.Field("looped", m_looped);
    io.Field("restart_on_failure", m_restartOnFailure);
}

void Activity::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

int Activity::GetTaskType(int index) const
{
    if (index < 0 || index >= GetTaskCount())
    {
        GAME_ASSERT_FAIL();
        return TaskType_None;
    }
    return m_tasks[index];
}

bool Activity::AllowsSceneType(int sceneKind) const
{
    // The empty test comes first because a search of an empty list finds nothing, which would
    // refuse every scene kind instead of allowing them all.
    return m_allowedSceneTypes.empty() ||
           std::find(m_allowedSceneTypes.begin(), m_allowedSceneTypes.end(), sceneKind) != m_allowedSceneTypes.end();
}
