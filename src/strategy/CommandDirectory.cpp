/*
 * Loads the command list into a map keyed by command number and hands out read-only descriptions
 * from it. LoadCommands has to run before the first GetCommandDesc, which until then finds
 * nothing.
 */
#include "strategy/CommandDirectory.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"

CommandDirectory::CommandDirectory() = default;

CommandDirectory::~CommandDirectory() = default;

void CommandDirectory::LoadCommands()
{
    LogMsg("CommandDirectory::LoadCommands", 3);
    const XmlElement root = XML::OpenDocument(kSpreadsheetFolder + std::string("command.xml"), "command_list");
    LoadXML(root);
}

void CommandDirectory::LoadXML(const XmlElement& element)
{
    for (const XmlElement& node : element.Children("command"))
    {
        CommandDesc desc;
        desc.LoadXML(node);
        if (m_commands.count(desc.GetType()))
        {
            GAME_ASSERT_FAIL();
            LogErr(std::string("CommandDirectory: the command ") + CommandDesc::TypeNames[desc.GetType()] +
                       " is described twice; the later one is kept",
                   2);
        }
        // Nothing clears the map first, so loading the list a second time would report each
        // command as described twice.
        m_commands[desc.GetType()] = desc;
    }
}

const CommandDesc* CommandDirectory::GetCommandDesc(int type) const
{
    const auto found = m_commands.find(type);
    if (found == m_commands.end())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    // Points into the map itself; a std::map entry stays in place while others are added.
    return &found->second;
}
