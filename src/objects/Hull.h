#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <OgreColourValue.h>

#include "objects/ShipComponent.h"

// The ship's body: its mesh, its size inside stations and the points the
// other components hang their effects on (engine exhausts, engine light,
// gun muzzles, manoeuvring thrusters).
class Hull : public ShipComponent
{
public:
    // A thruster's place and the direction it blows, in ship coordinates.
    using Thruster = std::pair<Ogre::Vector3, Ogre::Vector3>;

    Hull() : ShipComponent(ShipComponent_Hull) {}
    Hull(const Hull& other) = default;

    // "mesh" (required), "station_scale", the engine hooks, the engine
    // light, the beam hooks and the thrusters: "thruster" kinds paired by
    // index with "thruster_offset" and "thruster_direction" (both required,
    // the three lists of one length).
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);
    void AddToScene(Scene* scene, Ogre::SceneNode* shipNode) override {}
    void RemoveFromScene() override {}
    void OnSceneCleared() override {}

    const std::string& GetMesh() const { return m_mesh; }
    float GetStationScale() const { return m_stationScale; }
    const std::vector<Ogre::Vector3>& GetPrimaryEngineHooks() const { return m_primaryEngineHooks; }
    const std::vector<Ogre::Vector3>& GetSecondaryEngineHooks() const { return m_secondaryEngineHooks; }
    const Ogre::Vector3& GetEngineLightPosition() const { return m_engineLightPosition; }
    const Ogre::ColourValue& GetEngineLightColour() const { return m_engineLightColour; }
    float GetEngineLightRange() const { return m_engineLightRange; }
    bool HasEngineLight() const { return m_engineLightRange > 0.0f; }
    const std::vector<Ogre::Vector3>& GetBeamHooks() const { return m_beamHooks; }
    const std::map<int, Thruster>& GetThrusters() const { return m_thrusters; }
    // False when the hull has no thruster of that FlightControl kind.
    bool GetThruster(int kind, Ogre::Vector3& offset, Ogre::Vector3& direction) const;

    // Replace one hook; an index outside the list asserts.
    void SetPrimaryEngineHook(size_t index, const Ogre::Vector3& position);
    void SetSecondaryEngineHook(size_t index, const Ogre::Vector3& position);
    void SetBeamHook(size_t index, const Ogre::Vector3& position);
    // Moves a thruster, keeping its direction, or adds one blowing down.
    void SetThruster(int kind, const Ogre::Vector3& offset);

private:
    std::string m_mesh;
    float m_stationScale = 1.0f;
    std::vector<Ogre::Vector3> m_primaryEngineHooks;
    std::vector<Ogre::Vector3> m_secondaryEngineHooks;
    Ogre::Vector3 m_engineLightPosition = Ogre::Vector3::ZERO;
    Ogre::ColourValue m_engineLightColour = Ogre::ColourValue::White;
    float m_engineLightRange = -1.0f;
    std::vector<Ogre::Vector3> m_beamHooks;
    std::map<int, Thruster> m_thrusters;
};
