#pragma once
#include <vector>

#include "core/XML.h"

// A behaviour of a non-player person, read from activity.xml: the tasks it
// runs one after the other, where it may run and what its end and its
// failures do. Activities are never changed or saved after start-up.
class Activity : public XML
{
public:
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    int GetType() const { return m_type; }
    // The task at a position of the list; None after an assertion outside it.
    int GetTaskType(int index) const;
    int GetTaskCount() const { return int(m_tasks.size()); }
    bool IsLastTask(int index) const { return index >= GetTaskCount() - 1; }
    // Every kind when the activity names none.
    bool AllowsSceneType(int sceneKind) const;
    bool IsActiveSceneOnly() const { return m_activeSceneOnly; }
    bool IsPerformWhileContained() const { return m_performWhileContained; }
    bool IsLooped() const { return m_looped; }
    bool IsRestartOnFailure() const { return m_restartOnFailure; }

private:
    int m_type = 0;
    std::vector<int> m_tasks;
    bool m_activeSceneOnly = true;
    bool m_performWhileContained = true;
    std::vector<int> m_allowedSceneTypes;
    bool m_looped = false;
    bool m_restartOnFailure = false;
};
