#pragma once
#include <map>
#include <string>

#include "core/Singleton.h"
#include "core/XML.h"
#include "strategy/CommandDesc.h"

// Commands a faction commander can give, from command.xml. Made once by
// CommandDirectory::Create (the singleton's) at start-up.
class CommandDirectory : public XML, public Singleton<CommandDirectory>
{
public:
    CommandDirectory();
    ~CommandDirectory() override;

    void LoadCommands();
    // Reads every "command" of the list; a command described twice keeps
    // the later description.
    void LoadXML(const XmlElement& element) override;
    // The description of a CommandType; null, with an assertion, when the
    // file has none.
    const CommandDesc* GetCommandDesc(int type) const;

private:
    std::map<int, CommandDesc> m_commands;
};
