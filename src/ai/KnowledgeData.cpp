/*
 * Keeps what one person knows in a map with one fact per subject, and loads, saves, looks up and
 * describes those facts.
 */
#include "ai/KnowledgeData.h"

void KnowledgeData::LoadXML(const XmlElement& e)
{
    // Loading merges: facts already held, such as those copied from a template, stay unless the
    // element has one of the same subject.
    ReadKnowledgeList(e, m_facts);
}

XmlElement KnowledgeData::SaveXML(const std::string& name)
{
    XmlElement e = XmlElement::Create(name);
    for (auto& entry : m_facts)
    {
        XmlElement child = entry.second.SaveXML("knowledge");
        if (child.CountAllChildren() > 0)
            e.AttachChild(child);
    }
    return e;
}

bool KnowledgeData::GetFact(int subject, KnowledgeDesc& fact) const
{
    const auto found = m_facts.find(subject);
    if (found == m_facts.end())
        return false;
    fact = found->second;
    return true;
}

bool KnowledgeData::GetBool(int subject) const
{
    const auto found = m_facts.find(subject);
    // An unknown subject stops here, before the fact's own type assertion.
    return found != m_facts.end() && found->second.GetBool();
}

std::string KnowledgeData::Describe(const std::string& ownerName) const
{
    std::string text = "Knowledge of " + ownerName + "\n";
    for (const auto& entry : m_facts)
        text += entry.second.Describe() + "\n";
    return text;
}
