#pragma once
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "core/XML.h"

class Asteroid;

// The asteroid templates of asteroid.xml; the asteroid fields make copies
// of them. The first template of a name wins.
class AsteroidFactory : public XML, public Singleton<AsteroidFactory>
{
public:
    SINGLETON_REPORTS_FROM_SOURCE;
    AsteroidFactory();
    ~AsteroidFactory() override;

    void Load();
    // Reads the "asteroid" children into the template list.
    void LoadXML(const XmlElement& element) override;

    // The first template of that name; null with an assertion when none.
    const Asteroid* FindTemplate(const std::string& templateName) const;
    // A new asteroid copied from the template; null with an assertion when
    // there is no such template.
    Asteroid* Instantiate(const std::string& templateName) const;
    const std::vector<Asteroid*>& GetTemplates() const { return m_templates; }

private:
    std::vector<Asteroid*> m_templates;
};
