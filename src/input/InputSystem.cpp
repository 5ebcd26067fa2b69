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

XmlElement InputSystem::SaveState()
{
    XmlElement element = XmlElement::Create("InputSystem");
    WriteMID(element, "controlled_MID", m_controlledMID);
    return element;
}

void InputSystem::LoadState(const XmlElement& element)
{
    ReadMID(element, "controlled_MID", m_controlledMID, false);
}
