#pragma once
#include <vector>

#include "core/XML.h"

// One step of a tactic kind: the task it runs, whether it holds back the
// later steps while it goes on, how long the task rests after it ends or
// finds its conditions unmet, and the conditions of which at least one must
// hold (none: it always may run). Read from tactic.xml, never written.
class Tactic : public XML
{
public:
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    int GetTask() const { return m_task; }
    bool IsExclusive() const { return m_exclusive; }
    float GetThrottle() const { return m_throttle; }
    const std::vector<int>& GetConditions() const { return m_conditions; }

    int m_task = 0;
    bool m_exclusive = false;
    float m_throttle = 1.0f;
    std::vector<int> m_conditions;
};
