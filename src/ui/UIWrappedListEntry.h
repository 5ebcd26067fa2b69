#pragma once
#include <CEGUI/widgets/ItemEntry.h>

namespace CEGUI
{
class ItemListBase;
}

// Draws an entry of an item list whose text wraps at the list's width: the
// entry is as wide as the list's item area and as tall as its wrapped lines,
// so that no entry runs out of its list sideways. The entry's look names the
// area its text is drawn in "TextArea" (the text component draws there,
// word-wrapped).
class UIWrappedListEntry : public CEGUI::ItemEntryWindowRenderer
{
public:
    static const CEGUI::String TypeName;

    explicit UIWrappedListEntry(const CEGUI::String& type);
    void render() override;
    CEGUI::Sizef getItemPixelSize() const override;

    // Makes an entry of a window type drawn by this renderer (the renderer
    // is made known to the interface on first use).
    static CEGUI::ItemEntry* Create(const CEGUI::String& windowType);
    // The entries are measured at the width the list has at the time, which
    // its vertical scroll bar takes a share of once the entries fill it: the
    // list lays its entries out, and once more when that brought the bar up
    // or took it away. A screen calls this after it has filled the list.
    static void LayOut(CEGUI::ItemListBase& list);
    // Lays the list's entries out again whenever the list changes size.
    static void FollowWidthOf(CEGUI::ItemListBase& list);
};
