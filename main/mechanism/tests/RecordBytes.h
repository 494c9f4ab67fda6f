#pragma once
// Byte builders for the record tests: the expected stored form is spelled out
// from the documented layout, independently of the record's own encoder.
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "main/mechanism/3DObject.h"
#include "main/mechanism/MechanismServices.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"

namespace rectest {

using Bytes = std::vector<BYTE>;

template <class T>
void Put(Bytes& b, T v)
{
    BYTE raw[sizeof(T)];
    std::memcpy(raw, &v, sizeof v);
    b.insert(b.end(), raw, raw + sizeof raw);
}

template <class T>
void PutAt(Bytes& b, size_t pos, T v)
{
    std::memcpy(b.data() + pos, &v, sizeof v);
}

// The framework's UTF-16 string form, for ASCII text shorter than 255.
inline void PutString(Bytes& b, const std::string& s)
{
    b.push_back(0xFF);
    Put<WORD>(b, 0xFFFE);
    b.push_back(static_cast<BYTE>(s.size()));
    for (char c : s) Put<WORD>(b, static_cast<WORD>(c));
}

inline void PutPoint(Bytes& b, double x, double y, double z, double w)
{
    Put(b, x);
    Put(b, y);
    Put(b, z);
    Put(b, w);
}

// Raw blocks of a default record: 392..5703, the saved bounds, 5816..8511.
inline Bytes DefaultBlockA()
{
    Bytes a(5704 - 392, 0);
    auto at = [&](int off, auto v) { PutAt(a, off - 392, v); };
    at(400, std::int32_t{-1});
    at(440, std::int32_t{1028});
    at(492, 0.35f);
    at(984, 25.0);
    at(1360, std::int32_t{1});
    at(1760, BYTE{1});
    at(1800, 1.0);
    return a;
}

inline Bytes DefaultBlockB()
{
    Bytes b(8512 - 5816, 0);
    auto at = [&](int off, auto v) { PutAt(b, off - 5816, v); };
    at(6056, std::int32_t{1});
    at(6060, std::int32_t{1});
    at(6464, 1.0);
    std::memset(b.data() + (6480 - 5816), 0xFF, 40);
    return b;
}

inline Bytes Store(C3DObject& obj)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        obj.WriteRecord(ar);
    }
    return file.Detach();
}

// Reads one record from bytes; bytesLeft receives what the reader left unread.
inline C3DObject* Load(const Bytes& bytes, int version, size_t* bytesLeft = nullptr)
{
    CMemFile file{Bytes(bytes)};
    CArchive ar(&file, CArchive::load);
    C3DObject* obj = C3DObject::ReadRecord(ar, version);
    if (bytesLeft) *bytesLeft = static_cast<size_t>(ar.BytesLeft());
    return obj;
}

// Collects the view messages the record shows while it lives.
class MessageCatcher {
public:
    MessageCatcher()
    {
        s_messages = &m_messages;
        GetMechanismServices().ShowMessage = [](const CString& t, COLORREF) {
            s_messages->push_back(std::string(t));
        };
    }
    ~MessageCatcher()
    {
        GetMechanismServices().ShowMessage = nullptr;
        s_messages = nullptr;
    }
    const std::vector<std::string>& Messages() const { return m_messages; }

private:
    std::vector<std::string> m_messages;
    static inline std::vector<std::string>* s_messages = nullptr;
};

}  // namespace rectest
