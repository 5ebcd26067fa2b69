#include "story/IntroSystem.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"

IntroSystem::IntroSystem() = default;

IntroSystem::~IntroSystem() = default;

void IntroSystem::Init()
{
    LogMsg("IntroSystem::Init", 3);
    XML::OpenDocument(kSpreadsheetFolder + std::string("intro.xml"), "intro");
}

XmlElement IntroSystem::SaveState()
{
    XmlElement e = XmlElement::Create("IntroSystem");
    WriteMID(e, "player_mid", m_playerMID);
    WriteMID(e, "player_ship_mid", m_playerShipMID);
    return e;
}

void IntroSystem::LoadState(const XmlElement& e)
{
    ReadMID(e, "player_mid", m_playerMID, false);
    ReadMID(e, "player_ship_mid", m_playerShipMID, false);
}

void IntroSystem::Reset()
{
    SetPlayerMIDs(0, 0);
}

void IntroSystem::SetPlayerMIDs(MID person, MID ship)
{
    m_playerMID = person;
    m_playerShipMID = ship;
}
