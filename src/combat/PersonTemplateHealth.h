#pragma once
#include <string>

// Where the damage rules read the base health of a person template (the troop templates of the factions). The person
// factory implements it; Get() is that factory while it exists and null before and after, like PersonFactory::Get().
class PersonTemplateHealth
{
public:
    static PersonTemplateHealth* Get() { return s_current; }

    PersonTemplateHealth(const PersonTemplateHealth&) = delete;
    PersonTemplateHealth& operator=(const PersonTemplateHealth&) = delete;

    // The "base_health" of the template of that name; false (with an assertion) when no template has the name.
    virtual bool FindTemplateBaseHealth(const std::string& name, float& baseHealth) const = 0;

protected:
    PersonTemplateHealth() { s_current = this; }
    virtual ~PersonTemplateHealth() { s_current = nullptr; }

private:
    static inline PersonTemplateHealth* s_current = nullptr;
};
