#pragma once
// How a second start hands its file to the copy already running: a Unix
// socket beside the single-instance lock. Both ends talk only to processes of
// the same user; the runtime folder may be the shared temp folder.
#include <vector>

#include "platform/core/String.h"

namespace platform {

class InstanceMailbox {
public:
    // name as the lock's ("TessarinIsRunning"): "<name>-<uid>.sock".
    explicit InstanceMailbox(const CString& name);
    ~InstanceMailbox();
    InstanceMailbox(const InstanceMailbox&) = delete;
    InstanceMailbox& operator=(const InstanceMailbox&) = delete;

    // For the lock holder: false when the socket cannot be made (then second
    // starts only quit). A stale socket of ours is replaced, anyone else's kept.
    bool Listen();
    bool Listening() const { return m_fd >= 0; }
    // The texts handed in since the last call, never waiting for a sender
    // longer than a moment; those from other users are dropped.
    std::vector<CString> Receive();
    // Hands text to the running copy; false when none of ours listens.
    bool Send(const CString& text) const;
    CString SocketPath() const { return m_path; }

    static constexpr int kMaxText = 16384;

private:
    CString m_path;
    int m_fd = -1;
};

}  // namespace platform
