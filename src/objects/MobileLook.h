#pragma once
#include <string>
#include <utility>
#include <vector>

#include <OgreVector.h>

#include "core/ChildEntityDesc.h"
#include "world/LightDesc.h"

// What a template gives its copies to describe, draw and hang on them.
// Copies share their template's look until one of them changes it (a weapon
// hung on a bone, a shield's physics) or a file gives it values of its own:
// most objects of a kind look alike. The object reads and writes it with its
// field list (Mobile::Fields) and changes it through Mobile::EditLook.
class MobileLook
{
public:
    bool operator==(const MobileLook& other) const;
    bool operator!=(const MobileLook& other) const { return !(*this == other); }

    // How the HUD frames the object: where its selection bracket sits.
    const Ogre::Vector3& GetSelectionBracketOffset() const { return m_selectionBracketOffset; }
    float GetSelectionBracketSizeMultiplier() const { return m_selectionBracketSizeMultiplier; }
    // How a scanned picture of the object is framed.
    float GetScanImageRotation() const { return m_scanImageRotation; }
    float GetScanImageDistanceMultiplier() const { return m_scanImageDistanceMultiplier; }
    const Ogre::Vector3& GetScanImageOffset() const { return m_scanImageOffset; }
    // What preloading loads of an object beside its mesh.
    const std::vector<std::string>& GetAlternateMeshes() const { return m_alternateMesh; }
    const std::string& GetMaterialOverride() const { return m_materialOverride; }
    // One material per sub-entity, for scenes drawn with split shadow maps.
    const std::vector<std::string>& GetPssmMaterials() const { return m_pssmMaterial; }
    const std::vector<ChildEntityDesc>& GetChildEntities() const { return m_childEntities; }
    // (bone, mesh) of the meshes hung on bones.
    const std::vector<std::pair<std::string, std::string>>& GetBoneMeshes() const { return m_boneMeshes; }
    // What the physics actors are built from.
    const std::string& GetScythe() const { return m_scythe; }
    void SetScythe(const std::string& scythe) { m_scythe = scythe; }
    const std::string& GetPhysicsMesh() const { return m_physicsMesh; }
    void SetPhysicsMesh(const std::string& mesh) { m_physicsMesh = mesh; }
    // The name of the explosion the object dies in.
    const std::string& GetExplosion() const { return m_explosion; }
    void SetExplosion(const std::string& explosion) { m_explosion = explosion; }

private:
    friend class Mobile;
    friend class MobileSceneParts;

    Ogre::Vector3 m_selectionBracketOffset = Ogre::Vector3::ZERO;
    float m_selectionBracketSizeMultiplier = 1.0f;
    float m_scanImageDistanceMultiplier = 1.0f;
    float m_scanImageRotation = 0.0f;
    Ogre::Vector3 m_scanImageOffset = Ogre::Vector3::ZERO;
    std::string m_shortDescription;
    std::string m_longDescription;
    std::vector<std::string> m_alternateMesh;
    std::string m_materialOverride;
    std::vector<std::string> m_pssmMaterial;
    std::string m_customScriptName;
    std::vector<ChildEntityDesc> m_childEntities;
    std::vector<std::pair<std::string, std::string>> m_boneMeshes;  // (bone, mesh)
    float m_attachedEntityMaxRenderDist = -1.0f;
    int m_attachedEntityRenderQueue = 50;
    bool m_attachedEntityInheritBoneOrient = true;
    std::vector<LightDesc> m_attachedLights;
    std::vector<std::pair<std::string, std::string>> m_boneParticles;  // (bone, particle template)
    float m_attachedParticleMaxRenderDist = -1.0f;
    int m_attachedParticleRenderQueue = 80;
    std::string m_scythe;
    std::string m_physicsMesh;
    std::string m_explosion;
};
