// The conversation lines of conversation_dialog.xml, read as hostile input:
// the sets and entries a damaged file holds are looked up for every
// personality and line without a fault.
#include <cstdint>
#include <string>

#include "core/EnumMap.h"
#include "fuzz/FuzzSupport.h"
#include "story/ConversationDialogDirectory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietLog();
    const std::string text(reinterpret_cast<const char*>(data), size);
    xmlp::ParseError error;
    const XmlElement root = xmlp::ParseDocument(text, error);
    if (!root)
        return 0;
    ConversationDialogDirectory::Destroy();
    ConversationDialogDirectory& directory = *ConversationDialogDirectory::Create();
    directory.LoadXML(root);
    for (int personality = 0; personality < EnumMap::Count(EnumMap::Personality); ++personality)
        if (const ConversationDialogSet* set = directory.GetDialogSet(personality))
            for (int type = 0; type <= DialogType_Last; ++type)
                if (set->HasDialog(type))
                {
                    set->GetText(type);
                    set->GetVoiceOver(type);
                }
    return 0;
}
