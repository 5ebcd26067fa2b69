#include "ui/UIWrappedListEntry.h"

#include <algorithm>

#include <CEGUI/CEGUI.h>
#include <CEGUI/LeftAlignedRenderedString.h>
#include <CEGUI/RenderedStringWordWrapper.h>

namespace
{
const char* const kTextArea = "TextArea";

// Lays the entries out again once the list has taken its new size (a size
// change comes with the element's arguments, not a window's).
bool LayOutSizedList(const CEGUI::EventArgs& args)
{
    if (auto* list = dynamic_cast<CEGUI::ItemListBase*>(static_cast<const CEGUI::ElementEventArgs&>(args).element))
        UIWrappedListEntry::LayOut(*list);
    return true;
}
}

const CEGUI::String UIWrappedListEntry::TypeName("Game/WrappedListEntry");

UIWrappedListEntry::UIWrappedListEntry(const CEGUI::String& type) : CEGUI::ItemEntryWindowRenderer(type) {}

void UIWrappedListEntry::render()
{
    const auto* entry = static_cast<const CEGUI::ItemEntry*>(d_window);
    const bool disabled = d_window->isEffectiveDisabled();
    const char* state = nullptr;
    if (entry->isSelectable() && entry->isSelected())
        state = disabled ? "SelectedDisabled" : "SelectedEnabled";
    else
        state = disabled ? "Disabled" : "Enabled";
    getLookNFeel().getStateImagery(state).render(*d_window);
}

CEGUI::Sizef UIWrappedListEntry::getItemPixelSize() const
{
    const auto* entry = static_cast<const CEGUI::ItemEntry*>(d_window);
    const CEGUI::ItemListBase* list = entry->getOwnerList();
    const float width = list ? list->getItemRenderArea().getWidth() : d_window->getPixelSize().d_width;
    const CEGUI::WidgetLookFeel& look = getLookNFeel();
    // The text area's edges, in an entry of that width (and any height: the
    // area keeps the same room above and below its text).
    const float anyHeight = 100.0f;
    CEGUI::Rectf text(0.0f, 0.0f, width, anyHeight);
    if (look.isNamedAreaDefined(kTextArea))
        text =
            look.getNamedArea(kTextArea).getArea().getPixelRect(*d_window, CEGUI::Rectf(0.0f, 0.0f, width, anyHeight));
    const float margins = anyHeight - text.getHeight();
    CEGUI::RenderedStringWordWrapper<CEGUI::LeftAlignedRenderedString> lines(d_window->getRenderedString());
    lines.format(d_window, CEGUI::Sizef(std::max(text.getWidth(), 1.0f), 0.0f));
    // An entry without text keeps the height of a line.
    const CEGUI::Font* font = d_window->getFont();
    const float lineHeight = font ? font->getLineSpacing() : 0.0f;
    return CEGUI::Sizef(width, std::max(lines.getVerticalExtent(d_window), lineHeight) + margins);
}

CEGUI::ItemEntry* UIWrappedListEntry::Create(const CEGUI::String& windowType)
{
    if (!CEGUI::WindowRendererManager::getSingleton().isFactoryPresent(TypeName))
        CEGUI::WindowRendererManager::addWindowRendererType<UIWrappedListEntry>();
    return static_cast<CEGUI::ItemEntry*>(CEGUI::WindowManager::getSingleton().createWindow(windowType));
}

void UIWrappedListEntry::LayOut(CEGUI::ItemListBase& list)
{
    const auto* scrolled = dynamic_cast<const CEGUI::ScrolledItemListBase*>(&list);
    const CEGUI::Scrollbar* bar = scrolled ? scrolled->getVertScrollbar() : nullptr;
    const bool barShown = bar && bar->isVisible();
    list.handleUpdatedItemData();
    // Two passes settle it: entries measured narrower with the bar only grow
    // taller, and wider without it only shorter.
    if (bar && bar->isVisible() != barShown)
        list.handleUpdatedItemData();
}

void UIWrappedListEntry::FollowWidthOf(CEGUI::ItemListBase& list)
{
    list.subscribeEvent(CEGUI::Window::EventSized, CEGUI::Event::Subscriber(&LayOutSizedList));
}
