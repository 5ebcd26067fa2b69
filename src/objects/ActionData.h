#pragma once
#include <set>

// A person's actions: those asked for and not yet started, and those
// running. Types are ActionType values (Die is 29).
class ActionData
{
public:
    // Asks for the action; asking twice is harmless.
    bool RequestAction(int type)
    {
        m_requested.insert(type);
        return true;
    }
    void CancelRequest(int type) { m_requested.erase(type); }
    bool IsActionRequested(int type) const { return m_requested.count(type) != 0; }
    bool IsActionCurrent(int type) const { return type != 0 && m_current.count(type) != 0; }
    const std::set<int>& GetRequestedActions() const { return m_requested; }

private:
    std::set<int> m_requested;
    std::set<int> m_current;
};
