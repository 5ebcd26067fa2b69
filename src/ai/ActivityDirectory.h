#pragma once
#include <map>
#include <vector>

#include "ai/Activity.h"
#include "core/Singleton.h"
#include "core/XML.h"

// Every activity of activity.xml, by its type.
class ActivityDirectory : public XML, public Singleton<ActivityDirectory>
{
public:
    ActivityDirectory();
    ~ActivityDirectory() override;

    void Load();
    // Reads every "activity" child; a type read twice reports an assertion
    // and the later one wins.
    void LoadXML(const XmlElement& element) override;
    // The activity of a type; null after an assertion when there is none.
    const Activity* FindActivity(int type) const;

private:
    std::map<int, Activity> m_activities;
    // The same activities by type for the small types (null: none), asked
    // for every person each frame.
    std::vector<const Activity*> m_byType;
};
