#pragma once
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "core/XML.h"
#include "fleets/PirateBand.h"

// Pirate bands.
class PirateSystem : public XML, public Singleton<PirateSystem>
{
public:
    PirateSystem();
    ~PirateSystem() override;

    void LoadPirateDirectory();
    void Update();
    // The live band made from the pirate description of that name; null
    // when no such band lives.
    const PirateBand* FindBandByDesc(const std::string& desc) const
    {
        for (const PirateBand& band : m_bands)
            if (band.desc == desc)
                return &band;
        return nullptr;
    }
    // A band takes to space (the pirates' course makes them).
    void AddBand(const PirateBand& band) { m_bands.push_back(band); }

private:
    std::vector<PirateBand> m_bands;
};
