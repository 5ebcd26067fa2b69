#include "screens/UIDialog.h"

#include "core/TextDirectory.h"
#include "ui/UIScreenType.h"
#include "ui/UISystem.h"

UIDialog::UIDialog() : UIScreen(UIScreen_Dialog) {}

void UIDialog::ShowOK(const std::string& text, const std::string& colour, const std::string& caption)
{
    UISystem* ui = UISystem::Get();
    auto* screen = ui ? static_cast<UIDialog*>(ui->GetScreen(UIScreen_Dialog)) : nullptr;
    if (!screen)
        return;
    screen->m_text = text;
    screen->m_colour = colour;
    TextDirectory* texts = TextDirectory::Get();
    screen->m_caption = caption == "OK" && texts ? texts->LookupText("OK") : caption;
    screen->SetActive(true, true);
}
