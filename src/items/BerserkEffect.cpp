#include "items/BerserkEffect.h"

#include "core/LogSystem.h"
#include "objects/Mobile.h"
#include "items/EffectSystem.h"
#include "objects/Person.h"

bool BerserkEffect::CanStart(Mobile* target, std::string& message)
{
    if (!target)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return target->IsMobileType(MobileType_Person);
}

bool BerserkEffect::Start(Mobile* target)
{
    if (!target)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    if (target->IsMobileType(MobileType_Person))
        EffectSystem::Get()->ExpireFocusEffect(target->AsPerson());
    return true;
}
