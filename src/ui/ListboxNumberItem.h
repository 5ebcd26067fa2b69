#pragma once
#include <CEGUI/widgets/ListboxTextItem.h>

// A list box text item that sorts by a number; its text is always the
// number's decimal form.
class ListboxNumberItem : public CEGUI::ListboxTextItem
{
public:
    explicit ListboxNumberItem(int number);

    int GetNumber() const { return m_number; }
    void SetNumber(int number);

    bool operator<(const CEGUI::ListboxItem& other) const override;
    bool operator>(const CEGUI::ListboxItem& other) const override;

private:
    int m_number;
};
