#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// The player's accomplishments.
class AccomplishmentsSystem : public XML, public Singleton<AccomplishmentsSystem>
{
public:
    AccomplishmentsSystem();
    ~AccomplishmentsSystem() override;

    void Init();
    // Counts one stim used by the player; the counts come with the
    // accomplishments.
    void OnStimUsed() {}
};
