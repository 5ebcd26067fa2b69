#include "screens/GalaxyModel.h"

#include <OgreEntity.h>
#include <OgreLight.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "core/LogSystem.h"
#include "objects/Planet.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/particles/ParticleManager.h"
#include "world/Stellar.h"
#include "world/UniverseSystem.h"

namespace
{
// Suns are numbered across the run, so that every model's are named apart.
int s_sunCounter = 0;

// Destroys the objects attached to the node and to every node below it.
void DestroyAttachedObjectsBelow(Ogre::SceneManager* manager, Ogre::SceneNode* node)
{
    while (node->numAttachedObjects() > 0)
        manager->destroyMovableObject(node->detachObject(static_cast<unsigned short>(0)));
    for (Ogre::Node* child : node->getChildren())
        DestroyAttachedObjectsBelow(manager, static_cast<Ogre::SceneNode*>(child));
}
}

GalaxyModel::GalaxyModel(float scale, bool sunLights, bool intergalacticLines, bool alienPortals)
    : m_scale(scale), m_sunLights(sunLights), m_intergalacticLines(intergalacticLines), m_alienPortals(alienPortals)
{
}

GalaxyModel::~GalaxyModel() = default;

std::unique_ptr<GalaxyHologram> GalaxyModel::MakeHologram(float scale)
{
    return std::make_unique<GalaxyModel>(scale, false, false, false);
}

Ogre::Vector3 GalaxyModel::GetStellarSlot(size_t index)
{
    static const Ogre::Vector2 kPattern[] = {{-18, -18}, {18, 18}, {18, -18}, {-18, 18},
                                             {45, 0},    {-45, 0}, {0, 45},   {0, -45}};
    const Ogre::Vector2& slot = kPattern[index % 8];
    return Ogre::Vector3(slot.x, 30.0f * float(index / 8), slot.y);
}

void GalaxyModel::Build(Ogre::SceneNode* root, const std::string& galaxy, Ogre::SceneManager* manager)
{
    if (!root || !manager)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_manager = manager;
    m_root = root;
    m_root->setScale(m_scale, m_scale, m_scale);
    m_stellarNodes.clear();
    m_planetNodes.clear();
    size_t slot = 0;
    for (const Stellar* stellar : UniverseSystem::Get()->GetStellars())
    {
        if (stellar->GetGalaxy() != galaxy || !stellar->IsRevealed())
            continue;
        AddStellar(stellar->GetName(), GetStellarSlot(slot++));
        std::vector<Planet*> planets;
        for (Planet* planet : stellar->GetPlanetsByDistanceFromSun())
            if (planet->GetMoonOf().empty())
                planets.push_back(planet);
        AddPlanets(stellar->GetName(), planets);
    }
}

void GalaxyModel::AddStellar(const std::string& stellar, const Ogre::Vector3& position)
{
    if (!m_manager || !m_root || m_stellarNodes.count(stellar))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The model's nodes and objects go unnamed: a scene may hold several
    // models of one galaxy (two projectors in a station).
    Ogre::SceneNode* node = m_root->createChildSceneNode(position);
    m_stellarNodes[stellar] = node;
    const std::string sunName = stellar + ":" + std::to_string(++s_sunCounter);
    if (particles::ParticleEffect* sun =
            particles::ParticleManager::Instance().Create(m_manager, sunName, kSunTemplate))
    {
        sun->Start();
        sun->SetScale(m_scale);
        sun->AttachToNode(node);
        m_suns.push_back(sunName);
    }
    if (m_sunLights)
    {
        Ogre::Light* light = m_manager->createLight();
        light->setType(Ogre::Light::LT_POINT);
        light->setDiffuseColour(Ogre::ColourValue::White);
        light->setCastShadows(false);
        light->setAttenuation(20.0f, 1.0f, 0.0f, 0.0f);
        node->attachObject(light);
    }
}

size_t GalaxyModel::AddPlanets(const std::string& stellar, const std::vector<Planet*>& planets)
{
    const auto found = m_stellarNodes.find(stellar);
    if (!m_manager || found == m_stellarNodes.end())
    {
        GAME_ASSERT_FAIL();
        return 0;
    }
    const size_t count = planets.size();
    for (size_t k = 1; k <= count; ++k)
    {
        const Planet* planet = planets[k - 1];
        if (m_planetNodes.count(planet))
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        const Ogre::Quaternion around(Ogre::Degree(360.0f * float(k) / float(count)), Ogre::Vector3::UNIT_Y);
        Ogre::SceneNode* node =
            found->second->createChildSceneNode(around * Ogre::Vector3(2.0f * float(k) + 4.0f, 0, 0));
        m_planetNodes[planet] = node;
        try
        {
            Ogre::Entity* entity = m_manager->createEntity(kPlanetMesh);
            if (!planet->GetGalaxyViewMaterial().empty())
                entity->setMaterialName(planet->GetGalaxyViewMaterial(), Ogre::RGN_AUTODETECT);
            entity->setCastShadows(false);
            node->attachObject(entity);
        }
        catch (const Ogre::Exception& error)
        {
            GAME_ASSERT_FAIL();
            LogErr("Galaxy model: no planet " + planet->GetName() + ": " + error.getDescription(), 2);
        }
    }
    return count;
}

void GalaxyModel::Clear()
{
    if (!m_manager || !m_root)
        return;
    // Only the model's own suns go: the scene manager may be a station's,
    // whose other particle effects stay.
    particles::ParticleManager& effects = particles::ParticleManager::Instance();
    for (const std::string& sun : m_suns)
        if (particles::ParticleEffect* effect = effects.Find(sun))
            effects.Destroy(effect);
    m_suns.clear();
    DestroyAttachedObjectsBelow(m_manager, m_root);
    m_root->removeAndDestroyAllChildren();
    m_stellarNodes.clear();
    m_planetNodes.clear();
}

Ogre::SceneNode* GalaxyModel::FindStellarNode(const std::string& stellar) const
{
    const auto found = m_stellarNodes.find(stellar);
    return found == m_stellarNodes.end() ? nullptr : found->second;
}

Ogre::SceneNode* GalaxyModel::FindPlanetNode(const Planet* planet) const
{
    const auto found = m_planetNodes.find(planet);
    return found == m_planetNodes.end() ? nullptr : found->second;
}
