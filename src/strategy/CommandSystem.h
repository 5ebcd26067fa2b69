#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Commands given by a faction commander.
class CommandSystem : public XML, public Singleton<CommandSystem>
{
public:
    CommandSystem();
    ~CommandSystem() override;

    void Init();
    void Update();

    // Whether the player may command the faction (set once granted).
    bool HasComAccess() const { return m_comAccess; }
    void GrantComAccess() { m_comAccess = true; }

private:
    bool m_comAccess = false;
};
