#include "world/HoloScreenDesc.h"

void HoloScreenDesc::LoadXML(const XmlElement& e)
{
    ReadStdString(e, "ID", ID, true);
    ReadStdString(e, "atlas", atlas, true);
    ReadVector3(e, "screen_position", screen_position, true);
    ReadVector2(e, "screen_size", screen_size, true);
    ReadFloat(e, "sec_full_cycle", sec_full_cycle, true);
    ReadValueObjectVector(e, "data", data);
}
