#pragma once

#include <string>

#include "core/XML.h"

// Star systems, stations and surfaces may keep their description in a file of
// their own, named by "filename" (a file may hand over to another the same
// way). Follows those hand-overs from `element` and answers the element that
// holds the description itself. A name leading out of `folder`, a file that
// leads back to one already followed, or a file that cannot be read is
// refused with an assertion and a log line naming `kind`; the answer is then
// an empty handle. `kind` is the scene class's name ("Stellar"), and its lower
// case is the folder's word and the document's root element.
XmlElement FollowSceneFile(const XmlElement& element, const std::string& kind, const std::string& folder);
