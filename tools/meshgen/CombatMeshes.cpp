// Ships armed for fights: an armed battleship whose hull carries three
// turret pads, one on the deck ahead of the bridge, one under the keel and
// one on the starboard side. The gun array of the armed battleship stands its
// turrets on the pads' outer faces: (0, 34, -150), (0, -34, 100) upside down,
// and (44, 0, -60) facing starboard.
// The pulse rifle held in a person's right hand, given from the hand bone:
// its body and stock behind the grip, its barrel reaching forward (-Z).
#include "MeshShapes.h"

namespace meshshapes
{
void AddCombatMeshes(std::vector<Ogre::MeshPtr>& meshes)
{
    using V = Ogre::Vector3;
    const std::vector<std::pair<V, V>> boxes = {
        {V(-40, -30, -245), V(40, 30, 205)},                                     // hull
        {V(-16, 30, 40), V(16, 70, 120)},                                        // bridge
        {V(-70, -20, 120), V(-40, 20, 225)},                                     // engines
        {V(40, -20, 120), V(70, 20, 225)},   {V(-8, 30, -158), V(8, 34, -142)},  // deck pad
        {V(-8, -34, 92), V(8, -30, 108)},                                        // keel pad
        {V(40, -8, -68), V(44, 8, -52)},                                         // starboard pad
    };
    meshes.push_back(BuildBoxes("ShipBattleshipArmed.mesh", "Generated/ShipHull", boxes));
    // Short enough that a person showing it off keeps it close to the body.
    meshes.push_back(
        BuildBoxes("PulseRifle.mesh", "Generated/Debris",
                   {{V(-0.025f, -0.035f, -0.06f), V(0.025f, 0.025f, 0.1f)},    // body and stock
                    {V(-0.012f, -0.012f, -0.2f), V(0.012f, 0.012f, -0.06f)},   // barrel
                    {V(-0.018f, -0.1f, 0.0f), V(0.018f, -0.035f, 0.04f)},      // grip
                    {V(-0.008f, 0.025f, -0.03f), V(0.008f, 0.05f, 0.05f)}}));  // sight    // sight  // sight
}
}
