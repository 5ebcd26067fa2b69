#include "input/InputSystem.h"
#include "core/Mobile.h"

#include "core/LogSystem.h"

InputSystem::InputSystem() = default;

InputSystem::~InputSystem() = default;

void InputSystem::Init()
{
    LogMsg("InputSystem::Init", 3);
}

void InputSystem::Tick(float dt) {}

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

bool InputSystem::IsControlled(const Mobile* mobile) const
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return m_controlledMID != 0 && mobile->GetMID() == m_controlledMID;
}
