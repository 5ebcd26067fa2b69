#pragma once
#include <vector>

// The game clock's resume list: the channel groups that are un-paused when
// the clock resumes next, those its pause stopped and any a caller adds. The
// clock's pause hook fills it and empties it on resuming; it belongs to the
// one TimeSystem and is emptied when that is made or destroyed.
std::vector<int>& TimeResumeGroups();
// Adds a group to be un-paused at the next resume (once, however often it
// is asked).
void AddTimeResumeGroup(int group);
