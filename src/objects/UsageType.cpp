/*
 * Printable names for the kinds of use, looked up by enum value; the empty last entry matches
 * UsageType_Count, 14.
 */
#include "objects/UsageType.h"

const char* const UsageTypeName[] = {"None",     "EnterShip",      "EnterDropShip", "Talk",         "HailRequest",
                                     "Hail",     "MissionContact", "GalacticNews",  "StoredEffect", "Device",
                                     "Interact", "ActivateRune",   "ComAccess",     "Scan",         ""};
