#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/XML.h"

namespace Ogre
{
class Entity;
}
class Action;

// The actions of one kind of character (one skeleton): one definition per
// action type, which bones belong to the lower and to the upper body, and
// the hand bones that carry a held gun. Read from an "action_map" element of
// action.xml.
class ActionMap : public XML
{
public:
    // One weight per skeleton bone, in bone order.
    using BlendMask = std::vector<float>;

    ActionMap();
    ~ActionMap() override;

    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);
    // Keeps the action under its type; a second one of the same type is
    // reported and replaces the first.
    void AddAction(std::unique_ptr<Action> action);
    const Action* GetAction(int type) const;

    // The body-part masks, made from the first entity that needs them (all
    // persons of one map share one skeleton): a bone of one body part weighs
    // 1 in its part's mask and 0 in the other, a bone listed in both weighs
    // 0.5 in both, and every bone weighs 1 in the full-body mask. Nothing is
    // made while either body part lists no bone.
    void BuildBlendMasks(Ogre::Entity* entity);
    const BlendMask* GetLowerBodyMask() const { return m_lowerBodyMask.get(); }
    const BlendMask* GetUpperBodyMask() const { return m_upperBodyMask.get(); }
    const BlendMask* GetFullBodyMask() const { return m_fullBodyMask.get(); }
    // Whether the map blends its body parts apart (both parts list bones).
    bool UsesBodyPartBlending() const { return !m_lowerBodyBone.empty() && !m_upperBodyBone.empty(); }

    const std::string& GetName() const { return m_name; }
    const std::set<std::string>& GetLowerBodyBones() const { return m_lowerBodyBone; }
    const std::set<std::string>& GetUpperBodyBones() const { return m_upperBodyBone; }
    const std::string& GetPrimaryHandBone() const { return m_primaryHandBone; }
    const std::string& GetSecondaryHandBone() const { return m_secondaryHandBone; }

private:
    std::string m_name = "unknown";
    std::map<int, std::unique_ptr<Action>> m_actions;
    std::set<std::string> m_lowerBodyBone;
    std::set<std::string> m_upperBodyBone;
    std::unique_ptr<BlendMask> m_lowerBodyMask;
    std::unique_ptr<BlendMask> m_upperBodyMask;
    std::unique_ptr<BlendMask> m_fullBodyMask;
    std::string m_primaryHandBone;
    std::string m_secondaryHandBone;
};
