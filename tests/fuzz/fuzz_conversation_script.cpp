// The conversation scripts of conversation_script.xml, read as hostile
// input: every script a damaged file holds is found by its name, and the
// lines of its topics and responses are names of the line table (a value
// read from the file never lies outside it).
#include <cstdint>
#include <string>

#include "core/EnumMap.h"
#include "fuzz/FuzzSupport.h"
#include "story/ConversationScriptDirectory.h"

namespace
{
void Name(int dialog)
{
    if (dialog < 0 || dialog > DialogType_Last || !EnumMap::GetEnumName(EnumMap::DialogType, dialog)[0])
        __builtin_trap();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietLog();
    const std::string text(reinterpret_cast<const char*>(data), size);
    xmlp::ParseError error;
    const XmlElement root = xmlp::ParseDocument(text, error);
    if (!root)
        return 0;
    ConversationScriptDirectory::Destroy();
    ConversationScriptDirectory& directory = *ConversationScriptDirectory::Create();
    directory.LoadXML(root);
    for (const XmlElement& element : root.Children("conversation_script"))
    {
        std::string name;
        XML::ReadStdString(element, "script_name", name, false);
        if (const ConversationScript* script = directory.GetScript(name))
            for (const ConversationTopic& topic : script->topics)
            {
                for (int dialog : topic.dialogs)
                    Name(dialog);
                for (const ConversationResponse& response : topic.responses)
                    Name(response.dialog);
            }
    }
    return 0;
}
