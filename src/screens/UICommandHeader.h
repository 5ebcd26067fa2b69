#pragma once
#include "ui/UIScreen.h"
#include "ui/UIScreenType.h"

class Colony;

// The header over the command screens.
class UICommandHeader : public UIScreen
{
public:
    static constexpr int kType = UIScreen_CommandHeader;

    UICommandHeader();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;

    // The share of its planet's resources a colony earns: nothing without an
    // extractor, half with one, all with a refinery as well.
    static float GetColonyIncomeRate(const Colony* colony);
};
