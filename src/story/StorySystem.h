#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// The story.
class StorySystem : public XML, public Singleton<StorySystem>
{
public:
    StorySystem();
    ~StorySystem() override;

    void Init();
    void Tick();
};
