/*
 * Lists the fields of a movement step once and loads them from XML through that list.
 */
#include "render/WatchCamCharacterMovement.h"

#include "core/FieldCopier.h"
#include "core/FieldReader.h"

template <class Io>
void WatchCamCharacterMovement::Fields(Io& io)
{
    // The only field marked required; the others have defaults in the header, such as one second
    // each for the move and the turn.
    io.Field("time_begin", time_begin, kRequired);
    io.Field("position_move_to_start", position_move_to_start);
    io.Field("position_move_to_end", position_move_to_end);
    io.Field("seconds_move_to", seconds_move_to);
    io.Field("align_with_terrain", align_with_terrain);
    // Takes a list of points, unlike the single start and end positions above.
    io.List("movement_spline", movement_spline);
    io.Field("direction_turn_to_start", direction_turn_to_start);
    io.Field("direction_turn_to_end", direction_turn_to_end);
    io.Field("seconds_turn_to", seconds_turn_to);
    io.Field("animation", animation);
    io.Field("animation_speed", animation_speed);
    io.Field("loop_until_movement_done", loop_until_movement_done);
    io.Field("hold_anim_at_end", hold_anim_at_end);
    io.Field("footstep_left", footstep_left);
    io.Field("footstep_right", footstep_right);
}
FIELDS_COPYABLE(WatchCamCharacterMovement);

void WatchCamCharacterMovement::LoadXML(const XmlElement& element)
{
    FieldReader::Load(*this, element);
}
