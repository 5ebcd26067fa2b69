#pragma once
#include <string>

#include <OgreCompositorInstance.h>

#include "core/LogSystem.h"
#include "core/XML.h"

class Mobile;
class Scene;
class Trigger;

// The story behaviour of one scene: made when the scene's file names a
// script type, owned by the scene and told of its activation, frames,
// saved state and triggers. Every hook of the base does nothing. A script
// can also listen to a compositor of the camera's view (the nightmares'),
// whose notifications do nothing unless the script reacts to them.
class SceneScript : public XML, public Ogre::CompositorInstance::Listener
{
public:
    explicit SceneScript(Scene* scene) : m_scene(scene) {}
    ~SceneScript() override = default;

    // The scene file's "scene_script_data" element.
    void LoadXML(const XmlElement& element) override {}
    virtual void OnSceneActivated() {}
    virtual void OnSceneDeactivated() {}
    virtual void Update(float dt) {}
    // The camera was attached to the watched object while this scene is
    // current.
    virtual void OnCameraAttached() {}
    virtual void LoadState(const XmlElement& element) {}
    // The script's own run-time state under the given name; empty by default.
    virtual XmlElement SaveState(const std::string& name) { return XmlElement::Create(name); }
    // Back to the values of a new game.
    virtual void Reset() {}
    virtual void OnTriggerEnter(Mobile* mobile, Trigger* trigger) {}
    virtual void OnTriggerExit(Mobile* mobile, Trigger* trigger) {}
    // Whether the place's battle master is beaten, which lets a rune act;
    // only the alien home has one.
    virtual bool OnBattleMasterDefeated() { return false; }
    // A person in the scene was given a story flag.
    virtual void OnStoryFlagAdded(Mobile* person, int flag) {}
    // A line of a conversation was said in the scene.
    virtual void OnDialogSaid(Mobile* speaker, MID other, int dialog) {}
    // An object died in this scene while it is current; the arguments are
    // those of its kill, the second the killer.
    virtual void OnMobileKilled(Mobile* mobile, int sourceA, MID killer, int sourceB) {}

    Scene* GetScene() const { return m_scene; }

    // The script of the given scene, if it has a scene and a script.
    static SceneScript* Of(const Scene* scene);
    // The first directional light of a place's scene manager: its sun.
    static Ogre::Light* FindSun(Ogre::SceneManager* manager);
    // The script of the given scene as the given kind; null, with an
    // assertion, when there is no scene or it runs no script of that kind.
    template <class Kind>
    static Kind* Find(const Scene* scene)
    {
        auto* script = dynamic_cast<Kind*>(Of(scene));
        GAME_ASSERT(script);
        return script;
    }

private:
    Scene* m_scene;
};
