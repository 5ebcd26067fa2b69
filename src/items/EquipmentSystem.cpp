#include "items/EquipmentSystem.h"

#include "core/LogSystem.h"

EquipmentSystem::EquipmentSystem() = default;

EquipmentSystem::~EquipmentSystem() = default;

void EquipmentSystem::Init()
{
    LogMsg("EquipmentSystem::Init", 3);
}
