/*
 * Holds the action definitions and bone lists of one skeleton and turns the lists into weights per
 * bone for body-part blending. LoadXML hands the element to FieldReader, with Fields naming what
 * is read and AddAction storing each definition. BuildBlendMasks needs the bone lists, so it can
 * do its work only after loading.
 */
#include "objects/ActionMap.h"

#include <OgreBone.h>
#include <OgreEntity.h>
#include <OgreSkeletonInstance.h>

#include "core/FieldReader.h"
#include "objects/Action.h"

ActionMap::ActionMap() = default;

ActionMap::~ActionMap() = default;

// The map's actions are added one by one (a later action of a kind wins);
// the bone sets are listed in their order.
template <class Io>
void ActionMap::Fields(Io& io)
{
    // The name is read before the actions because AddAction puts it in its report of a duplicate.
    if (!io.Field("template", m_name, kRequired))
    {
        if constexpr (Io::kReading)
            GAME_BAD_DATA("an action map has no \"template\"");
    }
    if constexpr (Io::kReading)
    {
        for (const XmlElement child : io.Element().Children("action"))
        {
            auto action = std::make_unique<Action>();
            action->LoadXML(child);
            AddAction(std::move(action));
        }
    }
    // The lists pass through vectors in both directions. Going back into sets drops a bone that is
    // named twice.
    std::vector<std::string> lower(m_lowerBodyBone.begin(), m_lowerBodyBone.end());
    std::vector<std::string> upper(m_upperBodyBone.begin(), m_upperBodyBone.end());
    io.List("lower_body_bone", lower);
    io.List("upper_body_bone", upper);
    if constexpr (Io::kReading || Io::kCopying)
    {
        m_lowerBodyBone = std::set<std::string>(lower.begin(), lower.end());
        m_upperBodyBone = std::set<std::string>(upper.begin(), upper.end());
    }
    io.Field("primary_hand_bone", m_primaryHandBone);
    io.Field("secondary_hand_bone", m_secondaryHandBone);
}

void ActionMap::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

void ActionMap::AddAction(std::unique_ptr<Action> action)
{
    const int type = action->GetType();
    if (m_actions.count(type))
        GAME_BAD_DATA("action map \"" + m_name + "\" defines " + ActionTypeName[type] +
                      " twice; the later one is kept");
    m_actions[type] = std::move(action);
}

const Action* ActionMap::GetAction(int type) const
{
    auto it = m_actions.find(type);
    return it != m_actions.end() ? it->second.get() : nullptr;
}

void ActionMap::BuildBlendMasks(Ogre::Entity* entity)
{
    // Masks are built once and then kept, so a later entity must have the same bones in the same
    // order for the weights to fit.
    if ((m_lowerBodyMask && m_upperBodyMask && m_fullBodyMask) || !UsesBodyPartBlending())
        return;
    if (!entity || !entity->hasSkeleton())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Ogre::SkeletonInstance* skeleton = entity->getSkeleton();
    const size_t count = skeleton->getNumBones();
    // Starting at 0 means a bone that is in neither list keeps no weight in the two part masks,
    // though it still weighs 1 in the full-body mask.
    m_lowerBodyMask = std::make_unique<BlendMask>(count, 0.0f);
    m_upperBodyMask = std::make_unique<BlendMask>(count, 0.0f);
    m_fullBodyMask = std::make_unique<BlendMask>(count, 0.0f);
    for (size_t i = 0; i < count; ++i)
    {
        (*m_fullBodyMask)[i] = 1.0f;
        const Ogre::Bone* bone = skeleton->getBone(static_cast<unsigned short>(i));
        if (!bone)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        const bool lower = m_lowerBodyBone.count(bone->getName()) != 0;
        const bool upper = m_upperBodyBone.count(bone->getName()) != 0;
        // The two halves add up to 1, the same total that a bone of a single part gets from its 1
        // and 0.
        if (lower && upper)
        {
            (*m_lowerBodyMask)[i] = 0.5f;
            (*m_upperBodyMask)[i] = 0.5f;
        }
        else if (lower)
            (*m_lowerBodyMask)[i] = 1.0f;
        else if (upper)
            (*m_upperBodyMask)[i] = 1.0f;
        else
            GAME_BAD_DATA("action map \"" + m_name + "\": bone \"" + bone->getName() +
                          "\" belongs to neither body part");
    }
}
