#pragma once
#include <map>
#include <string>

#include "core/XML.h"
#include "story/ConversationDialog.h"

// The lines of one personality, one entry per dialog type.
class ConversationDialogSet : public XML
{
public:
    // Reads the personality and the entries; an entry whose type is there
    // already is reported and replaces the earlier one.
    void LoadXML(const XmlElement& element) override;

    int GetPersonality() const { return m_personality; }
    bool HasDialog(int type) const { return m_dialogs.count(type) != 0; }
    // The text id of the line. A line the set lacks is reported
    // ("ConversationDialogSet::GetText error: <name> = <value>") and answers
    // its own name, which the text directory then does not know.
    std::string GetText(int type) const;
    // One of the line's recordings at random; none gives the empty string.
    std::string GetVoiceOver(int type) const;

private:
    void Enter(const ConversationDialog& dialog);

    int m_personality = 0;
    std::map<int, ConversationDialog> m_dialogs;
};
