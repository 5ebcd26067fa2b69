#pragma once
#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

// The galactic news.
class UIGalacticNews : public UIScreen
{
public:
    static constexpr int kType = UIScreen_GalacticNews;

    UIGalacticNews();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
};
