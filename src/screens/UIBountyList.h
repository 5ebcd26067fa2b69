#pragma once
#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

// The list of bounties.
class UIBountyList : public UIScreen
{
public:
    static constexpr int kType = UIScreen_BountyList;

    UIBountyList();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
};
