#include "render/WatchCamTransition.h"

void WatchCamTransition::LoadXML(const XmlElement& element)
{
    ReadBool(element, "pause_only", pause_only, false);
    ReadFloat(element, "seconds_transition", seconds_transition, true);
    if (pause_only)
        return;
    ReadFloat(element, "distance", distance, true);
    ReadQuaternion(element, "rotation", rotation, true);
    ReadBool(element, "aim_towards_colony_center", aim_towards_colony_center, false);
    if (!aim_towards_colony_center)
        ReadQuaternion(element, "aim", aim, true);
}
