/*
 * Keeps an item's number and text in step and compares by number, so 9 sorts before 10, unlike
 * text.
 */
#include "ui/ListboxNumberItem.h"

#include <string>

namespace
{
// An item of another type counts as 0, so -1 sorts before it and 5 after.
int NumberOf(const CEGUI::ListboxItem& item)
{
    const auto* numbered = dynamic_cast<const ListboxNumberItem*>(&item);
    return numbered ? numbered->GetNumber() : 0;
}
}

ListboxNumberItem::ListboxNumberItem(int number) : CEGUI::ListboxTextItem(""), m_number(number)
{
    SetNumber(number);
}

void ListboxNumberItem::SetNumber(int number)
{
    m_number = number;
    setText(std::to_string(number).c_str());
}

bool ListboxNumberItem::operator<(const CEGUI::ListboxItem& other) const
{
    return m_number < NumberOf(other);
}

bool ListboxNumberItem::operator>(const CEGUI::ListboxItem& other) const
{
    return m_number > NumberOf(other);
}
