#include "ui/UIScreen.h"

void UIScreen::SetActive(bool show, bool runHooks)
{
    if (show == m_active)
        return;
    m_active = show;
    if (runHooks)
    {
        if (show)
            OnShow();
        else
            OnHide();
    }
}
