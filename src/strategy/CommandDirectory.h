#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Commands a faction commander can give, from command.xml.
class CommandDirectory : public XML, public Singleton<CommandDirectory>
{
public:
    CommandDirectory();
    ~CommandDirectory() override;

    void LoadCommands();
};
