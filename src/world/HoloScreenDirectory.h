#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Holo screen descriptions, loaded from holo_screen.xml.
class HoloScreenDirectory : public XML, public Singleton<HoloScreenDirectory>
{
public:
    HoloScreenDirectory();
    ~HoloScreenDirectory() override;

    void Init();
};
