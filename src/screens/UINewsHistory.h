#pragma once
#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

// The history of the news.
class UINewsHistory : public UIScreen
{
public:
    static constexpr int kType = UIScreen_NewsHistory;

    UINewsHistory();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
};
