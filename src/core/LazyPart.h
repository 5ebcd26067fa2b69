#pragma once
#include <memory>

// A part of an object that most objects never need: made at the first
// change, read as an empty one until then, and (for a T that answers
// IsEmpty()) let go once it is empty again.
template <class T>
class LazyPart
{
public:
    // The part to change while there is one; null otherwise.
    T* Find() { return m_part.get(); }
    // The part to change, made when there is none.
    T& Edit()
    {
        if (!m_part)
            m_part = std::make_unique<T>();
        return *m_part;
    }
    // The part, or an empty one while there is none.
    const T& Get() const
    {
        static const T none;
        return m_part ? *m_part : none;
    }
    void ReleaseIfEmpty()
    {
        if (m_part && m_part->IsEmpty())
            m_part.reset();
    }

private:
    std::unique_ptr<T> m_part;
};
