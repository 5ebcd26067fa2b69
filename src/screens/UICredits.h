#pragma once
#include <string>
#include <vector>

#include "core/UIScreenType.h"
#include "core/XML.h"
#include "screens/CreditsBackground.h"
#include "screens/CreditsText.h"
#include "ui/UIScreen.h"

namespace CEGUI
{
class Window;
}

// The credits: captions and pictures from credits.xml, each in its own
// time window from the start of the showing, fading in over its first
// second and out over its last, under their own music. They end by
// themselves after the finishing time, or early on the back key.
class UICredits : public UIScreen, public XML
{
public:
    static constexpr int kType = UIScreen_Credits;
    static constexpr const char* kCreditsMusic = "soundtrack/Quorvel_OT_Combat2.mp3";

    UICredits();
    // Reads credits.xml.
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;

    // The captions, the pictures and the finishing time of a "credits"
    // element. A list is replaced only when the element holds one of its kind.
    void LoadXML(const XmlElement& element) override;
    static void ReadCredits(const XmlElement& element, std::vector<CreditsText>& captions,
                            std::vector<CreditsBackground>& pictures, float& finishingTime);

    // The back key while the credits run.
    void HandleBack();
    // Ends the credits: back to the main menu's page.
    void Close();

    // The relative size of a picture of w × h pixels: the largest with its
    // own proportions within 90 % of the width and the height of a display
    // of that aspect ratio (width / height).
    static CEGUI::USize PictureSize(float width, float height, float aspect);
    // The alpha of a window from start to end at t: it fades in over the
    // first second and out over the last.
    static float WindowAlpha(float start, float end, float t);

    const std::vector<CreditsText>& GetCaptions() const { return m_captions; }
    const std::vector<CreditsBackground>& GetPictures() const { return m_pictures; }
    float GetFinishingTime() const { return m_finishingTime; }

private:
    void LoadImagesets();
    // Sizes the picture window for the image of that name (an imageset
    // holding an image of its own name); false when there is no such image.
    bool FitBackground(const std::string& image);
    static float DisplayAspect();

    float m_startTime = -1.0f;
    std::vector<CreditsText> m_captions;
    std::vector<CreditsBackground> m_pictures;
    float m_finishingTime = -1.0f;
    // The text id of the caption shown last, for the log.
    std::string m_shownCaption;
    CEGUI::Window* m_text = nullptr;
    CEGUI::Window* m_textShadow = nullptr;
    CEGUI::Window* m_background = nullptr;
};
