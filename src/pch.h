// Precompiled header: the heavy engine headers shared by most of the game.
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <OgreRoot.h>
#include <OgreString.h>
#include <OgreStringConverter.h>
#include <OgreVector.h>
#include <OgreQuaternion.h>
#include <OgreColourValue.h>
#include <OgreLogManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreEntity.h>
#include <OgreRenderWindow.h>
#include <OgreTimer.h>
