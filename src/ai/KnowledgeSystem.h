#pragma once
#include <map>

#include "ai/KnowledgeDesc.h"
#include "core/Singleton.h"
#include "core/XML.h"

// The template fact of every subject (knowledge.xml), which fixes the type
// of the subject's value.
class KnowledgeSystem : public XML, public Singleton<KnowledgeSystem>
{
public:
    KnowledgeSystem();
    ~KnowledgeSystem() override;

    void Init();
    void LoadXML(const XmlElement& element) override;
    // The template fact; null after an assertion when the subject has none.
    const KnowledgeDesc* GetDesc(int subject) const;
    // The template's type; 0 after an assertion.
    int GetDataType(int subject) const;

private:
    std::map<int, KnowledgeDesc> m_templates;
};
