#pragma once
// Every effect kind's class.
#include "items/ArmorEffect.h"
#include "items/BerserkEffect.h"
#include "items/EnergyDrainEffect.h"
#include "items/FireRingEffect.h"
#include "items/FlameEffect.h"
#include "items/FocusEffect.h"
#include "items/GhostEffect.h"
#include "items/HealthEffect.h"
#include "items/LastStandEffect.h"
#include "items/SpeedEffect.h"
#include "items/SummoningEffect.h"
