/*
 * Runs persons through frames of tactics, actions and movement on a flat landscape scene.
 * FighterTemplate writes the XML of a person template, and the caller joins as many as it needs
 * into the text given to TacticGround. The constructor readies the landscape and its path map,
 * loads the spreadsheets and those templates into the game's factories, and adds the ground. Add
 * then places persons by template name, and Run moves the clock, those persons and the physics on
 * together. State is shared through the game's singletons, so their systems must exist before the
 * loading starts.
 */
#pragma once
// Fighters on flat ground with real Bullet controllers: the game's action
// maps, factions, items, tactic kinds and tasks, and small person templates
// of a faction with a list of ground tactic kinds.
#include <functional>
#include <string>
#include <vector>

#include "ai/PathSystem.h"
#include "ai/TacticData.h"
#include "ai/TacticDirectory.h"
#include "ai/TaskDirectory.h"
#include "core/TimeSystem.h"
#include "items/ItemFactory.h"
#include "objects/ActionDirectory.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "physics/PhysicsSystem.h"
#include "story/IntroSystem.h"
#include "strategy/FactionSystem.h"
#include "support/LandscapeTestTerrain.h"
#include "support/ObjectWorld.h"
#include "support/PersonTestWorld.h"
#include "support/PersonWorld.h"
#include "world/Landscape.h"

namespace tactictest
{
// The path is fixed at build time by TALMIREK_SOURCE_DIR, so it does not depend on the working
// folder.
inline std::string Spreadsheet(const std::string& file)
{
    return std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/" + file;
}

// A person template of the faction with the ground kinds (and any more
// template XML), carrying a pulse rifle unless unarmed.
inline std::string FighterTemplate(const std::string& name, const std::string& faction,
                                   const std::vector<std::string>& kinds, bool armed = true,
                                   const std::string& more = "")
{
    // The names are pasted in unescaped, so they must already be valid XML text.
    std::string xml = "<person><template>" + name + "</template><faction>" + faction +
                      "</faction><mesh>Person.mesh</mesh><action_data><action_map>human</action_map></action_data>"
                      "<person_movement_data><capsule_radius>0.5</capsule_radius><capsule_height>1</capsule_height>"
                      "<walk_speed>4</walk_speed><run_speed>8</run_speed></person_movement_data>"
                      "<combat_data><bullet_offset>0.25 0.45 -0.6</bullet_offset></combat_data><tactic_data>";
    // Each kind becomes its own element, in the order of the list. An empty list leaves
    // tactic_data without any.
    for (const std::string& kind : kinds)
        xml += "<ground_tactic_sequence>" + kind + "</ground_tactic_sequence>";
    xml += "</tactic_data>";
    if (armed)
        xml += "<equipment_data><item>pulse rifle</item><slot>weapon 1</slot><num_stacked>1</num_stacked>"
               "<ammo>30</ammo></equipment_data>";
    // The extra XML lands directly under person, after the equipment, so it must consist of whole
    // elements.
    return xml + more + "</person>";
}

class TacticGround
{
public:
    // The clock, the persons and the physics all take this same step, so they stay in time with
    // each other.
    static constexpr float kDt = 1.0f / 30.0f;

    // The tactic kinds from the text when given, else from the game's
    // tactic.xml.
    explicit TacticGround(const std::string& templates, const std::string& tactics = "")
    {
        // The world and terrain members are declared further down but are already built when this
        // body runs.
        Landscape* landscape = world.GetScene().AsLandscape();
        landscape->SetActive(true);
        landscape->BuildPathMap();
        PathSystem::Get()->OnLandscapeActivated(landscape);
        ActionDirectory::Get()->LoadXML(XML::OpenDocument(Spreadsheet("action.xml"), "action_maps"));
        FactionSystem::Get()->LoadXML(XML::OpenDocument(Spreadsheet("faction.xml"), "factions"));
        ItemFactory::Get()->LoadXML(XML::OpenDocument(Spreadsheet("item.xml"), "items"));
        // The templates arrive as bare person elements and get their one people root here.
        PersonFactory::Get()->LoadXML(
            ParseElement(PersonWorld::WithRequiredMovement("<people>" + templates + "</people>")));
        // A tactics text replaces the game's file altogether, so it must be a complete document
        // with its own root.
        TacticDirectory::Get()->LoadXML(tactics.empty() ? XML::OpenDocument(Spreadsheet("tactic.xml"), "tactic")
                                                        : ParseElement(tactics));
        TaskDirectory::Get()->RegisterTasks();
        world.AddGround(landscapetest::kFlatHeight);
        TimeSystem::Get()->SetGameTime(100.0f);
        // With the clock at 100 and the activation at 0, the landscape counts as activated 100
        // seconds ago from the first frame on.
        landscape->SetTimeActivated(0.0f);
    }
    // The body runs before the members go, so PathSystem is told while the terrain and the scene
    // still exist.
    ~TacticGround()
    {
        IntroSystem::Get()->SetPlayerMIDs(0, 0);
        PathSystem::Get()->OnLandscapeDeactivated();
    }

    // Answers null when no template has that name; such a call adds nothing to the list that Run
    // updates.
    Person* Add(const std::string& templateName, float x, float z)
    {
        const Person* tmpl = PersonFactory::Get()->FindTemplate(templateName);
        Person* person = tmpl ? world.AddPerson(*tmpl, Ground(x, z)) : nullptr;
        if (person)
            m_fighters.push_back(person);
        return person;
    }
    static Ogre::Vector3 Ground(float x, float z) { return Ogre::Vector3(x, landscapetest::kFlatHeight + 1.5f, z); }

    // Game frames: the clock, every fighter's update (tactics, actions,
    // movement), then the physics.
    void Run(float seconds, const std::function<void()>& eachFrame = {})
    {
        // The division is cut down to whole frames: 0.05 seconds is 1.5 steps and runs one frame,
        // and a time shorter than kDt runs none.
        for (int i = 0; i < int(seconds / kDt); ++i)
        {
            TimeSystem::Get()->AddGameTime(kDt);
            // Destroyed persons are skipped but stay in the list, so their objects must remain
            // readable for as long as Run is called.
            for (Person* person : m_fighters)
                if (!person->IsDestroyed())
                    person->Update(kDt);
            PhysicsSystem::Get()->Tick(kDt);
            // Called after the loop over the fighters has ended, so the callback may itself call
            // Add; the newcomer is first updated in the next frame.
            if (eachFrame)
                eachFrame();
        }
    }
    int Asserts() const { return world.Asserts(); }

    // Must stay declared before terrain, whose initialiser uses this world's scene manager and
    // landscape.
    PersonTestWorld world{Scene::KindLandscape, -50.0f};
    LandscapeTestTerrain terrain{world.GetSceneManager(),   *world.GetScene().AsLandscape(),
                                 landscapetest::kSize,      landscapetest::kWorldSize,
                                 landscapetest::kMaxHeight, [](int, int) { return landscapetest::kFlatSample; }};

private:
    std::vector<Person*> m_fighters;
};
}
