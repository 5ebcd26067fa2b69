#pragma once

#include "core/XML.h"

// Orders of a fleet.
enum FleetActivity
{
    FleetActivity_None = 0,
    FleetActivity_DestroyStation = 1,
    FleetActivity_ReturnToHomeBase = 2
};

// A group of ships that moves and fights together across the galaxy.
class Fleet
{
public:
    // The fleet is on its way back to its home station.
    bool IsRecalling() const { return m_recalling; }
    void SetRecalling(bool recalling) { m_recalling = recalling; }

    // What the fleet is ordered to do (FleetActivity), its target and its
    // home station.
    int GetActivity() const { return m_activity; }
    void SetActivity(int activity) { m_activity = activity; }
    MID GetTargetMID() const { return m_targetMID; }
    void SetTargetMID(MID mid) { m_targetMID = mid; }
    MID GetHomeBase() const { return m_homeBase; }
    void SetHomeBase(MID mid) { m_homeBase = mid; }

private:
    bool m_recalling = false;
    int m_activity = 0;
    MID m_targetMID = 0;
    MID m_homeBase = 0;
};
