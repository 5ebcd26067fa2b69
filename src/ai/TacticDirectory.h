#pragma once
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ai/TacticType.h"
#include "core/Singleton.h"
#include "core/XML.h"

class TacticSequence;

// The one instance of every tactic kind, read from tactic.xml and filed by
// the type its data declares.
class TacticDirectory : public XML, public Singleton<TacticDirectory>
{
public:
    TacticDirectory();
    ~TacticDirectory() override;

    // Makes the directory; when one exists already that is reported and the
    // one there stays, with the kinds it holds.
    static TacticDirectory* Create()
    {
        if (Get())
        {
            ReportSingletonAssert(__FILE__, __LINE__);
            return Get();
        }
        return Singleton<TacticDirectory>::Create();
    }

    void Load();
    // One instance of each kind, read from the root's first child named
    // after the kind (a missing one is reported and keeps the defaults).
    void LoadXML(const XmlElement& root) override;
    // Null (and an assertion) for a type without an instance.
    TacticSequence* GetTacticSequence(TacticType type) const;

    // Every kind's element name with a new instance of its class, in the
    // order the directory reads them (in TacticKinds.cpp, beside the kinds).
    static std::vector<std::pair<std::string, std::unique_ptr<TacticSequence>>> MakeKinds();

private:
    std::map<int, std::unique_ptr<TacticSequence>> m_sequences;
};
