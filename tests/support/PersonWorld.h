#pragma once
// A current scene where persons act and animate: the physics world, the
// headless engine and every system of PersonTestWorld with the generated
// person mesh. Action maps and person templates come from text.
#include <memory>
#include <string>

#include <OgreAnimationState.h>
#include <OgreEntity.h>

#include "core/LogSystem.h"
#include "core/OptionSystem.h"
#include "core/TextDirectory.h"
#include "world/UniverseSystem.h"
#include "items/EffectSystem.h"
#include "items/EquipmentSystem.h"
#include "missions/ShopSystem.h"
#include "objects/ActionData.h"
#include "objects/ActionDirectory.h"
#include "objects/ActionSystem.h"
#include "objects/AnimationData.h"
#include "objects/AnimationSystem.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "objects/UsageData.h"
#include "objects/UsageDirectory.h"
#include "objects/UsageSystem.h"
#include "render/CameraSystem.h"
#include "ui/UISystem.h"
#include "render/CameraWorld.h"
#include "support/PersonTestWorld.h"

inline XmlElement ParseXml(const std::string& text)
{
    xmlp::ParseError error;
    XmlElement root = xmlp::ParseDocument(text, error);
    EXPECT_TRUE(root) << error.text << " in " << text;
    return root;
}

// Every use kind with priority 1, offered in combat, kept over scene changes.
// Every kind of use with a plain notice, but the kinds the text names.
inline std::string AllUsageKinds(const std::string& except = "")
{
    std::string xml = "<usage>";
    for (int type = 1; type <= 13; ++type)
        if (except.find(std::string("<type>") + UsageTypeName[type] + "</type>") == std::string::npos)
            xml += std::string("<usage_sequence><type>") + UsageTypeName[type] +
                   "</type><notify_message>USE</notify_message></usage_sequence>";
    return xml + "</usage>";
}

// The test scene as the camera sees it: always the active one.
class PersonSceneView : public CameraWorld
{
public:
    explicit PersonSceneView(Scene* scene) : m_scene(scene) {}
    Ogre::SceneManager* GetSceneManager() const override { return m_scene->GetSceneManager(); }
    int GetKind() const override { return m_scene->GetKind(); }
    bool FindObject(MID, CameraTarget&) const override { return false; }

private:
    Scene* m_scene;
};

class PersonWorld : public PersonTestWorld
{
public:
    explicit PersonWorld(int kind = Scene::KindNone, float gravity = -9.81f) : PersonTestWorld(kind, gravity)
    {
        OptionSystem::Get()->m_language = "english";
        TimeSystem::Get()->SetGameTime(100.0f);
    }

    ~PersonWorld()
    {
        if (m_cameraWorld)
        {
            CameraSystem::Get()->DestroyCamera();
            CameraSystem::Get()->SetWorld(nullptr);
        }
    }

    // The game camera, looking at the scene.
    void StartCamera()
    {
        m_cameraWorld = std::make_unique<PersonSceneView>(&GetScene());
        CameraSystem::Get()->SetWorld(m_cameraWorld.get());
        EXPECT_NE(nullptr, CameraSystem::Get()->CreateCamera(CameraSystem::CameraType_Basic));
    }

    void LoadMaps(const std::string& xml) const { ActionDirectory::Get()->LoadXML(ParseXml(xml)); }
    void LoadTemplates(const std::string& xml) const
    {
        PersonFactory::Get()->LoadXML(ParseXml(WithRequiredMovement(xml)));
    }

    // Test templates give only the movement values their test is about; the
    // other values every template must give are filled in here.
    static std::string WithRequiredMovement(std::string xml)
    {
        static const char* const kRequired[][2] = {
            {"capsule_radius", "0.4"},     {"capsule_height", "1"}, {"box_width", "-1"},
            {"box_height", "-1"},          {"box_depth", "-1"},     {"walk_speed", "2"},
            {"walk_backwards_speed", "1"}, {"run_speed", "5"},      {"seconds_jump", "0.8"}};
        static const char* const kSurfaces[] = {"metal", "snow", "rock", "vege"};
        const std::string open = "<person_movement_data>";
        const std::string close = "</person_movement_data>";
        for (size_t start = xml.find(open); start != std::string::npos; start = xml.find(open, start + 1))
        {
            const size_t end = xml.find(close, start);
            if (end == std::string::npos)
                break;
            const std::string section = xml.substr(start, end - start);
            std::string extra;
            auto add = [&](const std::string& key, const std::string& value) {
                if (section.find("<" + key + ">") == std::string::npos)
                    extra += "<" + key + ">" + value + "</" + key + ">";
            };
            for (const auto& keyValue : kRequired)
                add(keyValue[0], keyValue[1]);
            for (const char* surface : kSurfaces)
            {
                add(std::string("sound_footstep_left_") + surface, "step.wav");
                add(std::string("sound_footstep_right_") + surface, "step.wav");
                add(std::string("footstep_dist_full_vol_") + surface, "8");
            }
            xml.insert(end, extra);
        }
        return xml;
    }
    // The usage rules of the text, in place of any read before; every
    // kind it leaves out has a plain rule.
    void LoadUsages(const std::string& xml = AllUsageKinds()) const
    {
        UsageDirectory::Destroy();
        UsageDirectory::Create();
        UsageDirectory::Get()->LoadXML(ParseXml(AllUsageKinds(xml)));
        UsageDirectory::Get()->LoadXML(ParseXml(xml));
    }

    // A new person of a template standing in the scene.
    Person* Spawn(const std::string& templateName, const Ogre::Vector3& position = Ogre::Vector3::ZERO)
    {
        const Person* tmpl = PersonFactory::Get()->FindTemplate(templateName);
        EXPECT_NE(nullptr, tmpl) << templateName;
        return AddPerson(*tmpl, position);
    }

    using PersonTestWorld::Run;

    // One frame of the person's actions and animation at game time + dt.
    static void Step(Person* person, float dt)
    {
        TimeSystem::Get()->AddGameTime(dt);
        ActionSystem::Get()->Update(person, dt);
        AnimationSystem::Get()->Update(person, dt);
    }
    static void Run(Person* person, float seconds, float dt)
    {
        const int frames = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i)
            Step(person, dt);
    }

    static Ogre::AnimationState* State(const Person* person, const std::string& name)
    {
        return person->GetEntity()->getAnimationState(name);
    }
    static float Weight(const Person* person, const std::string& name)
    {
        Ogre::AnimationState* state = State(person, name);
        return state->getEnabled() ? state->getWeight() : 0.0f;
    }

private:
    std::unique_ptr<PersonSceneView> m_cameraWorld;
};
