// The sounds the ship weapons and shields name themselves: the beam's
// charge-up and bolt, the EMP pulse, the shield generator, the missile load;
// the persons' bomb throw and blast and the ion torch's roar; the ray's
// start, buzz and hits, the tendril gun's hum and drain, the energy drain's
// heal and its lightning, and the shield gun's rise and fall; the fire
// line's crawl; a colony building's defence beam.
#include <string>
#include <vector>

const std::vector<std::string>& CombatSoundNames()
{
    static const std::vector<std::string> names = {
        "weapon/chargeup/ForceField 8006_57_1.ogg",
        "weapon/beam/PulseBolt.ogg",
        "weapon/emp/EMP_EnergyBolt 8006_44_1.ogg",
        "weapon/emp/EMP_EnergyBolt 8006_44_2.ogg",
        "weapon/emp/EMP_EnergyBolt 8006_45_1.ogg",
        "shield/HitElectronic 8006_80_3.ogg",
        "ship/MissileLoad.ogg",
        "weapon/bomb/BombThrow.ogg",
        "weapon/bomb/BombBlast.ogg",
        "weapon/flame/IonTorch.ogg",
        "weapon/ray/WeaponSciFi 8007_92_1.ogg",
        "weapon/ray/Electricity 8003_05.ogg",
        "weapon/ray/Electricity 8003_04_1.ogg",
        "weapon/ray/Electricity 8003_04_2.ogg",
        "weapon/ray/Electricity 8003_04_3.ogg",
        "weapon/tendril/TendrilActivate.ogg",
        "weapon/tendril/TendrilLoop.ogg",
        "weapon/tendril/TendrilDrain.ogg",
        "weapon/tendril/EnergyField MET01_99.ogg",
        "weapon/tendril/WeatherLightnin SFSE02_02_2.ogg",
        "weapon/shield/ShieldStart.ogg",
        "weapon/shield/ShieldStop.ogg",
        "weapon/special/FireLineMove.ogg",
        "building/defense_beam.ogg",
    };
    return names;
}
