#include "ai/ActivityDirectory.h"

#include <vector>

#include "core/LogSystem.h"
#include "core/MediaPaths.h"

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
}

const Activity* ActivityDirectory::FindActivity(int type) const
{
    const auto found = m_activities.find(type);
    if (found == m_activities.end())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return &found->second;
}
