// TrimSchedule: gives freed heap back to the system at the game's quiet moments, watching the game from
// the shell between frames: once start-up is over (the loading cover gone, the role pictures drawn and
// their stage torn down) and after every track build (the last level's dialogs and parts released).
#pragma once

class TrimSchedule {
public:
    // Between two frames; trims at most once per moment, and only when one has come.
    void AfterFrame();
    // Trims so far.
    int trims() const { return m_Trims; }

private:
    void Trim(const char* moment);

    bool m_StartupDone = false;
    int m_Builds = 0;  // track builds already followed by a trim
    int m_Trims = 0;
};
