#pragma once
#include <string>
#include <vector>

#include <OgreVector.h>

#include "core/XML.h"

// One step of a sequence character: a straight move or a path, a turn and an
// animation, starting at a given sequence time.
class WatchCamCharacterMovement : public XML
{
public:
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    float time_begin = -1.0f;
    Ogre::Vector3 position_move_to_start = Ogre::Vector3::ZERO;
    Ogre::Vector3 position_move_to_end = Ogre::Vector3::ZERO;
    float seconds_move_to = 1.0f;
    bool align_with_terrain = false;
    std::vector<Ogre::Vector3> movement_spline;
    Ogre::Vector3 direction_turn_to_start = Ogre::Vector3::ZERO;
    Ogre::Vector3 direction_turn_to_end = Ogre::Vector3::ZERO;
    float seconds_turn_to = 1.0f;
    std::string animation;
    float animation_speed = 1.0f;
    bool loop_until_movement_done = false;
    bool hold_anim_at_end = false;
    float footstep_left = -1.0f;
    float footstep_right = -1.0f;
};
