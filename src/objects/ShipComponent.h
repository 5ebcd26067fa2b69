#pragma once
#include "core/ShipComponentKind.h"
#include "items/Item.h"

namespace Ogre
{
class SceneNode;
}
class Scene;
class Ship;

// A part of a ship that gives it an ability: flying, fighting, storing
// energy. Components are items (they are bought and shown like items), are
// read as templates from the component spreadsheet and are owned by the ship
// they are fitted to, which drives them through the operations below.
class ShipComponent : public Item
{
public:
    explicit ShipComponent(int kind) : m_kind(kind) {}
    // A copy of a template. A component that is fitted to a ship is never
    // copied: that asserts, and the copy names the same owner (so that no
    // ship takes it).
    ShipComponent(const ShipComponent& other);
    ShipComponent& operator=(const ShipComponent&) = delete;
    ~ShipComponent() override = default;

    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);
    // Components save nothing of their own: the ship writes the state it
    // needs. Answers an empty element of that name.
    XmlElement SaveXML(const std::string& name) override;

    // Every frame the owning ship runs its components.
    virtual void Update(float dt) {}
    virtual void OnExplode() {}
    // The ship entered the current scene: make the component's scene
    // presence below the ship's node.
    virtual void AddToScene(Scene* scene, Ogre::SceneNode* shipNode) = 0;
    virtual void RemoveFromScene() = 0;
    // The scene manager went as a whole: forget the scene objects.
    virtual void OnSceneCleared() = 0;
    virtual bool SetShip(Ship* ship);

    int GetKind() const { return m_kind; }
    int GetTechLevel() const { return m_componentTechLevel; }
    Ship* GetShip() const { return m_ship; }
    bool HasShip() const { return m_ship != nullptr; }

protected:
    int m_kind;
    int m_componentTechLevel = 1;
    Ship* m_ship = nullptr;
};
