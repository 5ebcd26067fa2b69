#pragma once
#include <map>
#include <string>

#include "core/Singleton.h"
#include "core/XML.h"
#include "story/ConversationDialogSet.h"

// Every personality's lines, loaded once from conversation_dialog.xml. A
// personality that lacks a line says it as the Standard personality does.
class ConversationDialogDirectory : public XML, public Singleton<ConversationDialogDirectory>
{
public:
    ConversationDialogDirectory();
    ~ConversationDialogDirectory() override;

    void Load();
    // Reads every "dialog_set"; a personality given twice is reported and
    // the later set's lines replace the earlier's.
    void LoadXML(const XmlElement& element) override;

    const ConversationDialogSet* GetDialogSet(int personality) const;
    // The looked-up text of the line in the personality (the Standard one
    // when the personality lacks it). A personality without a set asserts
    // and gives the empty string.
    std::string GetDialogText(int personality, int type) const;
    // One voice recording of the line, with the same fallback; the empty
    // string when there is none.
    std::string GetDialogVoiceOver(int personality, int type) const;

private:
    // The set that says the line: the personality's when it has the line or
    // is the Standard one, else the Standard set; null (asserted) when the
    // set needed does not exist.
    const ConversationDialogSet* SetSaying(int personality, int type) const;

    std::map<int, ConversationDialogSet> m_sets;
};
