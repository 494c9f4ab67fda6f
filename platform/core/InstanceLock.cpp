/*
 * Holds an exclusive flock through an open descriptor; m_fd is -1 whenever this object does not
 * hold the lock.
 */
#include "platform/core/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/core/Paths.h"

namespace platform {

InstanceLock::InstanceLock(const CString& name)
{
    CString file;
    file.Format("%s-%u.lock", name.GetString(), static_cast<unsigned>(getuid()));
    m_path = JoinPath(RuntimeFolder(), file);
}

InstanceLock::~InstanceLock() { Release(); }

bool InstanceLock::TryAcquire()
{
    if (m_fd >= 0) return true;
    int fd = open(m_path, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // LOCK_NB turns a lock held elsewhere into an immediate false instead of a wait.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

void InstanceLock::Release()
{
    if (m_fd >= 0) {
        flock(m_fd, LOCK_UN);
        // The file stays, since removing it could let two processes lock different files under one
        // name.
        close(m_fd);
        m_fd = -1;
    }
}

}  // namespace platform
