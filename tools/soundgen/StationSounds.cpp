// The sounds of station interiors: the doors sliding open and shut, the
// hangar gate moving, the medical scanner eye's motor and its halt, the
// alarm that loops while the player's station is under attack; the holo
// room's teleporter hum, transporter, target chimes and target arrivals and
// its race music.
#include <string>
#include <vector>

const std::vector<std::string>& StationSoundNames()
{
    static const std::vector<std::string> names = {
        "station/DoorSciFi 8006_08_2.ogg",
        "station/DoorSciFi 8006_08_3.ogg",
        "station/HangarGate.ogg",
        "station/OscillationMotor MET02_83_2.ogg",
        "station/MachineShutdown MET02_75_3b.ogg",
        "station/Alarm 8001_03_2.ogg",
        "tutorial/TimeWarp 8007_83_1.ogg",
        "tutorial/Transporter 8007_86_2.ogg",
        "tutorial/HitElectronic 8006_80_1_rev.ogg",
        "tutorial/HitElectronic 8006_80_1.ogg",
        "tutorial/TimeTravel 8007_82.ogg",
        "tutorial/HoloRoomRace.ogg",
    };
    return names;
}
