// The sounds the ship weapons and shields name themselves: the beam's
// charge-up and bolt, the EMP pulse, the shield generator, the missile load;
// and the persons' bomb throw and blast and the ion torch's roar.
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
    };
    return names;
}
