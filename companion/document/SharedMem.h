#pragma once
// The companion's end of the shared-memory link to the main program. Until
// the link itself is built it never sees the main program.
class CSharedMem {
public:
    // side 1 is the companion.
    explicit CSharedMem(int side) : m_nSide(side) {}
    CSharedMem(const CSharedMem&) = delete;
    CSharedMem& operator=(const CSharedMem&) = delete;

    int m_nSide;
    // Kept by the heartbeat: the main program answers.
    bool m_bPeerAlive = false;
};
