#pragma once
#include <map>
#include <string>

#include "core/Singleton.h"
#include "core/XML.h"
#include "story/ConversationScript.h"

// Every character's conversation script, loaded once from
// conversation_script.xml, by its exact (case-sensitive) name.
class ConversationScriptDirectory : public XML, public Singleton<ConversationScriptDirectory>
{
public:
    ConversationScriptDirectory();
    ~ConversationScriptDirectory() override;

    void Load();
    // Reads every "conversation_script"; a name given twice is reported and
    // the later script's topics replace the earlier's.
    void LoadXML(const XmlElement& element) override;
    // The script of that name; a name no script bears asserts and gives null.
    const ConversationScript* GetScript(const std::string& name) const;

private:
    std::map<std::string, ConversationScript> m_scripts;
};
