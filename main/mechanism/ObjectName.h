#pragma once
// The name an object is found by: an object's own name and the name a link
// holds. Every write to any of them moves one process-wide serial on, so the
// simulation's name index sees at a glance that no name changed since its last
// step instead of comparing a thousand names. Reading works as for any
// CString; the writing members are the ones below (the rest are hidden).
// Binding a name to a plain CString& would write past the serial: read into a
// CString and assign instead.
#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/core/String.h"

class CObjectName : public CString {
public:
    CObjectName() { Bump(); }
    CObjectName(const char* s) : CString(s) { Bump(); }
    CObjectName(const CString& s) : CString(s) { Bump(); }
    CObjectName(const CObjectName& o) : CString(o) { Bump(); }
    CObjectName(CObjectName&& o) noexcept : CString(std::move(o)) { Bump(); }
    ~CObjectName() = default;

    CObjectName& operator=(const CObjectName& o) { return Set(o); }
    CObjectName& operator=(CObjectName&& o) noexcept
    {
        Bump();
        CString::operator=(std::move(o));
        return *this;
    }
    CObjectName& operator=(const CString& s) { return Set(s); }
    CObjectName& operator=(const char* s)
    {
        Bump();
        CString::operator=(s);
        return *this;
    }
    CObjectName& operator+=(const CString& s) { return Set(*this + s); }
    CObjectName& operator+=(const char* s) { return Set(*this + s); }
    CObjectName& operator+=(char c) { return Set(*this + c); }

    void Empty() { Set(CString()); }
    void Format(const char* fmt, ...) __attribute__((format(printf, 2, 3)))
    {
        va_list args;
        va_start(args, fmt);
        CString s;
        s.FormatV(fmt, args);
        va_end(args);
        Set(s);
    }
    int Replace(const char* from, const char* to)
    {
        CString s(*this);
        const int n = s.Replace(from, to);
        Set(s);
        return n;
    }
    CObjectName& Trim()
    {
        CString s(*this);
        return Set(s.Trim());
    }

    const std::string& str() const { return CString::str(); }

    // The in-place editors of CString, hidden so that none writes past the serial.
    void SetAt(int, char) = delete;
    int Remove(char) = delete;
    int Insert(int, char) = delete;
    int Delete(int, int) = delete;
    CString& MakeUpper() = delete;
    CString& MakeLower() = delete;
    CString& MakeReverse() = delete;
    CString& TrimLeft() = delete;
    CString& TrimRight() = delete;
    void AppendFormat(const char*, ...) = delete;
    void FormatV(const char*, va_list) = delete;
    void Append(const char*) = delete;
    void AppendChar(char) = delete;

    // Moves on with every construction and write of a name anywhere.
    static uint64_t Serial() { return s_Serial.load(std::memory_order_relaxed); }

private:
    static void Bump() { s_Serial.fetch_add(1, std::memory_order_relaxed); }
    CObjectName& Set(const CString& s)
    {
        Bump();
        CString::operator=(s);
        return *this;
    }

    static inline std::atomic<uint64_t> s_Serial{0};
};
