#pragma once
#include <string>

// The CEGUI 0.8 name of an image named the older way, "set:S image:I" (the
// faction icons and the records' pictures): "S/I". Any other name is kept.
std::string ToCeguiImageName(const std::string& name);
