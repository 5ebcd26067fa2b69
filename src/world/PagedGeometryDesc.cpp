#include "world/PagedGeometryDesc.h"

void PagedGeometryPlacementDesc::LoadXML(const XmlElement& e)
{
    ReadVector3(e, "position", m_position, true);
    ReadQuaternion(e, "orientation", m_orientation, true);
    ReadFloat(e, "scale", m_scale, false);
}

void PagedGeometryMeshEntry::LoadXML(const XmlElement& e)
{
    ReadStdString(e, "mesh", m_mesh, true);
    ReadStdString(e, "material_override", m_materialOverride, false);
    ReadStdString(e, "physics_scythe", m_physicsScythe, false);
    ReadStdString(e, "physics_mesh", m_physicsMesh, false);
    ReadValueObjectVector(e, "placement", m_placements);
    ReadBool(e, "randomize_orientation", m_randomizeOrientation, false);
    ReadFloat(e, "wind_factor_x", m_windFactorX, false);
    ReadFloat(e, "wind_factor_y", m_windFactorY, false);
}

void DetailLevelDesc::LoadXML(const XmlElement& e)
{
    ReadStdString(e, "page_type", m_pageType, true);
    ReadFloat(e, "max_range", m_maxRange, true);
    ReadFloat(e, "transition_length", m_transitionLength, true);
}

void PagedGeometryDesc::LoadXML(const XmlElement& e)
{
    ReadValueObjectVector(e, "mesh_entry", m_meshEntries);
    ReadValueObjectVector(e, "detail_level", m_detailLevels);
    ReadFloat(e, "page_size", m_pageSize, true);
    ReadBool(e, "use_random_placement", m_useRandomPlacement, false);
    ReadFloat(e, "deg_specific_rotation", m_degSpecificRotation, false);
    ReadInt(e, "copies", m_copies, false);
    ReadFloat(e, "min_scale", m_minScale, false);
    ReadFloat(e, "max_scale", m_maxScale, false);
    ReadStdString(e, "density_map", m_densityMap, false);
    ReadFloat(e, "min_dist_separation", m_minDistSeparation, false);
    ReadStdString(e, "name", m_name, false);
    ReadStdString(e, "position_relative_to", m_positionRelativeTo, false);
    ReadVector3(e, "pos_offset_min", m_posOffsetMin, false);
    ReadVector3(e, "pos_offset_max", m_posOffsetMax, false);
    ReadReal(e, "rot_offset_min", m_rotOffsetMin);
    ReadReal(e, "rot_offset_max", m_rotOffsetMax);
    ReadBool(e, "align_with_ground", m_alignWithGround, false);
    ReadBool(e, "match_scale", m_matchScale, false);
    ReadFloat(e, "percent_chance", m_percentChance, false);
    ReadBool(e, "use_wind_sway", m_useWindSway, false);
}
