#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <OgreParticleEmitter.h>
#include <OgreParticleEmitterFactory.h>

namespace particles
{
// Emits from random points on a set of triangles (a mesh's surface), each
// particle leaving along its triangle's normal spread by the emitter's
// angle. Without triangles it emits from its own position. Parameter:
// "mesh_name" (the name is kept; the triangles are given by the game).
class MeshSurfaceEmitter : public Ogre::ParticleEmitter
{
public:
    explicit MeshSurfaceEmitter(Ogre::ParticleSystem* system);

    void _initParticle(Ogre::Particle* particle) override;
    unsigned short _getEmissionCount(Ogre::Real timeElapsed) override;

    const std::string& GetMeshName() const { return m_meshName; }
    void SetMeshName(const std::string& mesh) { m_meshName = mesh; }
    // The surface: vertex positions in the system's space and three indices
    // per triangle. Indices past the vertices are left out.
    void SetTriangles(const std::vector<Ogre::Vector3>& vertices, const std::vector<uint32_t>& indices);
    size_t GetNumTriangles() const { return m_triangles.size(); }

private:
    struct Triangle
    {
        Ogre::Vector3 a, b, c, normal;
    };
    std::string m_meshName;
    std::vector<Triangle> m_triangles;
    // Running sum of the triangles' areas, for picking by area.
    std::vector<float> m_areaSums;
};

// Emits from random points on a circle of "radius" around the emitter's
// position, in the plane whose "normal" is given; particles leave outwards
// in that plane.
class CircleEmitter : public Ogre::ParticleEmitter
{
public:
    explicit CircleEmitter(Ogre::ParticleSystem* system);

    void _initParticle(Ogre::Particle* particle) override;
    unsigned short _getEmissionCount(Ogre::Real timeElapsed) override;

    float GetRadius() const { return m_radius; }
    void SetRadius(float radius) { m_radius = radius; }
    const Ogre::Vector3& GetNormal() const { return m_normal; }
    // A zero normal is refused.
    void SetNormal(const Ogre::Vector3& normal);

private:
    float m_radius = 1.0f;
    Ogre::Vector3 m_normal = Ogre::Vector3::UNIT_Y;
};

// Adds the factories of the two emitter types to the engine's particle
// system manager; particle scripts naming them must be parsed after this.
void RegisterExplosionEmitters();
}
