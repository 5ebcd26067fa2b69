// The HUD's scan-detail pictures: the sweeping scan line and the power meter.
#include <algorithm>
#include <string>

#include "Canvas.h"

namespace texgen
{
bool DrawHudPicture(Canvas& c, const std::string& name, int x, int y, int w, int h)
{
    if (name == "ScanLines")
    {
        // A bright line at the bottom fading upwards into nothing.
        for (int row = 0; row < h; ++row)
        {
            const auto alpha = static_cast<uint8_t>(200 * (row + 1) / h);
            c.FillRect(x, y + row, w, 1, Colour{90, 220, 255, alpha});
        }
        return true;
    }
    if (name == "PowerMeter")
    {
        c.FillRect(x, y, w, h, Colour{255, 170, 40, 255});
        return true;
    }
    if (name == "PowerMeterBackground")
    {
        c.FillRect(x, y, w, h, Colour{30, 30, 40, 200});
        c.FrameRect(x, y, w, h, 1, Colour{120, 120, 140, 255});
        return true;
    }
    if (name == "DistortionGauge")
    {
        // Blue at the calm end to violet at the full pull.
        for (int column = 0; column < w; ++column)
        {
            const auto t = static_cast<uint8_t>(255 * column / std::max(1, w - 1));
            c.FillRect(x + column, y, 1, h, Colour{static_cast<uint8_t>(60 + t * 3 / 4), 80, 255, 230});
        }
        return true;
    }
    if (name == "DistortionCover")
    {
        c.FillRect(x, y, w, h, Colour{0, 0, 0, 255});
        return true;
    }
    return false;
}
}
