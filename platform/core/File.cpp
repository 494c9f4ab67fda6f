/*
 * Puts stdio streams, a byte vector and a write-then-rename file behind the one CFile interface.
 * Open reports failure by returning FALSE and filling the caller's record, while later failures
 * are thrown as CFileException pointers. AtomicFile sets the inherited m_fp to its temporary, so
 * CFile's Read, Write and Seek work on that until Commit renames it or Abort removes it. CMemFile
 * leaves m_fp null and keeps its own buffer and position.
 */
#include "platform/core/File.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/Exceptions.h"

namespace {
int CauseFromErrno(int e)
{
    switch (e) {
    case ENOENT: return CFileException::fileNotFound;
    case EACCES:
    case EPERM:
    case EROFS: return CFileException::accessDenied;
    case ENOTDIR:
    case ENAMETOOLONG: return CFileException::badPath;
    case EMFILE:
    case ENFILE: return CFileException::tooManyOpenFiles;
    case ENOSPC: return CFileException::diskFull;
    default: return CFileException::genericException;
    }
}

// The share and text bits play no part. Writing without modeCreate gives "r+b", which needs an
// existing file and keeps its contents; modeCreate alone gives "wb" or "w+b", which empties it.
const char* ModeString(UINT flags)
{
    UINT access = flags & 0x3;
    bool create = flags & CFile::modeCreate;
    bool keep = flags & CFile::modeNoTruncate;
    if (access == CFile::modeRead) return "rb";
    if (create && !keep) return access == CFile::modeWrite ? "wb" : "w+b";
    return "r+b";
}
}  // namespace

CFile::CFile(const char* path, UINT flags)
{
    CFileException e;
    // The record lives on the stack, so its values are copied into a new heap exception for the
    // catcher to delete.
    if (!Open(path, flags, &e)) AfxThrowFileException(e.m_cause, e.m_lOsError);
}

CFile::~CFile()
{
    // A destructor must not throw, so a failed last write goes unreported here; call Close() first
    // to learn of it.
    if (m_fp) std::fclose(m_fp);
}

BOOL CFile::Open(const char* path, UINT flags, CFileException* error)
{
    Close();
    m_path = path ? path : "";
    const char* mode = ModeString(flags);
    m_fp = std::fopen(m_path, mode);
    // With modeCreate and modeNoTruncate, "r+b" was tried first so that an existing file keeps its
    // bytes; "w+b" then makes the missing one.
    if (!m_fp && (flags & modeCreate) && (flags & modeNoTruncate)) m_fp = std::fopen(m_path, "w+b");
    if (!m_fp) {
        if (error) {
            error->m_cause = CauseFromErrno(errno);
            error->m_lOsError = errno;
        }
        return FALSE;
    }
    return TRUE;
}

void CFile::Close()
{
    if (m_fp) {
        bool bad = std::fclose(m_fp) != 0;
        // Cleared before the throw: the stream is gone even when fclose fails, and the destructor
        // must not close it again.
        m_fp = nullptr;
        if (bad) AfxThrowFileException(CFileException::hardIO, errno);
    }
}

UINT CFile::Read(void* buf, UINT count)
{
    if (!m_fp) AfxThrowFileException(CFileException::invalidFile);
    size_t n = std::fread(buf, 1, count, m_fp);
    // A short count alone is the normal end of the file; only the stream's error flag makes it a
    // failure.
    if (n < count && std::ferror(m_fp)) AfxThrowFileException(CFileException::hardIO, errno);
    return static_cast<UINT>(n);
}

void CFile::Write(const void* buf, UINT count)
{
    if (!m_fp) AfxThrowFileException(CFileException::invalidFile);
    if (count && std::fwrite(buf, 1, count, m_fp) != count)
        AfxThrowFileException(errno == ENOSPC ? CFileException::diskFull : CFileException::hardIO, errno);
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from)
{
    if (!m_fp) AfxThrowFileException(CFileException::invalidFile);
    int whence = from == begin ? SEEK_SET : (from == current ? SEEK_CUR : SEEK_END);
    if (fseeko(m_fp, offset, whence) != 0) AfxThrowFileException(CFileException::badSeek, errno);
    return static_cast<ULONGLONG>(ftello(m_fp));
}

ULONGLONG CFile::GetLength() const
{
    if (!m_fp) return 0;
    // The length is found by moving to the end, so the position is noted first and put back
    // afterwards.
    off_t here = ftello(m_fp);
    fseeko(m_fp, 0, SEEK_END);
    off_t len = ftello(m_fp);
    fseeko(m_fp, here, SEEK_SET);
    return static_cast<ULONGLONG>(len);
}

ULONGLONG CFile::GetPosition() const { return m_fp ? static_cast<ULONGLONG>(ftello(m_fp)) : 0; }

void CFile::Flush()
{
    if (m_fp && std::fflush(m_fp) != 0) AfxThrowFileException(CFileException::hardIO, errno);
}

CString CFile::GetFileName() const
{
    int slash = m_path.ReverseFind('/');
    // Without a slash ReverseFind gives -1, so Mid starts at 0 and the whole path is the name.
    return m_path.Mid(slash + 1);
}

void CFile::Remove(const char* path)
{
    if (std::remove(path) != 0) AfxThrowFileException(CauseFromErrno(errno), errno);
}

void CFile::Rename(const char* from, const char* to)
{
    if (std::rename(from, to) != 0) AfxThrowFileException(CauseFromErrno(errno), errno);
}

UINT CMemFile::Read(void* buf, UINT count)
{
    // Seek may leave m_pos past the end. The inner min then makes the remainder 0, where a plain
    // unsigned subtraction would wrap to a huge count.
    size_t n = std::min<size_t>(count, m_buf.size() - std::min(m_pos, m_buf.size()));
    if (n) std::memcpy(buf, m_buf.data() + m_pos, n);
    m_pos += n;
    return static_cast<UINT>(n);
}

void CMemFile::Write(const void* buf, UINT count)
{
    // Appending, the common case, copies the bytes in once instead of first
    // zeroing the room for them.
    const auto* bytes = static_cast<const BYTE*>(buf);
    if (m_pos == m_buf.size()) {
        m_buf.insert(m_buf.end(), bytes, bytes + count);
    } else {
        // Overwrites in place and grows only as needed. With 4 bytes held, m_pos at 6 and 2 to
        // write, the buffer becomes 8 long and bytes 4 and 5 are zero.
        if (m_pos + count > m_buf.size()) m_buf.resize(m_pos + count);
        if (count) std::memcpy(m_buf.data() + m_pos, buf, count);
    }
    m_pos += count;
}

ULONGLONG CMemFile::Seek(LONGLONG offset, UINT from)
{
    LONGLONG base = from == begin ? 0 : (from == current ? static_cast<LONGLONG>(m_pos) : static_cast<LONGLONG>(m_buf.size()));
    LONGLONG p = base + offset;
    // Only positions before the start are refused; one past the end is allowed and takes no room
    // until a write.
    if (p < 0) AfxThrowFileException(CFileException::badSeek);
    m_pos = static_cast<size_t>(p);
    return m_pos;
}

std::vector<BYTE> CMemFile::Detach()
{
    // The buffer is moved out and left empty, so the position returns to 0 for the next use.
    m_pos = 0;
    return std::move(m_buf);
}

BOOL CStdioFile::Open(const char* path, UINT flags, CFileException* error)
{
    m_text = !(flags & typeBinary);
    return CFile::Open(path, flags, error);
}

void CStdioFile::WriteString(const char* text)
{
    if (!text) return;
    if (!m_text) {
        Write(text, static_cast<UINT>(std::strlen(text)));
        return;
    }
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (*p == '\n') out += '\r';
        out += *p;
    }
    // Written in one call after the conversion: "a\n" goes out as the three bytes a, CR, LF.
    Write(out.data(), static_cast<UINT>(out.size()));
}

BOOL CStdioFile::ReadString(CString& line)
{
    line.Empty();
    if (!m_fp) return FALSE;
    std::string s;
    int c;
    // Tells an empty line from the end of the file: a lone "\n" returns TRUE with an empty line,
    // and a last line without a line end is still delivered.
    bool any = false;
    while ((c = std::fgetc(m_fp)) != EOF) {
        any = true;
        if (c == '\n') break;
        s += static_cast<char>(c);
    }
    if (!any) return FALSE;
    if (!s.empty() && s.back() == '\r') s.pop_back();
    line = CString(std::move(s));
    return TRUE;
}

namespace platform {

AtomicFile::~AtomicFile() { Abort(); }

namespace {
// Two copies of a program saving one file (its settings) share the
// temporary's name. Each holds the temporary locked from its open to its
// rename, so neither writes into the other's file nor renames it away; the
// second, once it has the lock, starts again if the name no longer leads to
// the file it holds.
bool HoldsName(int fd, const CString& name)
{
    // The lock comes before the comparison. While this call waited, the former holder may have
    // renamed or removed the file, and device and inode numbers then show that the name leads
    // elsewhere.
    while (flock(fd, LOCK_EX) != 0)
        if (errno != EINTR) return true;  // no locks on this file system: as before
    struct stat held {}, named {};
    return fstat(fd, &held) == 0 && stat(name, &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}
}  // namespace

BOOL AtomicFile::Open(const char* path, UINT flags, CFileException* error)
{
    // Drops any temporary still open from an earlier Open that was not committed.
    Abort();
    m_target = path;
    m_temp = m_target + ".part";
    // Moving the spare to the temporary's name keeps its blocks. When there is no spare or the
    // rename fails, an ordinary temporary is used.
    m_overSpare = !m_spare.IsEmpty() && std::rename(m_spare, m_temp) == 0;
    const auto fail = [&](int err) {
        if (error) {
            error->m_cause = CauseFromErrno(err);
            error->m_lOsError = err;
        }
        m_temp.Empty();
        m_overSpare = false;
        return FALSE;
    };
    for (;;) {
        // Opened without truncating: the file may be another writer's until the lock is had.
        const int fd = ::open(m_temp, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) return fail(errno);
        if (!HoldsName(fd, m_temp)) {
            ::close(fd);
            // The next round opens whatever now has the name, which is not known to be the spare,
            // so it must be truncated.
            m_overSpare = false;
            continue;
        }
        // A spare keeps its old length until Commit cuts it; any other file is emptied here, now
        // that the lock is held.
        if ((m_overSpare || ftruncate(fd, 0) == 0) &&
            (m_fp = fdopen(fd, (flags & 0x3) == modeReadWrite ? "w+b" : "wb")))
            break;
        // Saved first, because remove and close may change errno.
        const int err = errno;
        std::remove(m_temp);
        ::close(fd);
        return fail(err);
    }
    m_path = m_temp;
    return TRUE;
}

void AtomicFile::Close()
{
    if (m_fp && !Commit()) AfxThrowFileException(CFileException::hardIO, errno);
}

bool AtomicFile::Commit()
{
    if (!m_fp) return false;
    bool ok = std::fflush(m_fp) == 0;
    // The flush above must come first, as bytes still in the stdio buffer would miss both the cut
    // and the sync. The cut is at the current position: a 10 MB spare with 6 MB written ends at 6
    // MB. A caller that has moved back must return to the end before Commit.
    if (ok && m_overSpare) {
        // The spare's own bytes past the new end go.
        const off_t end = ftello(m_fp);
        ok = end >= 0 && ftruncate(fileno(m_fp), end) == 0;
    }
    // Synced before the rename, so that the target's name does not lead to data that has not
    // reached the disk.
    ok = ok && (!m_durable || fsync(fileno(m_fp)) == 0);
    // Renamed and removed while still open: the lock holds until then.
    if (ok) ok = std::rename(m_temp, m_target) == 0;
    if (!ok) std::remove(m_temp);
    ok = (std::fclose(m_fp) == 0) && ok;
    m_fp = nullptr;
    m_temp.Empty();
    m_overSpare = false;
    return ok;
}

void AtomicFile::Abort()
{
    if (m_fp) {
        // Removed before the close, while the lock still keeps another writer from taking the
        // name.
        std::remove(m_temp);
        std::fclose(m_fp);
        m_fp = nullptr;
    }
    m_temp.Empty();
}

bool ReadWholeFile(const char* path, std::string& out)
{
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    // Reached only once the file is open, so out keeps its old contents when the open fails. After
    // a read error it holds the part read so far.
    out.clear();
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

bool WriteWholeFileAtomic(const char* path, const std::string& bytes)
{
    AtomicFile f;
    if (!f.Open(path, CFile::modeCreate | CFile::modeWrite)) return false;
    try {
        f.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    } catch (CException* e) {
        e->Delete();
        // Leaving without Commit lets f's destructor abort, which removes the temporary and keeps
        // the old target.
        return false;
    }
    return f.Commit();
}

}  // namespace platform
