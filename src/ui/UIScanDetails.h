#pragma once
#include "ui/UIScreen.h"
#include "ui/UIScreenType.h"

// The details of a scanned object.
class UIScanDetails : public UIScreen
{
public:
    static constexpr int kType = UIScreen_ScanDetails;

    UIScanDetails();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
};
