#pragma once
#include <string>

class Item;
class Person;

// A mission the player holds. Missions and their progress come with the
// mission system; what is here is what items ask of their mission.
class Mission
{
public:
    const std::string& GetTitle() const { return m_title; }
    // Whether the mission's item may be used here; on false the message says
    // why. Without a progress object, as now, always.
    bool UseMissionItem(const Item* item, Person* person, std::string& message) const { return true; }

private:
    std::string m_title;
};
