/*
 * Cuts a window to the shown fraction and stretches its child the opposite way, so that the
 * picture is cropped rather than squeezed. Each Show starts from the area saved in the
 * constructor, so cuts do not add up.
 */
#include "ui/UIMeterBar.h"

#include <CEGUI/CEGUI.h>

#include "ui/UIScreen.h"

UIMeterBar::UIMeterBar(const std::string& rootName, Direction direction) : m_direction(direction)
{
    m_percent = UIScreen::LayoutWindow(rootName + "/Meter/Percent");
    m_fill = UIScreen::LayoutWindow(rootName + "/Meter/Percent/Fill");
    if (m_percent)
        m_percentArea = m_percent->getArea();
}

void UIMeterBar::Show(float value)
{
    m_shownValue = value;
    if (!m_percent)
        return;
    // Zero must leave here, as the fill's start below divides by the value.
    if (value == 0.0f)
    {
        m_percent->setVisible(false);
        return;
    }
    m_percent->setVisible(true);
    CEGUI::URect area = m_percentArea;
    const CEGUI::UDim zero(0.0f, 0.0f), one(1.0f, 0.0f);
    // The fill keeps the whole meter's size: relative to the cut window it
    // reaches 1/value of it, ending at the meter's full edge.
    const CEGUI::UDim start(1.0f - 1.0f / value, 0.0f);
    if (m_direction == Vertical)
    {
        // With edges at 0.2 and 0.6 and a value of 0.25, the top moves down by 0.3 to 0.5, leaving
        // a quarter of the height.
        area.d_min.d_y.d_scale += (1.0f - value) * (m_percentArea.d_max.d_y.d_scale - m_percentArea.d_min.d_y.d_scale);
        if (m_fill)
            m_fill->setArea(CEGUI::URect(zero, start, one, one));
    }
    else
    {
        area.d_min.d_x.d_scale += (1.0f - value) * (m_percentArea.d_max.d_x.d_scale - m_percentArea.d_min.d_x.d_scale);
        if (m_fill)
            m_fill->setArea(CEGUI::URect(start, zero, one, one));
    }
    m_percent->setArea(area);
}
