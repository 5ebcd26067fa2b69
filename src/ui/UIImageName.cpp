#include "ui/UIImageName.h"

std::string ToCeguiImageName(const std::string& name)
{
    const size_t set = name.find("set:");
    const size_t picture = name.find(" image:");
    if (set == 0 && picture != std::string::npos)
        return name.substr(4, picture - 4) + "/" + name.substr(picture + 7);
    return name;
}
