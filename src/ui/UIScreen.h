#pragma once

// Base of every UI screen. Screens are created once and shown and hidden.
class UIScreen
{
public:
    explicit UIScreen(int type) : m_type(type) {}
    virtual ~UIScreen() = default;

    virtual void Init() {}
    virtual void Update(float dt) {}
    virtual void SetActive(bool show, bool runHooks);
    virtual bool IsActive() const { return m_active; }
    virtual void OnShow() {}
    virtual void OnHide() {}

    int GetType() const { return m_type; }

protected:
    int m_type;
    bool m_active = false;
};
