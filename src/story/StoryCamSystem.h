#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Story camera sequences. While a sequence runs the game plays it in story
// mode and game time stands still.
class StoryCamSystem : public XML, public Singleton<StoryCamSystem>
{
public:
    StoryCamSystem();
    ~StoryCamSystem() override;

    void Init();
    void Tick(float dt);
    void BeginQueuedSequence();
    void UpdateSequence(float dt);
    // The id of the running sequence, 0 when none.
    int GetCurrentSequence() const { return m_currentSequence; }
    void SetCurrentSequence(int id) { m_currentSequence = id; }

private:
    int m_currentSequence = 0;
};
