#include "screens/UICommunicateResponse.h"

UICommunicateResponse::UICommunicateResponse()
    : UIScreen(ScreenAlign_KeepCentre, kType, "CommunicateResponse", true, false)
{
}

void UICommunicateResponse::Init() {}

void UICommunicateResponse::Update(float dt) {}

void UICommunicateResponse::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}
