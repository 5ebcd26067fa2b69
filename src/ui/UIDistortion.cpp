/*
 * Shows a level as a cover window whose left edge moves right across the area saved in Init, so
 * Init has to run before the first SetLevel. SetLevel also opens the screen and recolours the
 * label, which leaves Update nothing to do.
 */
#include "ui/UIDistortion.h"

#include <algorithm>

#include <CEGUI/CEGUI.h>

UIDistortion::UIDistortion() : UIScreen(ScreenAlign_KeepCentre, kType, "Distortion", false, false) {}

void UIDistortion::Init()
{
    m_black = LayoutWindow("Distortion/Black");
    if (m_black)
        m_blackArea = m_black->getArea();
    m_label = LayoutWindow("Distortion/Label");
}

void UIDistortion::Update(float) {}

void UIDistortion::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}

void UIDistortion::SetLevel(float level)
{
    if (!m_active)
        SetActive(true, false);
    if (m_black)
    {
        // Starts from the saved area, so shifts do not add up: a cover from 0.2 to 0.8 at level
        // 0.5 begins at 0.5.
        CEGUI::URect area = m_blackArea;
        const float width = area.getWidth().d_scale + area.getWidth().d_offset;
        // A pull past full leaves the cover at the right edge rather than
        // turning it inside out.
        area.d_min.d_x.d_scale += width * std::clamp(level, 0.0f, 1.0f);
        m_black->setArea(area);
    }
    const bool red = level >= 1.0f;
    if (red != m_labelRed)
    {
        m_labelRed = red;
        if (m_label)
            m_label->setProperty("TextColours", red ? kRedColours : kNormalColours);
    }
}
