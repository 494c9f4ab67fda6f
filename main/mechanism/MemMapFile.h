#pragma once
// A whole existing file seen through a memory-mapped view, with a lock that
// users of the same file take in turn (the STL reader, the gear-train
// calculator's prime tables, the companion's STL reader).
//
// The view is exactly the file's length long, with no terminating zero: a
// reader that scans text must stop at GetLength().
#include "platform/core/String.h"
#include "platform/core/Types.h"

constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD FILE_SHARE_READ = 0x00000001;
constexpr DWORD FILE_SHARE_WRITE = 0x00000002;

class CMemMapFile {
public:
    CMemMapFile() = default;
    virtual ~CMemMapFile();
    CMemMapFile(const CMemMapFile&) = delete;
    CMemMapFile& operator=(const CMemMapFile&) = delete;

    // Maps bytes [start, start + bytes) of the file, the whole file when bytes
    // is 0. The file is opened for reading only when bReadOnly is set, and its
    // permissions are never changed. Share mode, growable flag and security
    // attributes have no meaning on Linux and are accepted as they come.
    // False for a missing, empty, non-regular or 4 GiB file, or a range beyond
    // its end; whatever was acquired is released again.
    BOOL MapFile(const CString& path, BOOL bReadOnly = FALSE, DWORD dwShareMode = FILE_SHARE_READ,
                 BOOL bNamed = TRUE, BOOL bGrowable = FALSE, DWORD dwStartOffset = 0,
                 DWORD dwNumberOfBytesToMap = 0, void* lpSecurityAttributes = nullptr);
    // The view once the lock is held, null when nothing is mapped or the lock
    // was not had within the time-out (milliseconds, INFINITE to wait). The
    // lock is an flock on the open file, so two objects mapping one file take
    // turns even within one thread: a thread must not hold one while waiting
    // on the other.
    void* Lock(DWORD dwTimeOut = INFINITE);
    // True when a held lock was released.
    BOOL Unlock();
    // Releases the lock, the view and the file; harmless when nothing is mapped.
    void UnMap();

    void* GetData() const { return m_lpData; }
    DWORD GetLength() const { return m_dwLength; }
    BOOL IsReadOnly() const { return m_bReadOnly; }
    BOOL IsLocked() const { return m_bLocked; }
    // The path with '\' as '_', in lower case; empty for an unnamed mapping.
    const CString& GetMappingName() const { return m_MappingName; }
    // The mapping name rule.
    static CString MappingNameOf(const CString& path);

private:
    int m_hFile = -1;
    BOOL m_bReadOnly = TRUE;
    void* m_lpData = nullptr;
    CString m_MappingName;
    BOOL m_bLocked = FALSE;
    DWORD m_dwLength = 0;
    // What mmap returned: the view starts m_lpData - m_pBase bytes into it when
    // the start offset is not on a page boundary.
    void* m_pBase = nullptr;
    size_t m_BaseLength = 0;
};
