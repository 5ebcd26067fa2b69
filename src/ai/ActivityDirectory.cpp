/*
 * Loads the activity definitions into a map that owns them, then builds an array of pointers into
 * it so that lookups of small types skip the tree search.
 */
#include "ai/ActivityDirectory.h"

#include <vector>

#include "core/LogSystem.h"
#include "core/MediaPaths.h"

namespace
{
// Types below this are looked up in an array.
constexpr int kDenseActivityTypes = 1024;
}

ActivityDirectory::ActivityDirectory() = default;

ActivityDirectory::~ActivityDirectory() = default;

void ActivityDirectory::Load()
{
    LogMsg("ActivityDirectory::Load", 3);
    LoadXML(XML::OpenDocument(kSpreadsheetFolder + std::string("activity.xml"), "activities"));
}

void ActivityDirectory::LoadXML(const XmlElement& element)
{
    std::vector<Activity> read;
    XML::ReadValueObjectVector(element, "activity", read);
    for (const Activity& activity : read)
    {
        GAME_ASSERT(m_activities.count(activity.GetType()) == 0);
        m_activities[activity.GetType()] = activity;
    }
    // Rebuilt from the whole map after each load. The pointers stay good because a std::map does
    // not move its elements when others are added.
    m_byType.clear();
    for (const auto& [type, activity] : m_activities)
        if (type >= 0 && type < kDenseActivityTypes)
        {
            // With types 0 and 3 the array grows to four slots, and slots 1 and 2 stay null.
            if (size_t(type) >= m_byType.size())
                m_byType.resize(size_t(type) + 1, nullptr);
            m_byType[size_t(type)] = &activity;
        }
}

const Activity* ActivityDirectory::FindActivity(int type) const
{
    if (type >= 0 && size_t(type) < m_byType.size() && m_byType[size_t(type)])
        return m_byType[size_t(type)];
    const auto found = m_activities.find(type);
    if (found == m_activities.end())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return &found->second;
}
