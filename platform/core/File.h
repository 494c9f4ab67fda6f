#pragma once
// Binary and text files as the framework gives them. CStdioFile in text mode
// writes "\n" as CR LF, as the system's G-code, reports and text files expect.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/core/String.h"

class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeNoTruncate = 0x2000,
        modeCreate = 0x1000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    CFile() = default;
    CFile(const char* path, UINT flags);
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    virtual ~CFile();

    virtual BOOL Open(const char* path, UINT flags, CFileException* error = nullptr);
    virtual void Close();
    virtual UINT Read(void* buf, UINT count);
    virtual void Write(const void* buf, UINT count);
    // Room for the next count bytes inside the file's own buffer, counted as
    // written: the caller fills all of it before the next write. Null when
    // the file has no such room at hand; the bytes then go by Write.
    virtual BYTE* Reserve(UINT) { return nullptr; }
    virtual ULONGLONG Seek(LONGLONG offset, UINT from);
    virtual ULONGLONG GetLength() const;
    virtual ULONGLONG GetPosition() const;
    virtual void Flush();
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    void SeekToBegin() { Seek(0, begin); }
    bool IsOpen() const { return m_fp != nullptr; }
    CString GetFilePath() const { return m_path; }
    CString GetFileName() const;

    static void Remove(const char* path);
    static void Rename(const char* from, const char* to);

protected:
    std::FILE* m_fp = nullptr;
    CString m_path;
};

// A file in memory: undo snapshots, the clipboard and tests read and write it.
class CMemFile : public CFile {
public:
    CMemFile() = default;
    explicit CMemFile(std::vector<BYTE> bytes) : m_buf(std::move(bytes)) {}
    BOOL Open(const char*, UINT, CFileException* = nullptr) override { return TRUE; }
    void Close() override {}
    UINT Read(void* buf, UINT count) override;
    void Write(const void* buf, UINT count) override;
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetLength() const override { return m_buf.size(); }
    ULONGLONG GetPosition() const override { return m_pos; }
    void Flush() override {}
    const std::vector<BYTE>& Bytes() const { return m_buf; }
    std::vector<BYTE> Detach();

private:
    std::vector<BYTE> m_buf;
    size_t m_pos = 0;
};

class CStdioFile : public CFile {
public:
    CStdioFile() = default;
    CStdioFile(const char* path, UINT flags) { Open(path, flags); }
    BOOL Open(const char* path, UINT flags, CFileException* error = nullptr) override;
    // Writes the text; in text mode each "\n" becomes CR LF.
    virtual void WriteString(const char* text);
    // Reads one line without its line end; FALSE at the end of the file.
    virtual BOOL ReadString(CString& line);

private:
    bool m_text = true;
};

namespace platform {

// Writes beside the target and renames over it only on Commit, so a failed
// save never leaves a half-written file over a good one.
class AtomicFile : public CFile {
public:
    AtomicFile() = default;
    ~AtomicFile() override;
    BOOL Open(const char* path, UINT flags, CFileException* error = nullptr) override;
    // Closing an atomic file commits it.
    void Close() override;
    // Flushes, syncs and renames the temporary file over the target.
    bool Commit();
    // Off, Commit leaves out the sync: the target is still replaced whole or
    // not at all, but a power cut may lose it. For files that live only as
    // long as the session, where the sync cost more than writing them.
    void SetDurable(bool durable) { m_durable = durable; }
    // Open takes the file at spare, when there is one, as its temporary:
    // writing over an old file's blocks and cached pages costs the system far
    // less than reserving new ones for a file of megabytes. Commit cuts it
    // where the writing stopped. The spare is used up either way.
    void SetSpare(const char* spare) { m_spare = spare ? spare : ""; }
    // Drops the temporary file; the target stays as it was.
    void Abort();
    // The path the file becomes on Commit (GetFilePath names the temporary).
    const CString& GetTargetPath() const { return m_target; }

private:
    CString m_target;
    CString m_temp;
    CString m_spare;
    bool m_durable = true;
    bool m_overSpare = false;
};

bool ReadWholeFile(const char* path, std::string& out);
bool WriteWholeFileAtomic(const char* path, const std::string& bytes);

}  // namespace platform
