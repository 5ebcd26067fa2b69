#pragma once
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "core/XML.h"

class Wormhole;

// The wormhole templates of wormhole.xml; placed and story-made wormholes
// are copies of them. The first template of a name wins.
class WormholeFactory : public XML, public Singleton<WormholeFactory>
{
public:
    SINGLETON_REPORTS_FROM_SOURCE;
    WormholeFactory();
    ~WormholeFactory() override;

    void Load();
    // Reads the "wormhole" children into the template list.
    void LoadXML(const XmlElement& element) override;

    // The first template of that name; null with an assertion when none.
    const Wormhole* FindTemplate(const std::string& templateName) const;
    const std::vector<Wormhole*>& GetTemplates() const { return m_templates; }
    // A new wormhole copied from the template; null with an assertion when
    // there is no such template.
    Wormhole* Instantiate(const std::string& templateName) const;
    // Links a wormhole to its partner, the planets at both ends and the
    // tunnel's star system; a null wormhole asserts.
    static void SetWormholeLink(Wormhole* wormhole, MID linkedWormhole, const std::string& planet1,
                                const std::string& planet2, const std::string& wormholeStellar);

private:
    std::vector<Wormhole*> m_templates;
};
