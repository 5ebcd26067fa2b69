#include "render/WatchCamTransition.h"

#include "core/FieldReader.h"

// A pause reads no more than its length; a transition aimed at the colony
// reads no aim. A copy takes every key.
template <class Io>
void WatchCamTransition::Fields(Io& io)
{
    constexpr bool kEveryKey = !Io::kReading && !Io::kWriting;
    io.Field("pause_only", pause_only);
    io.Field("seconds_transition", seconds_transition, kRequired);
    if (pause_only && !kEveryKey)
        return;
    io.Field("distance", distance, kRequired);
    io.Field("rotation", rotation, kRequired);
    io.Field("aim_towards_colony_center", aim_towards_colony_center);
    if (!aim_towards_colony_center || kEveryKey)
        io.Field("aim", aim, kRequired);
}

void WatchCamTransition::LoadXML(const XmlElement& element)
{
    FieldReader::Load(*this, element);
}
