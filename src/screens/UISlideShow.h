#pragma once
#include "ui/UIScreen.h"

// The slide show that introduces the story.
class UISlideShow : public UIScreen
{
public:
    UISlideShow();
};
