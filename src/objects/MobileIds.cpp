/*
 * Hands out object ids from a running counter and checks ids given as text.
 */
#include "objects/MobileIds.h"

#include <cstdint>
#include <limits>

#include "core/StringUtil.h"
#include "world/UniverseSystem.h"

MID MobileIds::AllocateMID()
{
    const UniverseSystem* universe = UniverseSystem::Get();
    // Wrapping to 1 keeps the sum from overflowing.
    const auto following = [](MID mid) { return mid >= std::numeric_limits<MID>::max() ? 1 : mid + 1; };
    MID mid = s_nextMID > 0 ? s_nextMID : 1;
    while (universe->GetMobile(mid))
        mid = following(mid);
    // The counter moves past the id even before an object registers with it.
    s_nextMID = following(mid);
    return mid;
}

bool MobileIds::ParseMID(const std::string& text, MID& value)
{
    const std::string digits = Trim(text);
    // Ten digits fit 64 bits, so stoull cannot throw; "-1" fails on its sign.
    if (digits.empty() || digits.size() > 10 || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const uint64_t number = std::stoull(digits);
    if (number == 0 || number > uint64_t(std::numeric_limits<MID>::max()))
        return false;
    value = static_cast<MID>(number);
    return true;
}
