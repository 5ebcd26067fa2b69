#include "input/InputController.h"

#include <map>

#include "objects/Mobile.h"

bool InputController::IsFirstFrameInScene(const Mobile& mobile) const
{
    // Per kind: the time the controlled mobile entered its scene, as the
    // last Update of that kind saw it.
    static std::map<int, float> s_lastTimeEnteredScene;
    const auto seen = s_lastTimeEnteredScene.emplace(m_kind, -1.0f).first;
    if (mobile.GetTimeEnteredScene() == seen->second)
        return false;
    seen->second = mobile.GetTimeEnteredScene();
    return true;
}
