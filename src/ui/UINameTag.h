#pragma once
#include <string>

#include "core/XML.h"
#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

namespace CEGUI
{
class Window;
}
class Person;
class Scene;

// Labels over the heads of up to three people in view: their occupation in
// stations, and a free text over one chosen person anywhere (a read-out of
// damage per second, a diagnosis).
class UINameTag : public UIScreen
{
public:
    static constexpr int kType = UIScreen_NameTag;
    static constexpr int kTags = 3;
    // The groups that hide a head from the camera.
    static constexpr uint32_t kSightGroups = 0x460;

    UINameTag();
    void Init() override {}
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;

    void SetTaggedMid(MID mid) { m_taggedMid = mid; }
    MID GetTaggedMid() const { return m_taggedMid; }
    bool IsTaggedMid(MID mid) const { return m_taggedMid != 0 && m_taggedMid == mid; }
    void SetTagText(const std::string& text) { m_tagText = text; }

private:
    int CollectPersons(Scene* scene, Person* (&persons)[kTags]) const;
    bool IsTagWorthy(Person* person) const;
    void PlaceTag(int index, Person* person);
    void HideTags();

    CEGUI::Window* m_tags[kTags] = {};
    MID m_taggedMid = 0;
    std::string m_tagText;
};
