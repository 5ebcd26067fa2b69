#pragma once
#include <map>
#include <string>

#include "ai/KnowledgeDesc.h"
#include "objects/MobileData.h"

// The facts a person knows, at most one per subject.
class KnowledgeData : public MobileData
{
public:
    explicit KnowledgeData(Mobile* owner) : MobileData(MobileData_Knowledge) { m_owner = owner; }
    // A new person knows what its template knows.
    KnowledgeData(const KnowledgeData& tmpl, Mobile* owner) : KnowledgeData(owner) { m_facts = tmpl.m_facts; }

    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    bool OnAddToScene(Scene* scene) override { return true; }
    void OnRemoveFromScene() override {}
    void OnSceneCleared() override {}

    // Stores a copy, replacing what the person knew of the subject.
    void SetFact(const KnowledgeDesc& fact) { m_facts[fact.GetSubject()] = fact; }
    // False when the person knows nothing of the subject.
    bool GetFact(int subject, KnowledgeDesc& fact) const;
    bool HasFact(int subject) const { return m_facts.count(subject) != 0; }
    // False when the person knows nothing of the subject; false after an
    // assertion when the fact is not a bool.
    bool GetBool(int subject) const;
    bool IsNotTrue(int subject) const { return !GetBool(subject); }
    // "Knowledge of <name>" and a line per fact.
    std::string Describe(const std::string& ownerName) const;

private:
    std::map<int, KnowledgeDesc> m_facts;
};
