// The sounds the colony objects name: the servo a turret runs while it
// swivels or tilts (a short tick, looped), the hum of a console, the engines
// of the crawler and the troop lander, the lander's legs going down and the
// three passes of a flier, the rising chime of a rune picked up, and the
// shimmer of a troop set down from a drop ship.
#include <string>
#include <vector>

const std::vector<std::string>& ColonySoundNames()
{
    static const std::vector<std::string> names = {
        "turret/Servo.ogg",
        "device/ConsoleHum.ogg",
        "vehicle/CrawlerEngine.ogg",
        "dropship/LanderEngine.ogg",
        "dropship/LegsDown.ogg",
        "flier/SpaceShip 8004_40.ogg",
        "flier/SpaceShip 8004_42_1.ogg",
        "flier/SpaceShip 8004_42_2.ogg",
        "device/CrescendoMetal DSL02_17_6.ogg",
        "tutorial/Transporter 8007_86_2.ogg",
    };
    return names;
}
