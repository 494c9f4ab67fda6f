/*
 * Gives the DXF tests a folder of their own, raw file input and output, and text forms of entities
 * that can be compared as plain strings. Describe walks a record's layout slot by slot; at a slot
 * of children it calls DescribeList, which calls DescribeEntity, which calls Describe again, so
 * one call covers a whole nested tree. That cycle is why two of them are declared before they are
 * defined.
 */
#pragma once
// Shared pieces of the DXF tests: a scratch folder, file bytes, CR LF lines
// and a deep comparison of entity records.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "older/pocket/PocketDxfInternal.h"
#include "older/pocket/tests/PocketTesting.h"

namespace pockettest {

class DxfScratch {
public:
    DxfScratch()
    {
        // mkdtemp replaces the X characters in place, so it needs the string's own writable
        // buffer. dir_ is set only when the folder was made and otherwise stays empty.
        std::string t = (std::filesystem::temp_directory_path() / "pocket-dxf-XXXXXX").string();
        if (mkdtemp(t.data())) dir_ = t;
    }
    ~DxfScratch()
    {
        // With an error_code remove_all reports a failed removal without throwing, and an
        // exception leaving a destructor would end the test process.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string File(const std::string& name) const { return dir_ + "/" + name; }
    const std::string& Dir() const { return dir_; }

private:
    std::string dir_;
};

inline std::string Bytes(const std::string& path)
{
    // Binary mode keeps CR LF as it is on every platform. A path that can't be opened gives an
    // empty string, just as an empty file does.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void Store(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Lines of an ASCII file, each of which must end with CR LF.
inline std::vector<std::string> CrLfLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", at);
        if (end == std::string::npos) {
            // A tail without its CR LF is kept but marked, so a comparison fails and shows it:
            // "a\r\nb" gives "a" and "<no CR LF>b".
            lines.push_back("<no CR LF>" + bytes.substr(at));
            break;
        }
        lines.push_back(bytes.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

inline std::string Joined(const std::vector<std::string>& lines)
{
    std::string s;
    for (const std::string& l : lines) s += l + "\r\n";
    return s;
}

// The groups of a record, slot by slot, as text: equal records give equal
// descriptions, and a difference names its group.
inline std::string Describe(const unsigned char* buffer, const int* layout);

inline std::string DescribeList(const tessarina::PocketList* list, bool entities);

inline std::string DescribeEntity(const tessarina::DxfEntity* e)
{
    using namespace tessarina;
    if (!e) return "null";
    std::ostringstream s;
    s << DxfNameOfKind(e->kind) << " lt" << e->linetypeByLayer << " co" << e->colourByLayer
      << " {" << Describe(e->values, e->layout) << "}";
    for (PocketNode* n = PocketListHead(e->appData); n; n = n->next) {
        const auto* d = static_cast<const DxfAppData*>(n->item);
        s << " app{" << Describe(d->values, d->layout) << "}";
    }
    return s.str();
}

// The flag must match what the list holds, since items are untyped: true reads them as entities,
// false as C strings.
inline std::string DescribeList(const tessarina::PocketList* list, bool entities)
{
    using namespace tessarina;
    std::ostringstream s;
    s << "[";
    for (PocketNode* n = PocketListHead(list); n; n = n->next) {
        if (entities) s << DescribeEntity(static_cast<const DxfEntity*>(n->item)) << "; ";
        else s << static_cast<const char*>(n->item) << "; ";
    }
    s << "]";
    return s.str();
}

inline std::string Describe(const unsigned char* buffer, const int* layout)
{
    using namespace tessarina;
    using namespace tessarina::dxf;
    std::ostringstream s;
    // Seventeen significant digits tell any two different doubles apart, so unequal values can't
    // print alike.
    s.precision(17);
    Walk walk(layout);
    Slot slot;
    while (walk.Next(slot)) {
        const unsigned char* p = buffer + slot.offset;
        switch (slot.role) {
            case RoleChildren:
                s << " children" << DescribeList(static_cast<PocketList*>(DxfSlotPointer(p)), true);
                continue;
            case RoleList:
                s << " list" << DescribeList(static_cast<PocketList*>(DxfSlotPointer(p)), false);
                continue;
            case RoleValue:
                break;
            default:
                // Slots of other roles leave no trace, so two records that differ only there get
                // equal descriptions.
                continue;
        }
        s << " " << slot.code << "=";
        switch (DxfValueType(slot.code)) {
            case DxfValueText: s << '"' << reinterpret_cast<const char*>(p) << '"'; break;
            case DxfValueReal: s << DxfSlotGetReal(p); break;
            case DxfValueInt:
            case DxfValueLong: s << DxfSlotGetInt(p); break;
            default: break;
        }
    }
    return s.str();
}

}  // namespace pockettest
