#pragma once
#include <string>

#include "core/XML.h"

// Base of the three scene kinds: a star system, a planet surface or a
// station interior.
class Scene : public XML
{
public:
    enum Kind { KindNone = 0, KindStellar = 1, KindLandscape = 2, KindStation = 3 };

    Scene() = default;
    ~Scene() override = default;

    // Releases the scene's render and physics objects.
    virtual void Unload() {}

    const std::string& GetName() const { return m_name; }
    int GetKind() const { return m_kind; }

protected:
    std::string m_name;
    int m_kind = KindNone;
};
