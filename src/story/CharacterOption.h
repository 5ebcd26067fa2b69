#pragma once
#include <string>
#include <vector>

#include "core/XML.h"

// One playable character offered on the character-creation screen, read from
// a "character_option" element of intro.xml: who the player becomes, the
// preview shown for it, and where the new game starts.
class CharacterOption : public XML
{
public:
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    // Text id of the character's name; also the name of the faction leader
    // made from this option.
    const std::string& GetName() const { return m_name; }
    const std::string& GetShipName() const { return m_shipName; }
    const std::string& GetPersonTemplate() const { return m_personTemplate; }
    const Ogre::Vector3& GetCameraPosition() const { return m_cameraPosition; }
    const Ogre::Vector3& GetCameraTarget() const { return m_cameraTarget; }
    const Ogre::ColourValue& GetAmbientLight() const { return m_ambientLight; }
    int GetFaction() const { return m_faction; }
    int GetCred() const { return m_cred; }
    int GetArmorRanking() const { return m_armorRanking; }
    int GetDamageRanking() const { return m_damageRanking; }
    int GetSpeedRanking() const { return m_speedRanking; }
    int GetSpecialRanking() const { return m_specialRanking; }
    const std::string& GetArmorRankingTooltip() const { return m_armorRankingTooltip; }
    const std::string& GetDamageRankingTooltip() const { return m_damageRankingTooltip; }
    const std::string& GetSpeedRankingTooltip() const { return m_speedRankingTooltip; }
    const std::string& GetSpecialRankingTooltip() const { return m_specialRankingTooltip; }
    // Item and skill names listed for the character on the creation screen.
    const std::vector<std::string>& GetCharGenWeapons() const { return m_charGenWeapons; }
    const std::vector<std::string>& GetCharGenSkills() const { return m_charGenSkills; }
    const std::string& GetStartScene() const { return m_startScene; }
    // A scene kind (Scene::KindStellar, KindLandscape, KindStation or KindNone).
    int GetStartSceneType() const { return m_startSceneType; }
    const Ogre::Vector3& GetStartPosition() const { return m_startPosition; }
    const Ogre::Quaternion& GetStartOrientation() const { return m_startOrientation; }
    // An object of the start scene the person is put inside (a vehicle).
    const std::string& GetStartLocation() const { return m_startLocation; }
    const std::string& GetStartCameraSequence() const { return m_startCameraSequence; }
    bool HasStartCameraSequence() const { return !m_startCameraSequence.empty(); }
    // Shown, but cannot be started.
    bool IsLocked() const { return m_locked; }

private:
    std::string m_name;
    std::string m_shipName;
    std::string m_personTemplate;
    Ogre::Vector3 m_cameraPosition = Ogre::Vector3::ZERO;
    Ogre::Vector3 m_cameraTarget = Ogre::Vector3::ZERO;
    Ogre::ColourValue m_ambientLight = Ogre::ColourValue(1.0f, 1.0f, 1.0f, 1.0f);
    int m_faction = 0;
    int m_cred = 0;
    int m_armorRanking = 1;
    int m_damageRanking = 1;
    int m_speedRanking = 1;
    int m_specialRanking = 1;
    std::string m_armorRankingTooltip;
    std::string m_damageRankingTooltip;
    std::string m_speedRankingTooltip;
    std::string m_specialRankingTooltip;
    std::vector<std::string> m_charGenWeapons;
    std::vector<std::string> m_charGenSkills;
    std::string m_startScene;
    int m_startSceneType = 0;
    Ogre::Vector3 m_startPosition = Ogre::Vector3::ZERO;
    Ogre::Quaternion m_startOrientation = Ogre::Quaternion::IDENTITY;
    std::string m_startLocation;
    std::string m_startCameraSequence;
    bool m_locked = false;
};
