#include "input/InputSystem.h"
#include "core/Mobile.h"

#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/LogSystem.h"

InputSystem::InputSystem() = default;

InputSystem::~InputSystem() = default;

void InputSystem::Init()
{
    LogMsg("InputSystem::Init", 3);
}

void InputSystem::Tick(float dt) {}

template <class Io>
void InputSystem::Fields(Io& io)
{
    io.Mid("controlled_MID", m_controlledMID);
}

XmlElement InputSystem::SaveState()
{
    return FieldWriter<InputSystem>::Save(*this, "InputSystem");
}

void InputSystem::LoadState(const XmlElement& element)
{
    FieldReader::Load(*this, element);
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
