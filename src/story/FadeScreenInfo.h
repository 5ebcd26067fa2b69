#pragma once
#include <string>

#include "core/XML.h"

// One hint of the loading (fade) screen: its text, the keys it names and who
// may see it. Read from the tutorial spreadsheet, never written.
class FadeScreenInfo : public XML
{
public:
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    const std::string& GetText() const { return m_text; }
    // The controls whose keys fill "$CONTROL$" and "$CONTROL2$" (0 none).
    int GetControl() const { return m_control; }
    int GetControl2() const { return m_control2; }
    int GetMinRank() const { return m_minRank; }
    // The faction whose members see it; 0 for everyone.
    int GetFaction() const { return m_faction; }
    bool IsKeyboardOnly() const { return m_keyboardOnly; }
    bool IsJoystickOnly() const { return m_joystickOnly; }
    bool IsOnlyIfInShip() const { return m_onlyIfInShip; }
    bool IsOnlyIfNotInShip() const { return m_onlyIfNotInShip; }
    bool IsOnlyIfAlienInvasionBegan() const { return m_onlyIfAlienInvasionBegan; }

private:
    std::string m_text;
    int m_control = 0;
    int m_control2 = 0;
    int m_minRank = 0;
    int m_faction = 0;
    bool m_keyboardOnly = false;
    bool m_joystickOnly = false;
    bool m_onlyIfInShip = false;
    bool m_onlyIfNotInShip = false;
    bool m_onlyIfAlienInvasionBegan = false;
};
