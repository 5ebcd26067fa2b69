#pragma once
#include <vector>

#include "core/XML.h"

// What one kind of goal is, from goal.xml: who carries it, whether it is
// carried out only when it comes first, and the commands (CommandType) it
// issues, in order.
class GoalDesc : public XML
{
public:
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    int GetType() const { return m_type; }
    int GetScope() const { return m_scope; }
    bool IsExecOnlyIfHighestPriority() const { return m_execOnlyIfHighestPriority; }
    const std::vector<int>& GetCommands() const { return m_commands; }

private:
    int m_type = 0;
    int m_scope = 0;
    bool m_execOnlyIfHighestPriority = false;
    std::vector<int> m_commands;
};
