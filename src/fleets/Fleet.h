#pragma once

// A group of ships that moves and fights together across the galaxy.
class Fleet
{
public:
    // The fleet is on its way back to its home station.
    bool IsRecalling() const { return m_recalling; }
    void SetRecalling(bool recalling) { m_recalling = recalling; }

private:
    bool m_recalling = false;
};
