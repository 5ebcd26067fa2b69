/*
 * Maps each kind of use to its rules, for UsageData and UsageSystem to look up. Loading parses the
 * whole file first and then moves the results into the map, which owns them.
 */
#include "objects/UsageDirectory.h"

#include <vector>

#include "core/LogSystem.h"
#include "core/MediaPaths.h"
#include "objects/UsageType.h"
#include "objects/UsageSequence.h"

UsageDirectory::UsageDirectory() = default;

// Defined here because the header only declares UsageSequence, and the unique_ptr needs the full
// type to delete it.
UsageDirectory::~UsageDirectory() = default;

void UsageDirectory::Load()
{
    LogMsg("UsageDirectory::Load", 3);
    const std::string path = kSpreadsheetFolder + std::string("usage.xml");
    ReadingFile reading(path);
    LoadXML(XML::OpenDocument(path, "usage"));
}

void UsageDirectory::LoadXML(const XmlElement& e)
{
    std::vector<std::unique_ptr<UsageSequence>> read;
    for (const XmlElement sequence : e.Children("usage_sequence"))
    {
        read.push_back(std::make_unique<UsageSequence>());
        read.back()->LoadXML(sequence);
    }
    // A type defined once already, in this file or an earlier one, is a
    // data fault; the later definition replaces it.
    for (auto& sequence : read)
    {
        const int type = sequence->GetType();
        if (m_sequences.count(type) != 0)
            GAME_BAD_DATA(std::string("usage \"") + UsageTypeName[type] + "\" is defined twice; the later one is kept");
        // Replacing a definition destroys the old one, so pointers handed out for that kind before
        // a second load must not be kept.
        m_sequences[type] = std::move(sequence);
    }
}

const UsageSequence* UsageDirectory::GetUsageSequence(int type) const
{
    // Uses find because operator[] would insert an empty entry for an unknown kind.
    auto it = m_sequences.find(type);
    if (it == m_sequences.end())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return it->second.get();
}
