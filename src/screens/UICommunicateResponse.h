#pragma once
#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

// The player's answers in a conversation.
class UICommunicateResponse : public UIScreen
{
public:
    static constexpr int kType = UIScreen_CommunicateResponse;

    UICommunicateResponse();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
};
