#pragma once
#include <string>
#include <vector>

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include "core/XML.h"

// One explicitly placed tree of a mesh entry ("placement").
struct PagedGeometryPlacementDesc : public XML
{
    virtual ~PagedGeometryPlacementDesc() = default;
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    Ogre::Vector3 m_position = Ogre::Vector3::ZERO;
    Ogre::Quaternion m_orientation = Ogre::Quaternion::IDENTITY;
    float m_scale = 1.0f;
};

// One mesh of a vegetation layer with its physics and explicit placements
// ("mesh_entry").
struct PagedGeometryMeshEntry : public XML
{
    virtual ~PagedGeometryMeshEntry() = default;
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    std::string m_mesh;
    std::string m_materialOverride;
    std::string m_physicsScythe;
    std::string m_physicsMesh;
    bool m_randomizeOrientation = false;
    float m_windFactorX = 1.0f;
    float m_windFactorY = 0.3f;
    std::vector<PagedGeometryPlacementDesc> m_placements;
};

// One detail level of a layer: batched meshes or impostors out to a range
// ("detail_level").
struct DetailLevelDesc : public XML
{
    virtual ~DetailLevelDesc() = default;
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    std::string m_pageType;
    float m_maxRange = 0.0f;
    float m_transitionLength = 0.0f;
};

// One paged vegetation layer of a landscape ("paged_geometry"): its meshes,
// detail levels and the way its trees are placed.
struct PagedGeometryDesc : public XML
{
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    std::vector<PagedGeometryMeshEntry> m_meshEntries;
    std::vector<DetailLevelDesc> m_detailLevels;
    float m_pageSize = 0.0f;
    bool m_useRandomPlacement = false;
    // Fixed yaw of random trees in degrees; -1 for a random yaw.
    float m_degSpecificRotation = -1.0f;
    int m_copies = 0;
    float m_minScale = 1.0f;
    float m_maxScale = 1.0f;
    std::string m_densityMap;
    float m_minDistSeparation = 2.0f;
    std::string m_name;
    std::string m_positionRelativeTo;
    Ogre::Vector3 m_posOffsetMin = Ogre::Vector3::ZERO;
    Ogre::Vector3 m_posOffsetMax = Ogre::Vector3::ZERO;
    float m_rotOffsetMin = 0.0f;
    float m_rotOffsetMax = 0.0f;
    bool m_alignWithGround = false;
    bool m_matchScale = true;
    float m_percentChance = 100.0f;
    bool m_useWindSway = false;
};
