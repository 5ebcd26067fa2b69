#pragma once
#include <string>
#include <vector>

#include <OgreMaterial.h>
#include <OgreVector.h>

namespace Ogre
{
class ManualObject;
class SceneNode;
}
class Scene;

// A textured patch laid on the terrain of the current landscape: a scorch
// mark, an earth crack, an aiming circle. It is a mesh on the terrain's own
// cells lifted 0.02 above the ground (or above the water where that is
// higher), with a private clone of its material whose texture is scrolled so
// that its middle lies on the decal's position. A decal with an end time
// fades out for 5 seconds after it (driven by its landscape).
class TerrainDecal
{
public:
    // Seconds -1: no end time. Dynamic decals may be moved.
    TerrainDecal(const Ogre::Vector3& position, const std::string& materialName, float size, float seconds,
                 bool dynamic);
    virtual ~TerrainDecal();
    TerrainDecal(const TerrainDecal&) = delete;
    TerrainDecal& operator=(const TerrainDecal&) = delete;

    // Moves the decal, rebuilding its mesh when the position changes.
    void SetPosition(const Ogre::Vector3& position);
    const Ogre::Vector3& GetPosition() const { return m_position; }
    const std::string& GetMaterialName() const { return m_materialName; }
    float GetSize() const { return m_size; }
    // The decal's own clone of its material.
    const Ogre::MaterialPtr& GetMaterial() const { return m_material; }
    float GetEndTime() const { return m_endTime; }
    // The decal's Ogre name ("TerrainDecal #<n>"), its manual object's and node's.
    const std::string& GetName() const { return m_name; }
    // Whether the end time lies more than `grace` seconds in the past.
    bool IsFinished(float grace) const;
    // Sets the see-through of the clone by the time passed since the end
    // time: 1 at the end time, 0 `duration` seconds after it.
    void Fade(float duration);

private:
    void CreateManualObject(bool dynamic);
    void CloneMaterial();
    void ComputeGridLines();
    void Build(bool rebuild);

    std::string m_materialName;
    Ogre::Vector3 m_position;
    float m_size;
    float m_endTime;
    bool m_dynamic;
    Scene* m_scene = nullptr;
    std::string m_name;
    Ogre::ManualObject* m_manual = nullptr;
    Ogre::SceneNode* m_node = nullptr;
    std::vector<float> m_linesX;
    std::vector<float> m_linesZ;
    Ogre::MaterialPtr m_material;
};
