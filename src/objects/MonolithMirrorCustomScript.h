#pragma once
#include "objects/CustomScript.h"

class MirrorPuzzle;

// A mirror device of the monolith's puzzle: using it turns its mirror to
// the next direction the puzzle allows, and the visible mirror swings there
// the shorter way round.
class MonolithMirrorCustomScript : public CustomScript
{
public:
    using CustomScript::CustomScript;

    static constexpr float kTurnDegreesPerSecond = 60.0f;
    static constexpr const char* kStuckText = "MIRROR_STUCK";

    void PostAddToScene(Scene* scene) override;
    void OnUse(Mobile* user) override;
    void Update(float dt) override;

    // Faces the direction (1..8) at once, without turning.
    void SetDirectionNow(int direction);
    int GetDirection() const { return m_direction; }
    // Whether the mirror is still on its way to the direction it faces.
    bool IsTurning() const { return m_direction != 0 && m_angle != DirectionAngle(m_direction); }
    float GetAngle() const { return m_angle; }
    // Degrees of a direction: 1 (north) is 0, each next one 45 more; another
    // value asserts and gives 0.
    static float DirectionAngle(int direction);

private:
    MirrorPuzzle* GetPuzzle() const;
    void ShowAngle();

    int m_direction = 0;
    float m_angle = 0.0f;
};
