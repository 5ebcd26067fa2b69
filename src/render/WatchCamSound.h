#pragma once
#include <string>

#include "core/XML.h"

// A sound started at a given time of a sequence.
class WatchCamSound : public XML
{
public:
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    float time_begin = -1.0f;
    std::string sound;
    float volume = 0.5f;
    float pan = 0.0f;
};
