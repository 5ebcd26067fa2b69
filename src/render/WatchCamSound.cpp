/*
 * Lists a sound cue's fields once, start time and sound being required, and loads them through
 * that list.
 */
#include "render/WatchCamSound.h"

#include "core/FieldReader.h"

template <class Io>
void WatchCamSound::Fields(Io& io)
{
    io.Field("time_begin", time_begin, kRequired);
    io.Field("sound", sound, kRequired);
    io.Field("volume", volume);
    io.Field("pan", pan);
}

void WatchCamSound::LoadXML(const XmlElement& element)
{
    FieldReader::Load(*this, element);
}
