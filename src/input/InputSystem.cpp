#include "input/InputSystem.h"

#include "core/LogSystem.h"

InputSystem::InputSystem() = default;

InputSystem::~InputSystem() = default;

void InputSystem::Init()
{
    LogMsg("InputSystem::Init", 3);
}

void InputSystem::Tick(float dt)
{
}
