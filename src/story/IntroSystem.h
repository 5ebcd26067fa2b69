#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// New-game set-up.
class IntroSystem : public XML, public Singleton<IntroSystem>
{
public:
    IntroSystem();
    ~IntroSystem() override;

    void Init();
};
