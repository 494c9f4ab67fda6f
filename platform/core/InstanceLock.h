#pragma once
// A named single-instance lock ("TessarinIsRunning", "ZarnIsRunning"): an flock
// on a lock file in the runtime folder, released by the kernel when the
// process ends, however it ends.
#include "platform/core/String.h"

namespace platform {

class InstanceLock {
public:
    explicit InstanceLock(const CString& name);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // true when this process now holds the lock; false when another does.
    bool TryAcquire();
    bool Held() const { return m_fd >= 0; }
    void Release();
    CString LockPath() const { return m_path; }

private:
    CString m_path;
    int m_fd = -1;
};

}  // namespace platform
