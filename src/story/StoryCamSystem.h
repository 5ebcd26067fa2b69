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
    // Whether the player's person took the rune of the sun (its story flag
    // is asked first) rather than the void's; false, asserting, when he
    // holds neither or there is no player person.
    bool HasPlayerChosenSun() const;
    // The id of the running sequence, 0 when none.
    int GetCurrentSequence() const { return m_currentSequence; }
    bool IsSequenceRunning() const { return m_currentSequence != 0; }
    void SetCurrentSequence(int id) { m_currentSequence = id; }

private:
    int m_currentSequence = 0;
};
