#pragma once
#include <string>
#include <vector>

#include "core/XML.h"

// The fixed description of one faction, read from faction.xml. This holds
// its id and the particle templates of its ships' engines.
class Faction : public XML
{
public:
    // "name" (the faction's enum name, required) and the engine particle
    // lists "engine_particles_high_detail" and "engine_particles_low_detail".
    void LoadXML(const XmlElement& element) override;

    int GetId() const { return m_id; }
    const std::vector<std::string>& GetEngineParticlesHighDetail() const { return m_engineParticlesHighDetail; }
    const std::vector<std::string>& GetEngineParticlesLowDetail() const { return m_engineParticlesLowDetail; }

private:
    int m_id = 0;
    std::vector<std::string> m_engineParticlesHighDetail;
    std::vector<std::string> m_engineParticlesLowDetail;
};
