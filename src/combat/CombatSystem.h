#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Weapons use, difficulty and auto-aim.
class CombatSystem : public XML, public Singleton<CombatSystem>
{
public:
    CombatSystem();
    ~CombatSystem() override;

    void Init();
    void Update();

    // The player's space difficulty (the difficulty file's "space_difficulty").
    enum Difficulty
    {
        DifficultyNone = 0,
        DifficultyEasy = 1,
        DifficultyMedium = 2,
        DifficultyHard = 3
    };
    int GetSpaceDifficulty() const { return m_spaceDifficulty; }
    void SetSpaceDifficulty(int difficulty) { m_spaceDifficulty = difficulty; }

private:
    int m_spaceDifficulty = DifficultyMedium;
};
