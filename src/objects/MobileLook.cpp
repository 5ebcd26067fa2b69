/*
 * Decides whether two looks are equal by comparing them value by value.
 */
#include "objects/MobileLook.h"

// The members are listed by hand, so a new one must be added here too, or looks that differ only
// in it would count as equal. Floats are compared exactly, without tolerance. Lists compare in
// order: the same two bone meshes, given the other way round, make a different look.
bool MobileLook::operator==(const MobileLook& o) const
{
    return m_selectionBracketOffset == o.m_selectionBracketOffset &&
           m_selectionBracketSizeMultiplier == o.m_selectionBracketSizeMultiplier &&
           m_scanImageDistanceMultiplier == o.m_scanImageDistanceMultiplier &&
           m_scanImageRotation == o.m_scanImageRotation && m_scanImageOffset == o.m_scanImageOffset &&
           m_shortDescription == o.m_shortDescription && m_longDescription == o.m_longDescription &&
           m_alternateMesh == o.m_alternateMesh && m_materialOverride == o.m_materialOverride &&
           m_pssmMaterial == o.m_pssmMaterial && m_customScriptName == o.m_customScriptName &&
           m_childEntities == o.m_childEntities && m_boneMeshes == o.m_boneMeshes &&
           m_attachedEntityMaxRenderDist == o.m_attachedEntityMaxRenderDist &&
           m_attachedEntityRenderQueue == o.m_attachedEntityRenderQueue &&
           m_attachedEntityInheritBoneOrient == o.m_attachedEntityInheritBoneOrient &&
           m_attachedLights == o.m_attachedLights && m_boneParticles == o.m_boneParticles &&
           m_attachedParticleMaxRenderDist == o.m_attachedParticleMaxRenderDist &&
           m_attachedParticleRenderQueue == o.m_attachedParticleRenderQueue && m_scythe == o.m_scythe &&
           m_physicsMesh == o.m_physicsMesh && m_explosion == o.m_explosion;
}
