#include "render/WatchCamSound.h"

void WatchCamSound::LoadXML(const XmlElement& element)
{
    ReadFloat(element, "time_begin", time_begin, true);
    ReadStdString(element, "sound", sound, true);
    ReadFloat(element, "volume", volume, false);
    ReadFloat(element, "pan", pan, false);
}
