#include "screens/UISlideShow.h"

#include "ui/UIScreenType.h"

UISlideShow::UISlideShow() : UIScreen(UIScreen_SlideShow) {}
