#include "world/PagedGeometryDesc.h"

#include "core/FieldReader.h"

template <class Io>
void PagedGeometryPlacementDesc::Fields(Io& io)
{
    io.Field("position", m_position, kRequired);
    io.Field("orientation", m_orientation, kRequired);
    io.Field("scale", m_scale);
}

void PagedGeometryPlacementDesc::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

template <class Io>
void PagedGeometryMeshEntry::Fields(Io& io)
{
    io.Field("mesh", m_mesh, kRequired);
    io.Field("material_override", m_materialOverride);
    io.Field("physics_scythe", m_physicsScythe);
    io.Field("physics_mesh", m_physicsMesh);
    io.Records("placement", m_placements);
    io.Field("randomize_orientation", m_randomizeOrientation);
    io.Field("wind_factor_x", m_windFactorX);
    io.Field("wind_factor_y", m_windFactorY);
}

void PagedGeometryMeshEntry::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

template <class Io>
void DetailLevelDesc::Fields(Io& io)
{
    io.Field("page_type", m_pageType, kRequired);
    io.Field("max_range", m_maxRange, kRequired);
    io.Field("transition_length", m_transitionLength, kRequired);
}

void DetailLevelDesc::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

template <class Io>
void PagedGeometryDesc::Fields(Io& io)
{
    io.Records("mesh_entry", m_meshEntries);
    io.Records("detail_level", m_detailLevels);
    io.Field("page_size", m_pageSize, kRequired);
    io.Field("use_random_placement", m_useRandomPlacement);
    io.Field("deg_specific_rotation", m_degSpecificRotation);
    io.Field("copies", m_copies);
    io.Field("min_scale", m_minScale);
    io.Field("max_scale", m_maxScale);
    io.Field("density_map", m_densityMap);
    io.Field("min_dist_separation", m_minDistSeparation);
    io.Field("name", m_name);
    io.Field("position_relative_to", m_positionRelativeTo);
    io.Field("pos_offset_min", m_posOffsetMin);
    io.Field("pos_offset_max", m_posOffsetMax);
    io.Field("rot_offset_min", m_rotOffsetMin);
    io.Field("rot_offset_max", m_rotOffsetMax);
    io.Field("align_with_ground", m_alignWithGround);
    io.Field("match_scale", m_matchScale);
    io.Field("percent_chance", m_percentChance);
    io.Field("use_wind_sway", m_useWindSway);
}

void PagedGeometryDesc::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}
