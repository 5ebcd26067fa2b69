/*
 * Loads an action map and a person template from inline XML, spawns a person from them, and makes
 * its MID the player's, the watched and the controlled one.
 */
#pragma once
// The player of the item tests: a watched, controlled person of a faction
// whose actions include invoking powers and building.
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "story/IntroSystem.h"
#include "support/PersonHudWorld.h"

inline Person* AddItemPlayer(PersonHudWorld& world, int faction)
{
    world.LoadMaps("<action_maps><action_map><template>m</template>"
                   "<action><type>InvokePower</type><animation>Invoke</animation><play_full_anim>true</play_full_anim>"
                   "<loop>false</loop></action>"
                   "<action><type>Construct</type><animation>Build</animation><play_full_anim>true</play_full_anim>"
                   "<loop>false</loop></action>"
                   "</action_map></action_maps>");
    // The template refers to map m loaded above. It has no person_movement_data section, so
    // WithRequiredMovement adds no values to it.
    world.LoadTemplates("<people><person><template>p</template><mesh>Person.mesh</mesh>"
                        "<action_data><action_map>m</action_map></action_data></person></people>");
    // The world owns the person and deletes it in ~PersonTestWorld, so callers must not.
    Person* player = world.AddPerson(*PersonFactory::Get()->FindTemplate("p"), Ogre::Vector3::ZERO);
    player->SetFaction(faction);
    // ~PersonHudWorld sets the player, watched and controlled MIDs back to 0 before the person is
    // deleted.
    IntroSystem::Get()->SetPlayerMIDs(player->GetMID(), 0);
    world.Watch(player);
    world.Control(player);
    return player;
}
