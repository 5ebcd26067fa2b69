#include "objects/UsageSystem.h"

#include "core/LogSystem.h"

UsageSystem::UsageSystem() = default;

UsageSystem::~UsageSystem() = default;
