/*
 * Adds two emitter types to Ogre: one starts particles on a mesh's triangles, the other on the rim
 * of a circle. RegisterExplosionEmitters gives the particle manager a factory for each, which then
 * makes emitters by type name, so it has to run before an effect asks for them. The parameter
 * commands translate between text and the emitters' setters, while the triangles to sample arrive
 * through SetTriangles.
 */
#include "platform/particles/ExplosionEmitters.h"

#include <OgreMath.h>

#include <algorithm>
#include <cmath>
#include <OgreParticle.h>
#include <OgreParticleSystemManager.h>
#include <OgreStringConverter.h>

#include "platform/particles/ParticleEffect.h"

namespace particles
{
namespace
{
// Ogre passes the target untyped. The cast holds because each command is registered only in its
// own emitter's dictionary. doGet must give text that doSet can read back, since Ogre copies
// parameters between emitters as strings.
class MeshNameCommand : public Ogre::ParamCommand
{
public:
    Ogre::String doGet(const void* target) const override
    {
        return static_cast<const MeshSurfaceEmitter*>(target)->GetMeshName();
    }
    void doSet(void* target, const Ogre::String& value) override
    {
        static_cast<MeshSurfaceEmitter*>(target)->SetMeshName(value);
    }
};

class RadiusCommand : public Ogre::ParamCommand
{
public:
    Ogre::String doGet(const void* target) const override
    {
        return Ogre::StringConverter::toString(static_cast<const CircleEmitter*>(target)->GetRadius());
    }
    void doSet(void* target, const Ogre::String& value) override
    {
        static_cast<CircleEmitter*>(target)->SetRadius(Ogre::StringConverter::parseReal(value));
    }
};

class NormalCommand : public Ogre::ParamCommand
{
public:
    Ogre::String doGet(const void* target) const override
    {
        return Ogre::StringConverter::toString(static_cast<const CircleEmitter*>(target)->GetNormal());
    }
    void doSet(void* target, const Ogre::String& value) override
    {
        // Text that is no vector parses as zero, which SetNormal ignores, so the earlier normal
        // stays.
        static_cast<CircleEmitter*>(target)->SetNormal(Ogre::StringConverter::parseVector3(value));
    }
};

// The dictionaries keep plain pointers to these, so they must live as long as the program; having
// no state, one of each serves all emitters.
MeshNameCommand g_meshNameCommand;
RadiusCommand g_radiusCommand;
NormalCommand g_normalCommand;

template <class Emitter>
class Factory : public Ogre::ParticleEmitterFactory
{
public:
    explicit Factory(const char* name) : m_name(name) {}
    Ogre::String getName() const override { return m_name; }
    Ogre::ParticleEmitter* createEmitter(Ogre::ParticleSystem* system) override
    {
        Ogre::ParticleEmitter* emitter = OGRE_NEW Emitter(system);
        // The base class finds and deletes its emitters through this list.
        mEmitters.push_back(emitter);
        return emitter;
    }

private:
    std::string m_name;
};
}

// --- Mesh surface ------------------------------------------------------------

MeshSurfaceEmitter::MeshSurfaceEmitter(Ogre::ParticleSystem* system) : Ogre::ParticleEmitter(system)
{
    // Must equal the factory's name: Ogre looks up the factory by it when the emitter is
    // destroyed.
    mType = kMeshSurfaceEmitterType;
    // True only for the first emitter of the class; later ones share the dictionary, so the
    // parameters are added once.
    if (createParamDictionary("MeshSurfaceEmitter"))
    {
        addBaseParameters();
        getParamDictionary()->addParameter(
            Ogre::ParameterDef("mesh_name", "The mesh whose surface particles leave.", Ogre::PT_STRING),
            &g_meshNameCommand);
    }
}

// Replaces the surface. m_areaSums runs parallel to m_triangles and holds the running total of
// their areas: areas 1 and 3 give 1 and 4. Triangles with an index out of range or no area are
// left out of both.
void MeshSurfaceEmitter::SetTriangles(const std::vector<Ogre::Vector3>& vertices, const std::vector<uint32_t>& indices)
{
    m_triangles.clear();
    m_areaSums.clear();
    float total = 0.0f;
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
    {
        if (indices[i] >= vertices.size() || indices[i + 1] >= vertices.size() || indices[i + 2] >= vertices.size())
            continue;
        Triangle t{vertices[indices[i]], vertices[indices[i + 1]], vertices[indices[i + 2]], Ogre::Vector3::ZERO};
        // The cross product is twice as long as the area: legs of 3 and 4 give 12 and an area of
        // 6. Dividing by area * 2 below therefore gives a unit normal, on the side set by the
        // winding.
        const Ogre::Vector3 cross = (t.b - t.a).crossProduct(t.c - t.a);
        const float area = cross.length() * 0.5f;
        // Written as a negation so that a NaN area is skipped too.
        if (!(area > 0.0f))
            continue;
        t.normal = cross / (area * 2.0f);
        total += area;
        m_triangles.push_back(t);
        m_areaSums.push_back(total);
    }
}

void MeshSurfaceEmitter::_initParticle(Ogre::Particle* particle)
{
    Ogre::ParticleEmitter::_initParticle(particle);
    Ogre::Vector3 position = mPosition;
    Ogre::Vector3 up = mDirection;
    if (!m_triangles.empty())
    {
        // A triangle by its area, then a uniform point inside it.
        const float pick = Ogre::Math::UnitRandom() * m_areaSums.back();
        // The first sum not below pick: with sums 1 and 4, a pick of 0.5 takes triangle 0 and 2.5
        // takes triangle 1, so the larger one is hit three times as often.
        const size_t index = std::min(
            static_cast<size_t>(std::lower_bound(m_areaSums.begin(), m_areaSums.end(), pick) - m_areaSums.begin()),
            m_triangles.size() - 1);
        const Triangle& t = m_triangles[index];
        float u = Ogre::Math::UnitRandom();
        float v = Ogre::Math::UnitRandom();
        // Such a point lies in the other half of the parallelogram and is mirrored back: 0.8 and
        // 0.6 become 0.2 and 0.4.
        if (u + v > 1.0f)
        {
            u = 1.0f - u;
            v = 1.0f - v;
        }
        // The vertices are used as given, without mPosition, which counts only when there are no
        // triangles.
        position = t.a + (t.b - t.a) * u + (t.c - t.a) * v;
        up = t.normal;
    }
    particle->mPosition = position;
    genEmissionDirection(position, particle->mDirection);
    // On a surface the direction just generated is replaced by one at most mAngle away from the
    // triangle's normal.
    if (!m_triangles.empty())
        particle->mDirection = up.randomDeviant(Ogre::Radian(Ogre::Math::UnitRandom() * mAngle.valueRadians()));
    // Scales the direction in place by the speed, so the direction must be final by now.
    genEmissionVelocity(particle->mDirection);
    genEmissionColour(particle->mColour);
    particle->mTimeToLive = particle->mTotalTimeToLive = genEmissionTTL();
}

unsigned short MeshSurfaceEmitter::_getEmissionCount(Ogre::Real timeElapsed)
{
    return genConstantEmissionCount(timeElapsed);
}

// --- Circle ------------------------------------------------------------------

CircleEmitter::CircleEmitter(Ogre::ParticleSystem* system) : Ogre::ParticleEmitter(system)
{
    mType = kCircleEmitterType;
    if (createParamDictionary("CircleEmitter"))
    {
        addBaseParameters();
        Ogre::ParamDictionary* dict = getParamDictionary();
        dict->addParameter(Ogre::ParameterDef("radius", "The circle's radius.", Ogre::PT_REAL), &g_radiusCommand);
        dict->addParameter(Ogre::ParameterDef("normal", "The normal of the circle's plane.", Ogre::PT_VECTOR3),
                           &g_normalCommand);
    }
}

// Keeps m_normal at unit length, which _initParticle relies on for a true circle.
void CircleEmitter::SetNormal(const Ogre::Vector3& normal)
{
    if (normal.isZeroLength())
        return;
    m_normal = normal.normalisedCopy();
}

void CircleEmitter::_initParticle(Ogre::Particle* particle)
{
    Ogre::ParticleEmitter::_initParticle(particle);
    // Two unit vectors spanning the circle's plane. For the normal (0,0,1), side is (0,1,0), so
    // angle 0 with radius 2 starts the particle 2 along y, flying that way.
    const Ogre::Vector3 side = m_normal.perpendicular();
    const Ogre::Vector3 other = m_normal.crossProduct(side);
    const float angle = Ogre::Math::UnitRandom() * Ogre::Math::TWO_PI;
    const Ogre::Vector3 outward = side * std::cos(angle) + other * std::sin(angle);
    particle->mPosition = mPosition + outward * m_radius;
    particle->mDirection = outward;
    genEmissionVelocity(particle->mDirection);
    genEmissionColour(particle->mColour);
    particle->mTimeToLive = particle->mTotalTimeToLive = genEmissionTTL();
}

unsigned short CircleEmitter::_getEmissionCount(Ogre::Real timeElapsed)
{
    return genConstantEmissionCount(timeElapsed);
}

void RegisterExplosionEmitters()
{
    // Static because the manager keeps only pointers to the factories. Without a manager nothing
    // is registered, and a later call can still do it.
    static Factory<MeshSurfaceEmitter> meshSurface(kMeshSurfaceEmitterType);
    static Factory<CircleEmitter> circle(kCircleEmitterType);
    if (Ogre::ParticleSystemManager* manager = Ogre::ParticleSystemManager::getSingletonPtr())
    {
        manager->addEmitterFactory(&meshSurface);
        manager->addEmitterFactory(&circle);
    }
}
}
