#pragma once

namespace os
{
// The number of joystick device files of the system (/dev/input/js*): the
// input library lists devices only when it starts, so a change here means a
// pad was plugged in or out since.
int CountJoystickDevices();
}
