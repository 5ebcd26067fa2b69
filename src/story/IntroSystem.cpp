#include "story/IntroSystem.h"

#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/LogSystem.h"
#include "core/MediaPaths.h"

IntroSystem::IntroSystem() = default;

IntroSystem::~IntroSystem() = default;

void IntroSystem::Init()
{
    LogMsg("IntroSystem::Init", 3);
    XML::OpenDocument(kSpreadsheetFolder + std::string("intro.xml"), "intro");
}

template <class Io>
void IntroSystem::Fields(Io& io)
{
    io.Mid("player_mid", m_playerMID);
    io.Mid("player_ship_mid", m_playerShipMID);
}

XmlElement IntroSystem::SaveState()
{
    return FieldWriter<IntroSystem>::Save(*this, "IntroSystem");
}

void IntroSystem::LoadState(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

void IntroSystem::ResetState()
{
    SetPlayerMIDs(0, 0);
}

void IntroSystem::SetPlayerMIDs(MID person, MID ship)
{
    m_playerMID = person;
    m_playerShipMID = ship;
}
