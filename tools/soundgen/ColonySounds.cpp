// The sounds the colony objects name: the servo a turret runs while it
// swivels or tilts (a short tick, looped).
#include <string>
#include <vector>

const std::vector<std::string>& ColonySoundNames()
{
    static const std::vector<std::string> names = {
        "turret/Servo.ogg",
    };
    return names;
}
