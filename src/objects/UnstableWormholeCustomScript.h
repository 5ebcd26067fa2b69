#pragma once
#include <string>

#include "objects/CustomScript.h"

// An unstable wormhole, shown in the scan details by a flat picture since
// its body is invisible.
class UnstableWormholeCustomScript : public CustomScript
{
public:
    using CustomScript::CustomScript;

    bool HasPortrait() override { return true; }
    std::string GetPortrait() override;
};
