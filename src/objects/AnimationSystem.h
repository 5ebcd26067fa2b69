#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Animation maps and hooks.
class AnimationSystem : public XML, public Singleton<AnimationSystem>
{
public:
    AnimationSystem();
    ~AnimationSystem() override;

    void Init();
};
