#pragma once
// The devices a construction kit builds, made in code beside the device kind
// (objects/Device.cpp), so that what builds them need not include it.
#include <string>

#include "core/XML.h"

class Mobile;

// A device of the template, marked as built from the kit by the builder; null
// for a template that no device has.
Mobile* MakeKitDevice(const std::string& templateName, const std::string& kitName, MID builder);
// The mesh of the device template; empty for a template that no device has.
std::string KitDeviceMesh(const std::string& templateName);
