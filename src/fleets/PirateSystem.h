#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Pirate bands.
class PirateSystem : public XML, public Singleton<PirateSystem>
{
public:
    PirateSystem();
    ~PirateSystem() override;

    void LoadPirateDirectory();
    void Update();
};
