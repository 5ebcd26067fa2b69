#include "render/WatchCamCharacterMovement.h"

void WatchCamCharacterMovement::LoadXML(const XmlElement& element)
{
    ReadFloat(element, "time_begin", time_begin, true);
    ReadVector3(element, "position_move_to_start", position_move_to_start, false);
    ReadVector3(element, "position_move_to_end", position_move_to_end, false);
    ReadFloat(element, "seconds_move_to", seconds_move_to, false);
    ReadBool(element, "align_with_terrain", align_with_terrain, false);
    ReadVector3List(element, "movement_spline", movement_spline, false);
    ReadVector3(element, "direction_turn_to_start", direction_turn_to_start, false);
    ReadVector3(element, "direction_turn_to_end", direction_turn_to_end, false);
    ReadFloat(element, "seconds_turn_to", seconds_turn_to, false);
    ReadStdString(element, "animation", animation, false);
    ReadFloat(element, "animation_speed", animation_speed, false);
    ReadBool(element, "loop_until_movement_done", loop_until_movement_done, false);
    ReadBool(element, "hold_anim_at_end", hold_anim_at_end, false);
    ReadFloat(element, "footstep_left", footstep_left, false);
    ReadFloat(element, "footstep_right", footstep_right, false);
}
