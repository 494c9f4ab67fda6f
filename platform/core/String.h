/*
 * Wraps one std::string and gives it the interface of the framework's string class. Implicit
 * constructors and the conversion to const char* let literals, standard strings and C functions
 * mix freely with it. The text lives only in m_s, so copying, moving and destruction are those of
 * std::string. Short members are defined here, the rest in the source file.
 */
#pragma once
// The system's string: UTF-8 inside, indexed by byte. Format() always uses the
// C locale so numbers in files, settings and G-code carry '.' as separator.
#include <compare>
#include <cstdarg>
#include <string>
#include <string_view>

#include "platform/core/Types.h"

class CString {
public:
    CString() = default;
    // A null pointer gives an empty string, as it does in assignment and in the comparison with
    // const char*.
    CString(const char* s) : m_s(s ? s : "") {}
    // Takes exactly len bytes, embedded nulls included, so len must not be negative or exceed what
    // s points to.
    CString(const char* s, int len) : m_s(s ? std::string(s, static_cast<size_t>(len)) : std::string()) {}
    CString(std::string s) : m_s(std::move(s)) {}
    CString(std::string_view s) : m_s(s) {}
    // A repeat count of zero or less gives an empty string.
    CString(char c, int repeat = 1) : m_s(static_cast<size_t>(repeat > 0 ? repeat : 0), c) {}
    explicit CString(const std::u16string& utf16);

    int GetLength() const { return static_cast<int>(m_s.size()); }
    bool IsEmpty() const { return m_s.empty(); }
    void Empty() { m_s.clear(); }
    char GetAt(int i) const;
    void SetAt(int i, char c);
    char operator[](int i) const { return GetAt(i); }
    const char* GetString() const { return m_s.c_str(); }
    // The pointer belongs to this string and is valid only until the string is changed or
    // destroyed.
    operator const char*() const { return m_s.c_str(); }
    const std::string& str() const { return m_s; }
    std::string& str() { return m_s; }

    CString Left(int n) const;
    CString Right(int n) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    int Find(char c, int start = 0) const;
    int Find(const char* sub, int start = 0) const;
    int ReverseFind(char c) const;
    int FindOneOf(const char* chars) const;
    CString SpanIncluding(const char* chars) const;
    CString SpanExcluding(const char* chars) const;
    CString Tokenize(const char* delims, int& start) const;

    int Replace(char from, char to);
    int Replace(const char* from, const char* to);
    int Remove(char c);
    int Insert(int index, char c);
    int Insert(int index, const char* s);
    int Delete(int index, int count = 1);
    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();
    CString& Trim();
    CString& Trim(char c);
    CString& Trim(const char* chars);
    CString& TrimLeft();
    CString& TrimLeft(char c);
    CString& TrimLeft(const char* chars);
    CString& TrimRight();
    CString& TrimRight(char c);
    CString& TrimRight(const char* chars);

    // The attribute counts the hidden this pointer as argument 1, so fmt is 2 and the values start
    // at 3. Pass GetString() for %s, not the object itself.
    void Format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    void AppendFormat(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* fmt, va_list args);
    // Unlike assignment, this does not check for null; s must point to a terminated string.
    void Append(const char* s) { m_s += s; }
    void AppendChar(char c) { m_s += c; }

    int Compare(const char* s) const;
    int CompareNoCase(const char* s) const;

    std::u16string ToUtf16() const;
    static CString FromUtf16(const std::u16string& s);
    // Bytes of an 8-bit (ANSI) string, taken as Windows-1252.
    static CString FromAnsi(const std::string& bytes);

    CString& operator=(const char* s) { m_s = s ? s : ""; return *this; }
    CString& operator+=(const CString& o) { m_s += o.m_s; return *this; }
    CString& operator+=(const char* s) { m_s += s; return *this; }
    CString& operator+=(char c) { m_s += c; return *this; }

    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_s + b.m_s); }
    friend CString operator+(const CString& a, const char* b) { return CString(a.m_s + b); }
    friend CString operator+(const char* a, const CString& b) { return CString(a + b.m_s); }
    friend CString operator+(const CString& a, char b) { return CString(a.m_s + b); }
    // Compares by length and bytes, so embedded nulls count, whereas Compare stops at the first
    // one.
    friend bool operator==(const CString& a, const CString& b) { return a.m_s == b.m_s; }
    friend bool operator==(const CString& a, const char* b) { return a.m_s == (b ? b : ""); }
    // Orders by unsigned byte value, independent of locale. The relational operators come from
    // this one, but equality has to be declared separately because the operator is not defaulted.
    friend std::strong_ordering operator<=>(const CString& a, const CString& b) { return a.m_s <=> b.m_s; }

private:
    std::string m_s;
};

namespace platform {
std::u16string Utf8ToUtf16(std::string_view s);
std::string Utf16ToUtf8(std::u16string_view s);
}  // namespace platform
