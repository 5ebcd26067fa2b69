/*
 * Reads the conversation scripts from one spreadsheet file into a map that owns them, and hands
 * out pointers into that map by name.
 */
#include "story/ConversationScriptDirectory.h"

#include <vector>

#include "core/LogSystem.h"
#include "core/MediaPaths.h"

ConversationScriptDirectory::ConversationScriptDirectory() = default;

ConversationScriptDirectory::~ConversationScriptDirectory() = default;

void ConversationScriptDirectory::Load()
{
    LogMsg("ConversationScriptDirectory::Load", 3);
    const std::string path = kSpreadsheetFolder + std::string("conversation_script.xml");
    // Stays in scope until Load returns, so it spans both the opening of the document and the
    // reading of its entries.
    ReadingFile reading(path);
    LoadXML(XML::OpenDocument(path, "scripts"));
}

void ConversationScriptDirectory::LoadXML(const XmlElement& e)
{
    std::vector<ConversationScript> read;
    ReadValueObjectVector(e, "conversation_script", read);
    for (ConversationScript& script : read)
    {
        auto found = m_scripts.find(script.scriptName);
        if (found != m_scripts.end())
        {
            GAME_BAD_DATA("the conversation script \"" + script.scriptName + "\" appears twice");
            // Only the topics are moved over; the stored script object stays where it is, so
            // pointers GetScript gave out still point at it.
            found->second.topics = std::move(script.topics);
            continue;
        }
        // The key is copied before the script is moved from, because a pair builds its first
        // member before its second.
        m_scripts.emplace(script.scriptName, std::move(script));
    }
}

const ConversationScript* ConversationScriptDirectory::GetScript(const std::string& name) const
{
    auto found = m_scripts.find(name);
    if (found == m_scripts.end())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return &found->second;
}
