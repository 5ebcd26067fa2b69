#pragma once
#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

// The biography of a character.
class UIBio : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Bio;

    UIBio();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
    // Draws the rank, its bar and the badges anew; they come with the
    // screen's layout, so there is nothing to draw yet.
    void Refresh() {}
};
