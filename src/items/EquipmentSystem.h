#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// What characters carry and wear.
class EquipmentSystem : public XML, public Singleton<EquipmentSystem>
{
public:
    EquipmentSystem();
    ~EquipmentSystem() override;

    void Init();
};
