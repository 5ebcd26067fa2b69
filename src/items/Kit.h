#pragma once
#include <set>
#include <string>

#include <OgreVector.h>

#include "items/Item.h"

// A construction kit: using it builds an object (a device or a person) next
// to the user, in the kinds of scene the kit allows.
class Kit : public Item
{
public:
    Kit() { m_itemType = ItemType_Kit; }
    Kit(const Kit& other) = default;
    Kit& operator=(const Kit&) = delete;
    ~Kit() override = default;

    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    // Whether the kit may be used in a scene of that kind (EnumMap::SceneKind).
    bool IsAllowedInScene(int sceneKind) const { return m_allowedScenes.count(sceneKind) != 0; }

    // The action played before the object is built; none builds at once.
    int GetConstructionAction() const { return m_constructionAction; }
    const std::string& GetConstructedObjectTemplate() const { return m_constructedObjectTemplate; }
    // A value of MobileTypeName.
    int GetConstructedObjectType() const { return m_constructedObjectType; }
    const std::set<int>& GetAllowedScenes() const { return m_allowedScenes; }
    // Where the object goes in the user's frame; its length is also the
    // radius that must be clear.
    const Ogre::Vector3& GetCreationOffset() const { return m_creationOffset; }
    bool IsAlignedWithGround() const { return m_alignWithGround; }
    const std::string& GetConstructionSound() const { return m_constructionSound; }
    const std::string& GetConstructionParticles() const { return m_constructionParticles; }
    float GetSecDeleteConstructionParticles() const { return m_secDeleteConstructionParticles; }
    // 0 or less: no limit.
    float GetMinSeparation() const { return m_minSeparation; }
    const std::string& GetAllowedSceneName() const { return m_allowedSceneName; }
    void SetAllowedSceneName(const std::string& name) { m_allowedSceneName = name; }

private:
    int m_constructionAction = 0;
    std::string m_constructedObjectTemplate;
    int m_constructedObjectType = 0;
    std::set<int> m_allowedScenes;
    Ogre::Vector3 m_creationOffset = Ogre::Vector3::ZERO;
    bool m_alignWithGround = false;
    std::string m_constructionSound;
    std::string m_constructionParticles;
    float m_secDeleteConstructionParticles = 5.0f;
    float m_minSeparation = -1.0f;
    std::string m_allowedSceneName;
};
