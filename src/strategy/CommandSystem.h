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
};
