// Precompiled header of the tests: the game's engine headers, GoogleTest and
// the library headers that most tests reach through the fixtures. Only
// library headers belong here: a game header in it would rebuild every test
// whenever it changes.
#pragma once
#include "pch.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>
#include <OgreCamera.h>
#include <OgreLight.h>
#include <OgreManualObject.h>
#include <OgreMaterialManager.h>
#include <OgreParticleSystemManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreTextureManager.h>
#include <Terrain/OgreTerrain.h>
