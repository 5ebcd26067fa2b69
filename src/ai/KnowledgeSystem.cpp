/*
 * Loads the template facts at Init and tells which type of value a subject takes, which the
 * KnowledgeDesc constructor asks for.
 */
#include "ai/KnowledgeSystem.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"

KnowledgeSystem::KnowledgeSystem() = default;

KnowledgeSystem::~KnowledgeSystem() = default;

void KnowledgeSystem::Init()
{
    LogMsg("KnowledgeSystem::Init", 3);
    LoadXML(XML::OpenDocument(kSpreadsheetFolder + std::string("knowledge.xml"), "knowledge_list"));
}

void KnowledgeSystem::LoadXML(const XmlElement& element)
{
    ReadKnowledgeList(element, m_templates);
}

const KnowledgeDesc* KnowledgeSystem::GetDesc(int subject) const
{
    const auto found = m_templates.find(subject);
    if (found == m_templates.end())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return &found->second;
}

int KnowledgeSystem::GetDataType(int subject) const
{
    const KnowledgeDesc* desc = GetDesc(subject);
    // The 0 for a missing template equals KnowledgeDataType_None, so a fact built from it accepts
    // no value.
    return desc ? desc->GetDataType() : 0;
}
