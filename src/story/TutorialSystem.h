#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Tutorials, hints and holo-room challenges.
class TutorialSystem : public XML, public Singleton<TutorialSystem>
{
public:
    TutorialSystem();
    ~TutorialSystem() override;

    void Init();
    void Tick(float dt);
};
