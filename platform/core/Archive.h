#pragma once
// The framework's serialisation archive, byte for byte: little-endian scalars
// with no padding, bool as one byte, strings as FF FE FF + length + UTF-16LE
// (the 8-bit form without the FE FF tag accepted on reading), and reading past
// the end raised as CArchiveException::endOfFile.
#include <map>
#include <string>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/core/File.h"
#include "platform/core/String.h"

class CArchive {
public:
    enum Mode { store = 0, load = 1 };

    CArchive(CFile* file, UINT mode);
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;
    ~CArchive();

    bool IsStoring() const { return m_mode == store; }
    bool IsLoading() const { return m_mode == load; }
    CFile* GetFile() const { return m_file; }
    void Flush();
    void Close();
    void Abort() { m_closed = true; }

    // Raw blocks: Read returns what it got (short at the end, no exception).
    UINT Read(void* buf, UINT count);
    void Write(const void* buf, UINT count);
    // The file's room for the next count bytes, filled in place before the
    // next write; null when it has none (or the archive reads), and the
    // bytes go by Write.
    BYTE* Reserve(UINT count) { return IsStoring() ? m_file->Reserve(count) : nullptr; }
    // Reads exactly count bytes or raises end-of-file.
    void ReadExact(void* buf, UINT count);
    // Bytes between the read position and the end of the underlying file.
    ULONGLONG BytesLeft() const;

    CArchive& operator<<(BYTE v) { return Put(v); }
    CArchive& operator<<(char v) { return Put(v); }
    CArchive& operator<<(bool v) { return Put(static_cast<BYTE>(v ? 1 : 0)); }
    CArchive& operator<<(WORD v) { return Put(v); }
    CArchive& operator<<(short v) { return Put(v); }
    CArchive& operator<<(int v) { return Put(static_cast<std::int32_t>(v)); }
    CArchive& operator<<(unsigned int v) { return Put(static_cast<std::uint32_t>(v)); }
    CArchive& operator<<(long v) { return Put(static_cast<std::int32_t>(v)); }
    CArchive& operator<<(unsigned long v) { return Put(static_cast<std::uint32_t>(v)); }
    CArchive& operator<<(long long v) { return Put(static_cast<std::int64_t>(v)); }
    CArchive& operator<<(unsigned long long v) { return Put(static_cast<std::uint64_t>(v)); }
    CArchive& operator<<(float v) { return Put(v); }
    CArchive& operator<<(double v) { return Put(v); }
    CArchive& operator<<(const CString& s);
    CArchive& operator<<(const char* s) { return *this << CString(s); }

    CArchive& operator>>(BYTE& v) { return Get(v); }
    CArchive& operator>>(char& v) { return Get(v); }
    CArchive& operator>>(bool& v);
    CArchive& operator>>(WORD& v) { return Get(v); }
    CArchive& operator>>(short& v) { return Get(v); }
    CArchive& operator>>(int& v) { return GetAs<std::int32_t>(v); }
    CArchive& operator>>(unsigned int& v) { return GetAs<std::uint32_t>(v); }
    CArchive& operator>>(long& v) { return GetAs<std::int32_t>(v); }
    CArchive& operator>>(unsigned long& v) { return GetAs<std::uint32_t>(v); }
    CArchive& operator>>(long long& v) { return GetAs<std::int64_t>(v); }
    CArchive& operator>>(unsigned long long& v) { return GetAs<std::uint64_t>(v); }
    CArchive& operator>>(float& v) { return Get(v); }
    CArchive& operator>>(double& v) { return Get(v); }
    CArchive& operator>>(CString& s);

    // Text lines inside an archive (CR LF on writing).
    void WriteString(const char* text);
    BOOL ReadString(CString& line);

    // The framework's count encoding: WORD, or FFFF + DWORD.
    void WriteCount(DWORD n);
    DWORD ReadCount();

    // The framework's object tag before an object's own fields: a class met for
    // the first time goes as FFFF, schema, name length and 8-bit name, a class
    // already written as 8000 | its map index. Classes and objects share the
    // map's numbers from 1, so the second object of the first class is tagged
    // 8001. Reading raises badClass for another class (or a tag that names no
    // class) and badSchema for another schema.
    void WriteObject(const char* className, UINT schema);
    void ReadObject(const char* className, UINT schema);

private:
    template <class T>
    CArchive& Put(T v)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        Write(&v, sizeof v);  // the host is little-endian, like the file format
        return *this;
    }
    template <class T>
    CArchive& Get(T& v)
    {
        ReadExact(&v, sizeof v);
        return *this;
    }
    template <class Stored, class T>
    CArchive& GetAs(T& v)
    {
        Stored s;
        Get(s);
        v = static_cast<T>(s);
        return *this;
    }
    void CheckLoading() const;
    void CheckStoring() const;

    void WriteClassTag(DWORD index);
    DWORD ReadClassIndex(WORD tag);

    CFile* m_file;
    UINT m_mode;
    bool m_closed = false;
    // Object tags: the next map number, the classes written under their
    // numbers, and the numbers read (empty entries stand for objects).
    DWORD m_mapCount = 1;
    std::map<std::string, DWORD> m_storedClasses;
    std::vector<std::string> m_loadedEntries{std::string()};
};
