#pragma once

namespace os
{
// The size of the primary screen; false when no display can be opened.
bool GetDesktopSize(int& width, int& height);
}
