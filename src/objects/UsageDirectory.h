#pragma once
#include <map>
#include <memory>

#include "core/Singleton.h"
#include "core/XML.h"

class UsageSequence;

// The rules of every kind of "use", read once from usage.xml.
class UsageDirectory : public XML, public Singleton<UsageDirectory>
{
public:
    UsageDirectory();
    ~UsageDirectory() override;

    // Reads "../../media/spreadsheet/usage.xml".
    void Load();
    // Reads the "usage_sequence" children; a kind defined already, here or
    // by an earlier read, is reported and the later one kept.
    void LoadXML(const XmlElement& element) override;
    // The rules of the kind; null, with an assertion, for a kind without.
    const UsageSequence* GetUsageSequence(int type) const;

private:
    std::map<int, std::unique_ptr<UsageSequence>> m_sequences;
};
