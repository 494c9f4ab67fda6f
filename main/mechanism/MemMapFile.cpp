#include "main/mechanism/MemMapFile.h"

#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <thread>

CMemMapFile::~CMemMapFile()
{
    UnMap();
}

CString CMemMapFile::MappingNameOf(const CString& path)
{
    CString name = path;
    name.Replace('\\', '_');
    name.MakeLower();
    return name;
}

BOOL CMemMapFile::MapFile(const CString& path, BOOL bReadOnly, DWORD /*dwShareMode*/, BOOL bNamed,
                          BOOL /*bGrowable*/, DWORD dwStartOffset, DWORD dwNumberOfBytesToMap,
                          void* /*lpSecurityAttributes*/)
{
    if (m_lpData || m_hFile >= 0) UnMap();
    // Reading never needs write access, so read-only files and files another
    // program holds open still map; nothing about the file is changed.
    m_hFile = ::open(path.GetString(), (bReadOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (m_hFile < 0) {
        UnMap();
        return FALSE;
    }
    m_bReadOnly = bReadOnly;

    struct stat st {};
    if (::fstat(m_hFile, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 ||
        static_cast<unsigned long long>(st.st_size) >= (1ULL << 32)) {
        UnMap();
        return FALSE;
    }
    const unsigned long long size = static_cast<unsigned long long>(st.st_size);
    const unsigned long long length = dwNumberOfBytesToMap ? dwNumberOfBytesToMap : size;
    // A view past the end of the file would fault on the first touch.
    if (dwStartOffset >= size || length > size - dwStartOffset) {
        UnMap();
        return FALSE;
    }

    const long page = ::sysconf(_SC_PAGESIZE);
    const size_t lead = dwStartOffset % static_cast<unsigned long long>(page > 0 ? page : 4096);
    m_BaseLength = static_cast<size_t>(length) + lead;
    void* base = ::mmap(nullptr, m_BaseLength, bReadOnly ? PROT_READ : PROT_READ | PROT_WRITE,
                        MAP_SHARED, m_hFile, static_cast<off_t>(dwStartOffset - lead));
    if (base == MAP_FAILED) {
        UnMap();
        return FALSE;
    }
    m_pBase = base;
    m_lpData = static_cast<BYTE*>(base) + lead;
    m_dwLength = static_cast<DWORD>(length);
    m_MappingName = bNamed ? MappingNameOf(path) : CString();
    return TRUE;
}

void* CMemMapFile::Lock(DWORD dwTimeOut)
{
    if (!m_lpData || m_hFile < 0) return nullptr;
    if (m_bLocked) return m_lpData;
    // The lock is an flock on the open file: every user of the same file, in
    // this process or another, takes turns, and a crashed holder leaves none.
    if (dwTimeOut == INFINITE) {
        int rc;
        do {
            rc = ::flock(m_hFile, LOCK_EX);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0) return nullptr;
    } else {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(dwTimeOut);
        while (::flock(m_hFile, LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) ||
                std::chrono::steady_clock::now() >= deadline)
                return nullptr;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    m_bLocked = TRUE;
    return m_lpData;
}

BOOL CMemMapFile::Unlock()
{
    if (!m_bLocked) return FALSE;
    m_bLocked = FALSE;
    if (m_hFile >= 0) ::flock(m_hFile, LOCK_UN);
    return TRUE;
}

void CMemMapFile::UnMap()
{
    Unlock();
    if (m_pBase) {
        if (!m_bReadOnly) ::msync(m_pBase, m_BaseLength, MS_SYNC);
        ::munmap(m_pBase, m_BaseLength);
        m_pBase = nullptr;
        m_BaseLength = 0;
    }
    m_lpData = nullptr;
    if (m_hFile >= 0) {
        ::close(m_hFile);
        m_hFile = -1;
    }
    m_bReadOnly = TRUE;
    m_MappingName.Empty();
    m_dwLength = 0;
}
