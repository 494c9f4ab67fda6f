/*
 * Carries short texts between processes of one user over a Unix stream socket. The running copy
 * calls Listen() once and then Receive() from time to time, which empties the queue of waiting
 * connections. Send() opens one connection per text, and closing it marks the text's end.
 */
#include "platform/core/InstanceMailbox.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/core/Paths.h"

namespace platform {

namespace {

bool MakeAddress(const CString& path, sockaddr_un& addr)
{
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    // A path that exactly fills sun_path is refused too, so the zeroed structure keeps a
    // terminating NUL.
    if (path.GetLength() <= 0 || static_cast<size_t>(path.GetLength()) >= sizeof addr.sun_path)
        return false;
    std::memcpy(addr.sun_path, path.GetString(), static_cast<size_t>(path.GetLength()));
    return true;
}

bool PeerIsUs(int fd)
{
    ucred cred{};
    socklen_t len = sizeof cred;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == getuid();
}

// Waits at most ms for fd to be ready for events; false on timeout or error.
bool WaitReady(int fd, short events, int ms)
{
    pollfd p{fd, events, 0};
    // A hang-up counts as ready, so that read can go on to report the end of the text.
    return poll(&p, 1, ms) == 1 && (p.revents & (events | POLLHUP));
}

}  // namespace

InstanceMailbox::InstanceMailbox(const CString& name)
{
    CString file;
    file.Format("%s-%u.sock", name.GetString(), static_cast<unsigned>(getuid()));
    m_path = JoinPath(RuntimeFolder(), file);
}

InstanceMailbox::~InstanceMailbox()
{
    // Only a listening object removes the socket; one used just to send leaves the running copy's
    // in place.
    if (m_fd >= 0) {
        close(m_fd);
        unlink(m_path);
    }
}

bool InstanceMailbox::Listen()
{
    if (m_fd >= 0) return true;
    sockaddr_un addr;
    if (!MakeAddress(m_path, addr)) return false;
    struct stat st {};
    // lstat looks at the name itself, so a symbolic link is refused rather than followed.
    if (lstat(m_path, &st) == 0) {
        // Left by a copy that ended without cleaning up; only ours may go.
        if (!S_ISSOCK(st.st_mode) || st.st_uid != getuid()) return false;
        // bind fails on an existing name. The caller must hold the instance lock, or this would
        // cut off a copy still listening.
        unlink(m_path);
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // The socket is created for its owner alone. The mask belongs to the whole process, so it is
    // put back at once.
    const mode_t old = umask(077);
    const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    umask(old);
    if (!bound || listen(fd, 8) != 0) {
        close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

std::vector<CString> InstanceMailbox::Receive()
{
    std::vector<CString> texts;
    if (m_fd < 0) return texts;
    while (true) {
        // The listening socket does not block, so an empty queue ends the loop with -1. The
        // accepted one does block, hence the wait before each read.
        const int c = accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0) break;
        std::string text;
        bool ok = PeerIsUs(c);
        while (ok) {
            // A sender that stalls costs the program a moment, never more.
            if (!WaitReady(c, POLLIN, 200)) {
                ok = false;
                break;
            }
            char buf[4096];
            const ssize_t n = read(c, buf, sizeof buf);
            if (n == 0) break;
            // A text of exactly kMaxText bytes passes; one byte more drops it whole rather than
            // cut short.
            if (n < 0 || text.size() + static_cast<size_t>(n) > kMaxText) {
                ok = false;
                break;
            }
            text.append(buf, static_cast<size_t>(n));
        }
        close(c);
        if (ok && !text.empty() && text.find('\0') == std::string::npos) texts.emplace_back(text);
    }
    return texts;
}

bool InstanceMailbox::Send(const CString& text) const
{
    sockaddr_un addr;
    if (!MakeAddress(m_path, addr) || text.GetLength() > kMaxText) return false;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && PeerIsUs(fd);
    const char* p = text.GetString();
    size_t left = static_cast<size_t>(text.GetLength());
    while (ok && left > 0) {
        // send may take only part of the text, so the loop goes on from there. MSG_NOSIGNAL makes
        // a closed peer an error return instead of a SIGPIPE that would end the program.
        const ssize_t n = send(fd, p, left, MSG_NOSIGNAL);
        if (n <= 0)
            ok = false;
        else {
            p += n;
            left -= static_cast<size_t>(n);
        }
    }
    close(fd);
    return ok;
}

}  // namespace platform
