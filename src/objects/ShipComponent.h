#pragma once
#include "items/Item.h"

namespace Ogre
{
class SceneNode;
}
class Scene;
class Ship;

// Kinds of ship component; the value is the index in
// EnumMap::ShipComponentKind. Kind 11 (scanner) has no class.
enum ShipComponentKind
{
    ShipComponent_None = 0,
    ShipComponent_Hull = 1,
    ShipComponent_Engine = 2,
    ShipComponent_Beam = 3,
    ShipComponent_MissileBay = 4,
    ShipComponent_EMP = 5,
    ShipComponent_Shield = 6,
    ShipComponent_ShieldGen = 7,
    ShipComponent_EnergyBank = 8,
    ShipComponent_Reactor = 9,
    ShipComponent_Transceiver = 10,
    ShipComponent_Scanner = 11,
    ShipComponent_MountedGunArray = 12,
    ShipComponent_TeleportationDrive = 13,
    ShipComponent_Dock = 14,
};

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
