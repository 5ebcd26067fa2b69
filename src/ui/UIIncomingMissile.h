#pragma once
#include <vector>

#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

namespace CEGUI
{
class Window;
}

// The warning of missiles flying at the watched ship: up to three rows, first
// the missiles its EMP has just destroyed, then the shots homing on it,
// nearest first with their distance, red while the EMP can reach them.
class UIIncomingMissile : public UIScreen
{
public:
    static constexpr int kType = UIScreen_IncomingMissile;
    static constexpr int kRows = 3;
    // The rows are rebuilt at most this often (seconds of play time).
    static constexpr float kRefreshInterval = 0.25f;
    // A destroyed missile's row stays this long (seconds of game time).
    static constexpr float kDiffusedShownFor = 1.0f;

    UIIncomingMissile();
    void Init() override {}
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;

    // The watched ship's EMP destroyed this many missiles aimed at it.
    void AddDiffusedMissiles(int count);

private:
    void Rebuild();
    int ShowDiffused();
    void ShowRow(int row, bool show);

    float m_nextRefresh = -1.0f;
    int m_shownIncoming = 0;
    std::vector<float> m_diffusedTimes;
    CEGUI::Window* m_rows[kRows] = {};
    CEGUI::Window* m_distances[kRows] = {};
};
