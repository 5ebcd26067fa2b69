#pragma once
#include <string>
#include <vector>

#include "objects/MobileData.h"

// What a vendor sells: the template names of its items.
class ShopData : public MobileData
{
public:
    explicit ShopData(Mobile* owner);
    ShopData(const ShopData& tmpl, Mobile* owner);

    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);
    // The list is the template's: nothing of it is saved.
    XmlElement SaveXML(const std::string& name) override { return XmlElement::Create(name); }
    bool OnAddToScene(Scene* scene) override { return true; }
    void OnRemoveFromScene() override {}
    void OnSceneCleared() override {}

    const std::vector<std::string>& GetItems() const { return m_items; }

private:
    std::vector<std::string> m_items;
};
