// The sounds of station interiors: the doors sliding open and shut, the
// hangar gate moving, the medical scanner eye's motor and its halt.
#include <string>
#include <vector>

const std::vector<std::string>& StationSoundNames()
{
    static const std::vector<std::string> names = {
        "station/DoorSciFi 8006_08_2.ogg",         "station/DoorSciFi 8006_08_3.ogg",         "station/HangarGate.ogg",
        "station/OscillationMotor MET02_83_2.ogg", "station/MachineShutdown MET02_75_3b.ogg",
    };
    return names;
}
