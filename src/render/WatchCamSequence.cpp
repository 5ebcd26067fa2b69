/*
 * Fills a sequence from its XML element, leaving each repeated child to its record type.
 */
#include "render/WatchCamSequence.h"

void WatchCamSequence::LoadXML(const XmlElement& element)
{
    ReadStdString(element, "name", name, true);
    ReadRecords(element, "camera_transition", camera_transition);
    ReadRecords(element, "character", character);
    ReadRecords(element, "sound", sound);
}
