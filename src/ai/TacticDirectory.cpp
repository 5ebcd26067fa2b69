/*
 * Builds one sequence per tactic kind from tactic.xml, then serves them by type. Load has to run
 * before any lookup can succeed, and the map owns the sequences for the directory's lifetime.
 */
#include "ai/TacticDirectory.h"

#include "ai/TacticSequence.h"
#include "core/LogSystem.h"
#include "core/MediaPaths.h"

TacticDirectory::TacticDirectory() = default;

TacticDirectory::~TacticDirectory() = default;

void TacticDirectory::Load()
{
    LogMsg("TacticDirectory::Load", 3);
    LoadXML(XML::OpenDocument(kSpreadsheetFolder + std::string("tactic.xml"), "tactic"));
}

void TacticDirectory::LoadXML(const XmlElement& root)
{
    for (auto& [name, sequence] : MakeKinds())
    {
        const XmlElement element = root.GetChild(name);
        if (element)
            sequence->LoadXML(element);
        else
            GAME_ASSERT_FAIL();
        // The type is asked for after loading because the data declares it.
        const int type = sequence->GetType();
        GAME_ASSERT(m_sequences.count(type) == 0);
        m_sequences[type] = std::move(sequence);
    }
}

TacticSequence* TacticDirectory::GetTacticSequence(TacticType type) const
{
    const auto it = m_sequences.find(type);
    if (type == TacticType_None || it == m_sequences.end())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    // The caller borrows this pointer and must not delete it.
    return it->second.get();
}
