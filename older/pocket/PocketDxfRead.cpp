// DXF reader: groups of ASCII and binary files, searches, section seeks,
// the block index, the template-driven record reader and a walk over a
// block or the ENTITIES section. Every value read from the file is checked:
// a broken file answers -1001 or false, never a misread.
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "older/pocket/PocketDxfInternal.h"
#include "older/pocket/PocketUtil.h"

namespace tessarina {

using namespace dxf;

namespace {

// Value buffers hold 511 characters and a closing zero. ReadLine is given no size, so whatever
// array it fills must be at least this long.
constexpr int kLine = 512;

// Helpers such as Tell, SeekTo and ReadLine use f->stream without a check, so a caller has to pass
// this test before it reaches them.
bool Readable(const DxfFile* f)
{
    return f && f->stream && (f->mode & DxfRead);
}

bool Binary(const DxfFile* f)
{
    return (f->mode & DxfBinary) != 0;
}

std::int64_t Tell(DxfFile* f)
{
    return static_cast<std::int64_t>(ftello(f->stream));
}

// A failed ftello yields -1, which is refused here, so an offset from Tell can be handed back
// later without a test of its own.
bool SeekTo(DxfFile* f, std::int64_t p)
{
    return p >= 0 && fseeko(f->stream, static_cast<off_t>(p), SEEK_SET) == 0;
}

// One ASCII line: its first 511 characters up to a CR, LF or zero; the rest
// of an over-long line is skipped, so it cannot pass for the next group.
bool ReadLine(DxfFile* f, char* out)
{
    int n = 0;
    bool any = false;
    bool cut = false;
    // Reading goes on to the LF even when the buffer is full or a CR was seen, which keeps the
    // stream at a line start. From "10", CR, LF the caller gets "10".
    for (;;) {
        const int c = std::getc(f->stream);
        if (c == EOF) break;
        any = true;
        if (c == '\n') break;
        if (c == '\r' || c == 0) cut = true;
        if (!cut && n < kLine - 1) out[n++] = static_cast<char>(c);
    }
    out[n] = 0;
    // An empty line still counts as read. The result is false only when the stream ends before a
    // single character, so a last line without an LF is accepted.
    return any;
}

bool ReadBytes(DxfFile* f, unsigned char* out, int n)
{
    return std::fread(out, 1, static_cast<std::size_t>(n), f->stream) == static_cast<std::size_t>(n);
}

// The whole line must be one number: strtol passes over leading blanks, trailing blanks and tabs
// are allowed, and anything else fails. " 70 " gives 70, while "70x" and an empty line are
// refused. *out is written only on success.
bool ParseLong(const char* text, long lo, long hi, long* out)
{
    // strtol sets errno on overflow but does not clear it, so an ERANGE left by an earlier call
    // would reject a good number.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || errno == ERANGE) return false;
    while (*end == ' ' || *end == '\t') ++end;
    if (*end || v < lo || v > hi) return false;
    *out = v;
    return true;
}

// No errno test is needed for overflow: a number too large for a double comes back as infinity,
// and isfinite refuses that along with the "inf" and "nan" that strtod accepts.
bool ParseReal(const char* text, double* out)
{
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text) return false;
    while (*end == ' ' || *end == '\t') ++end;
    if (*end || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

// A 32-bit integer takes four bytes in a binary file, where DxfReadInt takes two. Mixing the two
// up would shift every later group.
bool ReadLong32(DxfFile* f, int* out)
{
    if (!Binary(f)) {
        char line[kLine];
        long v;
        if (!ReadLine(f, line) || !ParseLong(line, INT_MIN, INT_MAX, &v)) return false;
        if (out) *out = static_cast<int>(v);
        return true;
    }
    unsigned char b[4];
    if (!ReadBytes(f, b, 4)) return false;
    // The bytes come low first. The top byte is widened to unsigned before its shift, because
    // shifting 128 or more by 24 does not fit a signed int. FE FF FF FF gives -2.
    const std::uint32_t v = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    if (out) *out = static_cast<int>(v);
    return true;
}

// Reads a text group's value and compares it; value is filled when given.
bool TextEquals(const char* value, const char* text)
{
    return text && std::strcmp(value, text) == 0;
}

// Moves over whole groups until the next code 0 and steps back in front of it, so the caller reads
// that code itself. Already standing at a code 0, it does not move. False means a group could not
// be read or the end came first.
bool SkipToGroup0(DxfFile* f)
{
    for (;;) {
        const std::int64_t p = Tell(f);
        const int c = DxfReadCode(f);
        if (c == DxfReadFailed) return false;
        if (c == 0) return SeekTo(f, p);
        if (!DxfSkipValue(f, c)) return false;
    }
}

// The index serves twice in SeekSection: as the slot in f->sections and as the number of the bit
// in f->state.
int SectionIndex(const char* name)
{
    static const char* const names[4] = {"HEADER", "TABLES", "BLOCKS", "ENTITIES"};
    for (int i = 0; i < 4; ++i)
        if (std::strcmp(names[i], name) == 0) return i;
    return -1;
}

// The first successful search stores the offset just past the section's name and sets its bit;
// later calls seek straight there. The stored offset holds only as long as the file's contents
// stay put.
int SeekSection(DxfFile* f, const char* name)
{
    if (!Readable(f)) return 0;
    const int i = SectionIndex(name);
    const int bit = 1 << i;
    if (f->state & bit) return SeekTo(f, f->sections[i]) ? 1 : 0;
    const std::int64_t start = Tell(f);
    if (start < 0) return 0;
    auto search = [&]() {
        return i == 0 ? DxfFindGroup(f, 2, "HEADER", nullptr)
                      : DxfFindGroupPair(f, 0, "SECTION", 2, name, nullptr);
    };
    // The search runs forward from the current place first and is repeated from the first group
    // only when that fails, so sections may be asked for in any order. If both fail, the place
    // held on entry is restored.
    int found = search();
    if (!found && DxfRewind(f)) found = search();
    if (!found) {
        SeekTo(f, start);
        return 0;
    }
    f->sections[i] = Tell(f);
    f->state |= bit;
    return 1;
}

}  // namespace

// ---- values ----------------------------------------------------------------------------------

int DxfReadCode(DxfFile* file)
{
    // Leaves the stream at the group's value. The caller must then read or skip that value with
    // the same code, or the next call would take value data for a code.
    if (!Readable(file)) return DxfReadFailed;
    if (Binary(file)) {
        const int c = std::getc(file->stream);
        if (c == EOF) return DxfReadFailed;
        // In a binary file a code is one byte, and 255 announces a two-byte code, low byte first:
        // 255, E9, 03 gives 0x03E9, which is 1001.
        if (c != 255) return c;
        unsigned char b[2];
        if (!ReadBytes(file, b, 2)) return DxfReadFailed;
        const int code = b[0] | (b[1] << 8);
        // The same upper limit as for ASCII codes, so both forms accept one range.
        return code <= 32767 ? code : DxfReadFailed;
    }
    char line[kLine];
    long v;
    if (!ReadLine(file, line) || !ParseLong(line, 0, 32767, &v)) return DxfReadFailed;
    return static_cast<int>(v);
}

// A null destination or a size of zero still consumes the value, which is how DxfSkipValue passes
// over text. The value is read completely before the destination is touched, so a failed read
// leaves it unchanged.
int DxfReadText(DxfFile* file, char* destination, int size)
{
    if (!Readable(file)) return 0;
    char value[kLine];
    if (Binary(file)) {
        int n = 0;
        for (;;) {
            const int c = std::getc(file->stream);
            if (c == EOF) return 0;
            if (c == 0 || c == '\r' || c == '\n') break;
            // A binary text of more than 511 characters fails, while an ASCII line of that length
            // is cut and accepted.
            if (n == kLine - 1) return 0;
            value[n++] = static_cast<char>(c);
        }
        value[n] = 0;
    } else if (!ReadLine(file, value)) {
        return 0;
    }
    if (destination && size > 0)
        CopyTextToSlot(reinterpret_cast<unsigned char*>(destination), size, value);
    return 1;
}

int DxfReadInt(DxfFile* file, int* destination)
{
    if (!Readable(file)) return 0;
    if (Binary(file)) {
        unsigned char b[2];
        if (!ReadBytes(file, b, 2)) return 0;
        // The cast through int16_t restores the sign: FE FF is 65534 as a plain sum and -2 after
        // it. ASCII values may use the full int range.
        const auto v = static_cast<std::int16_t>(b[0] | (b[1] << 8));
        if (destination) *destination = v;
        return 1;
    }
    char line[kLine];
    long v;
    if (!ReadLine(file, line) || !ParseLong(line, INT_MIN, INT_MAX, &v)) return 0;
    if (destination) *destination = static_cast<int>(v);
    return 1;
}

int DxfReadReal(DxfFile* file, double* destination)
{
    if (!Readable(file)) return 0;
    double v;
    if (Binary(file)) {
        unsigned char b[8];
        if (!ReadBytes(file, b, 8)) return 0;
        // Copied rather than cast, because the byte buffer need not be aligned for a double. The
        // bytes are taken in the machine's own order.
        std::memcpy(&v, b, 8);
        if (!std::isfinite(v)) return 0;
    } else {
        char line[kLine];
        if (!ReadLine(file, line) || !ParseReal(line, &v)) return 0;
    }
    if (destination) *destination = v;
    return 1;
}

// The code alone decides the value's form and its length in a binary file. size matters only for
// text; numbers go through the slot setters, so the destination must have room for the whole
// number.
int DxfReadValue(DxfFile* file, int code, void* destination, int size)
{
    if (!Readable(file)) return 0;
    auto* out = static_cast<unsigned char*>(destination);
    switch (DxfValueType(code)) {
        case DxfValueText:
            return DxfReadText(file, static_cast<char*>(destination), size);
        case DxfValueReal: {
            double v;
            if (!DxfReadReal(file, &v)) return 0;
            if (out) DxfSlotSetReal(out, v);
            return 1;
        }
        case DxfValueInt: {
            int v;
            if (!DxfReadInt(file, &v)) return 0;
            if (out) DxfSlotSetInt(out, v);
            return 1;
        }
        case DxfValueLong: {
            int v;
            if (!ReadLong32(file, &v)) return 0;
            if (out) DxfSlotSetInt(out, v);
            return 1;
        }
        default:
            // A code of unknown type has no known length in a binary file, so reading cannot go
            // on. In ASCII any value is one line and can be passed over; the destination is then
            // left as it was.
            if (Binary(file)) return 0;
            return DxfReadText(file, nullptr, 0);
    }
}

int DxfSkipValue(DxfFile* file, int code)
{
    return DxfReadValue(file, code, nullptr, 0);
}

// Goes to the first group rather than to byte 0: a binary file starts with 22 bytes that are not
// groups, and DxfReadCode would take them for codes.
int DxfRewind(DxfFile* file)
{
    if (!Readable(file) || !SeekTo(file, 0)) return 0;
    if (Binary(file)) {
        unsigned char head[22];
        if (!ReadBytes(file, head, 22)) return 0;
    }
    return 1;
}

// ---- searches --------------------------------------------------------------------------------

int DxfFindGroup(DxfFile* file, int code, const char* text, std::int64_t* position)
{
    if (!Readable(file)) return 0;
    const std::int64_t start = Tell(file);
    if (start < 0) return 0;
    char value[kLine];
    for (;;) {
        const std::int64_t p = Tell(file);
        if (position) *position = p;
        const int c = DxfReadCode(file);
        if (c == DxfReadFailed) break;
        const int type = DxfValueType(c);
        if (type == DxfValueNone && Binary(file)) return 0;
        if (type == DxfValueText) {
            // A text match on the code alone stops in front of the value so that the caller can
            // read it. Matches on text, and on codes with numbers, stop behind the value; text is
            // ignored for numbers.
            if (c == code && !text) return 1;
            if (!DxfReadText(file, value, kLine)) break;
            if (c == code && TextEquals(value, text)) return 1;
            // The end mark stops the search even if more bytes follow. A caller asking for code 0
            // without text does not get this far: it is handed the end mark like any other group.
            if ((c == 0 || c == 9) && std::strcmp(value, "EOF") == 0) break;
            continue;
        }
        if (!DxfSkipValue(file, c)) break;
        if (c == code) return 1;
    }
    // Going back also clears the stream's end-of-file state, so reading can continue after a
    // failed search.
    SeekTo(file, start);
    return 0;
}

int DxfFindGroupPair(DxfFile* file, int code1, const char* text1, int code2, const char* text2,
                     std::int64_t* position)
{
    // The two groups must follow each other directly. On success the stream is behind the second
    // value and *position, written only then, holds the offset of the first group.
    if (!Readable(file)) return 0;
    const std::int64_t start = Tell(file);
    if (start < 0) return 0;
    char value[kLine];
    bool previous = false;
    std::int64_t first = -1;
    for (;;) {
        const std::int64_t p = Tell(file);
        const int c = DxfReadCode(file);
        if (c == DxfReadFailed) break;
        const int type = DxfValueType(c);
        if (type == DxfValueNone && Binary(file)) return 0;
        value[0] = 0;
        if (type == DxfValueText) {
            if (!DxfReadText(file, value, kLine)) break;
        } else if (!DxfSkipValue(file, c)) {
            break;
        }
        const bool isText = type == DxfValueText;
        // The pair is tested before the end mark and before previous is renewed, so each group can
        // close one pair and open the next. A text2 cannot match a group that holds a number.
        if (previous && c == code2 && (!text2 || (isText && std::strcmp(value, text2) == 0))) {
            if (position) *position = first;
            return 1;
        }
        if (text1 && isText && (c == 0 || c == 9) && std::strcmp(value, "EOF") == 0) break;
        previous = c == code1 && (!text1 || (isText && std::strcmp(value, text1) == 0));
        first = p;
    }
    SeekTo(file, start);
    return 0;
}

// Counts from the current group to the end and then returns to it. 0 covers both no match and an
// unreadable file; -1 means that the old place could not be restored.
int DxfCountGroups(DxfFile* file, int code, const char* text)
{
    if (!Readable(file)) return 0;
    const std::int64_t start = Tell(file);
    if (start < 0) return 0;
    int n = 0;
    while (DxfFindGroup(file, code, text, nullptr)) {
        ++n;
        // A match on the code alone stops before its value.
        if (!text && DxfValueType(code) == DxfValueText && !DxfSkipValue(file, code)) break;
    }
    return SeekTo(file, start) ? n : -1;
}

// ---- sections and blocks ---------------------------------------------------------------------

int DxfSeekHeader(DxfFile* file)
{
    return SeekSection(file, "HEADER");
}

int DxfSeekTables(DxfFile* file)
{
    return SeekSection(file, "TABLES");
}

int DxfSeekBlocks(DxfFile* file)
{
    return SeekSection(file, "BLOCKS");
}

int DxfSeekEntities(DxfFile* file)
{
    return SeekSection(file, "ENTITIES");
}

// Rebuilds the list from nothing and puts the stream back afterwards. It answers 1 only if the
// scan reaches the section's end; after a failure the blocks found so far stay in the list.
int DxfIndexBlocks(DxfFile* file)
{
    if (!Readable(file)) return 0;
    const std::int64_t start = Tell(file);
    if (start < 0) return 0;
    PocketFreeList(file->blocks, FreeItem);
    file->blocks = PocketNewList();
    if (!file->blocks) return 0;
    int ok = 0;
    if (DxfSeekBlocks(file)) {
        char value[kLine];
        for (;;) {
            if (!DxfFindGroup(file, 0, nullptr, nullptr) || !DxfReadText(file, value, kLine)) break;
            if (std::strcmp(value, "ENDSEC") == 0 || std::strcmp(value, "SECTION") == 0) {
                ok = 1;
                break;
            }
            if (std::strcmp(value, "BLOCK") != 0) continue;
            DxfBlockRef* ref = DxfNewBlockRef();
            if (!ref) break;
            // This is the block's first group after the word BLOCK. DxfSeekBlock returns to it,
            // and the block's header groups are read from there.
            ref->position = Tell(file);
            // The name among the block's own groups; a block without one
            // keeps an empty name rather than the next block's.
            bool read = true;
            for (;;) {
                const std::int64_t p = Tell(file);
                const int c = DxfReadCode(file);
                if (c == 2) {
                    read = DxfReadText(file, ref->name, 32) != 0;
                    break;
                }
                if (c == 0 || c == DxfReadFailed) {
                    // A code 0 before any name belongs to the next record. It is given back so
                    // that the outer search sees it, which matters when it is the ENDSEC or
                    // another BLOCK.
                    read = c == 0 && SeekTo(file, p);
                    break;
                }
                if (!DxfSkipValue(file, c)) {
                    read = false;
                    break;
                }
            }
            if (!read || !PocketListAppend(file->blocks, ref)) {
                PocketFreeBlock(ref);
                break;
            }
        }
    }
    SeekTo(file, start);
    return ok;
}

int DxfSeekBlock(DxfFile* file, const char* name)
{
    if (!Readable(file)) return 0;
    if (!name) return DxfSeekEntities(file);
    // The index is built on first use. A partial list counts as built and is not scanned again;
    // only DxfIndexBlocks called directly replaces it. With duplicate names the first block wins.
    if (!file->blocks) DxfIndexBlocks(file);
    for (PocketNode* n = PocketListHead(file->blocks); n; n = n->next) {
        const auto* ref = static_cast<const DxfBlockRef*>(n->item);
        if (std::strncmp(ref->name, name, 32) == 0) return SeekTo(file, ref->position) ? 1 : 0;
    }
    return 0;
}

int DxfSeek(DxfFile* file, const char* name, int what)
{
    switch (what) {
        case 0: return DxfSeekBlock(file, name);
        case 1: return DxfSeekBlocks(file);
        case 2:
            return DxfSeekTables(file) && DxfFindGroup(file, 2, name, nullptr) &&
                   DxfFindGroup(file, 70, nullptr, nullptr);
        case 3: {
            if (!Readable(file) || !name) return 0;
            // For this choice name is not text but points to four bytes holding a file offset.
            // They are copied because the pointer need not be aligned; a negative offset is
            // refused by SeekTo.
            std::int32_t p;
            std::memcpy(&p, name, 4);
            return SeekTo(file, p) ? 1 : 0;
        }
        case 4: return DxfSeekHeader(file);
        default: return 0;
    }
}

// Reads one group elsewhere and returns its code, with the current place kept. If that place
// cannot be restored the call fails, although the destination may already be filled.
int DxfReadAt(DxfFile* file, std::int64_t position, void* destination, int size)
{
    if (!Readable(file)) return DxfReadFailed;
    const std::int64_t here = Tell(file);
    if (here < 0 || !SeekTo(file, position)) return DxfReadFailed;
    int code = DxfReadCode(file);
    if (code != DxfReadFailed && !DxfReadValue(file, code, destination, size)) code = DxfReadFailed;
    return SeekTo(file, here) ? code : DxfReadFailed;
}

// ---- records ---------------------------------------------------------------------------------

int DxfReadRecord(DxfFile* file, unsigned char* buffer, const int* layout,
                  unsigned char* sawLinetype, unsigned char* sawColour)
{
    if (sawLinetype) *sawLinetype = 0;
    if (sawColour) *sawColour = 0;
    if (!Readable(file) || !buffer || !layout) return DxfReadFailed;
    const int* repeat = nullptr;
    // Codes listed here fill several slots in turn, and counters[k] tells how many values of
    // repeat[k] are stored. Up to 16 fit on the stack; more need a heap block, so every later exit
    // goes through finish.
    const int repeats = RepeatList(layout, &repeat);
    int fixedCounters[16] = {};
    int* counters = fixedCounters;
    if (repeats > 16) {
        counters = reinterpret_cast<int*>(NewAlloc(sizeof(int) * static_cast<std::size_t>(repeats)));
        if (!counters) return DxfReadFailed;
        std::memset(counters, 0, sizeof(int) * static_cast<std::size_t>(repeats));
    }
    auto finish = [&](int result) {
        if (counters != fixedCounters) PocketFreeBlock(counters);
        return result;
    };
    int apps = 0;
    int count = 0;
    char text[kLine];
    for (;;) {
        const std::int64_t p = Tell(file);
        if (p < 0) return finish(DxfReadFailed);
        const int c = DxfReadCode(file);
        if (c == DxfReadFailed) return finish(DxfReadFailed);
        // The first 1001 may open the application record being read; a second one starts another
        // record and ends this one.
        if (c == 1001 && ++apps == 2) return finish(SeekTo(file, p) ? 1001 : DxfReadFailed);
        if (c == 0 || c == 9) return finish(SeekTo(file, p) ? c : DxfReadFailed);
        // The two flags are set before the slot search, so they tell what the file held even if
        // the template has no slot for it.
        if (c == 6 && sawLinetype) *sawLinetype = 1;
        if (c == 62 && sawColour) *sawColour = 1;
        int which = -1;
        for (int k = 0; k < repeats; ++k)
            if (repeat[k] == c) which = k;
        const int wanted = which >= 0 ? counters[which] : 0;
        Walk walk(layout);
        Slot s;
        bool found = false;
        int seen = 0;
        while (walk.Next(s)) {
            if (s.code != c) continue;
            // The nth value of a repeated code goes to its nth slot. With two slots for 40, the
            // second 40 has wanted 1: the first slot is passed at seen 0 and the second is taken
            // at seen 1. A third finds none and is skipped. A code that is not listed keeps wanted
            // 0, so a later value overwrites the earlier one.
            if (s.role == RoleValue && seen++ != wanted) continue;
            if (s.role == RoleValue || s.role == RoleListCode || s.role == RoleArray) {
                found = true;
                break;
            }
        }
        if (!found) {
            if (c == 1001) return finish(SeekTo(file, p) ? 1001 : DxfReadFailed);
            if (!DxfSkipValue(file, c)) return finish(DxfReadFailed);
            continue;
        }
        unsigned char* slot = buffer + s.offset;
        if (s.role == RoleValue) {
            if (!DxfReadValue(file, c, slot, s.size)) return finish(DxfReadFailed);
            if (which >= 0) ++counters[which];
            // The declared count limits the array values that come after it. Before it arrives the
            // limit is 0, so earlier array values are dropped.
            if (s.mode == DxfMarkCount) count = DxfSlotGetInt(slot);
            continue;
        }
        if (s.role == RoleListCode) {
            if (!DxfReadText(file, text, kLine)) return finish(DxfReadFailed);
            auto* list = static_cast<PocketList*>(DxfSlotPointer(slot));
            if (!list) {
                // The list is made for the first value only, so a record without such groups keeps
                // an empty slot. Each text is copied because the buffer is reused by the next
                // group.
                list = PocketNewList();
                if (!list || !DxfSlotSetPointer(slot, list)) {
                    PocketDeleteList(list);
                    return finish(DxfReadFailed);
                }
            }
            char* copy = CopyText(text);
            if (!copy || !PocketListAppend(list, copy)) {
                PocketFreeBlock(copy);
                return finish(DxfReadFailed);
            }
            continue;
        }
        // An array grows with the values that come, never to a size the file
        // merely declares; values beyond the declared count are dropped.
        unsigned char value[kLine];
        const int size = DxfGroupSize(c);
        if (!DxfReadValue(file, c, value, size)) return finish(DxfReadFailed);
        auto* array = static_cast<Array*>(DxfSlotPointer(slot));
        const int held = array ? array->count : 0;
        if (size <= 0 || held >= count) continue;
        if (!array || array->count == array->capacity) {
            // Doubling from 8, capped at the declared count: with 20 declared, the capacities are
            // 8, 16 and 20.
            int capacity = array ? array->capacity * 2 : 8;
            if (capacity > count) capacity = count;
            auto* grown = static_cast<Array*>(PocketRealloc(
                array, sizeof(Array) + static_cast<std::size_t>(capacity) * static_cast<std::size_t>(size)));
            if (!grown) return finish(DxfReadFailed);
            if (!array) {
                grown->count = 0;
                grown->size = size;
            }
            grown->capacity = capacity;
            array = grown;
            // The block may have moved when it grew, so the slot has to receive the new address
            // before the next value looks it up.
            if (!DxfSlotSetPointer(slot, array)) {
                PocketFreeBlock(array);
                return finish(DxfReadFailed);
            }
        }
        std::memcpy(array->data + array->count * size, value, static_cast<std::size_t>(size));
        ++array->count;
    }
}

// ---- the walk --------------------------------------------------------------------------------

namespace {

// The groups of an application no one registered, or whose template holds
// none of them: up to the next entity, variable or application.
bool SkipApp(DxfFile* f)
{
    if (DxfReadCode(f) != 1001 || !DxfReadText(f, nullptr, 0)) return false;
    for (;;) {
        const std::int64_t p = Tell(f);
        const int c = DxfReadCode(f);
        if (c == DxfReadFailed) return false;
        if (c == 0 || c == 9 || c == 1001) return SeekTo(f, p);
        if (!DxfSkipValue(f, c)) return false;
    }
}

// Needed ahead because ReadEntity and ReadChildren call each other. The nesting ends at the
// children, since vertices and attributes do not read children of their own.
DxfEntity* ReadEntity(DxfFile* f, int kind, std::int64_t position);

bool ReadChildren(DxfFile* f, DxfEntity* e)
{
    const int childKind = e->kind == DxfKindPolyline ? DxfKindVertex : DxfKindAttrib;
    unsigned char* slot = nullptr;
    {
        Walk walk(e->layout);
        Slot s;
        while (walk.Next(s))
            if (s.role == RoleChildren) slot = e->values + s.offset;
    }
    // A template without a place for children leaves them in the stream, to be met next by the
    // caller's walk.
    if (!slot) return true;
    char name[32];
    for (;;) {
        const std::int64_t p = Tell(f);
        if (DxfReadCode(f) != 0 || !DxfReadText(f, name, 32)) return false;
        if (std::strcmp(name, "SEQEND") == 0) return SkipToGroup0(f);
        if (DxfKindOfName(name) != childKind) return SeekTo(f, p);  // no SEQEND: the sequence ends here
        DxfEntity* child = ReadEntity(f, childKind, p);
        if (!child) return false;
        auto* list = static_cast<PocketList*>(DxfSlotPointer(slot));
        if (!list) {
            list = PocketNewList();
            if (!list || !DxfSlotSetPointer(slot, list)) {
                PocketDeleteList(list);
                DxfFreeEntity(child);
                return false;
            }
        }
        if (!PocketListAppend(list, child)) {
            DxfFreeEntity(child);
            return false;
        }
    }
}

// Called with the stream just behind the entity's name; position is the offset of its group 0. A
// non-null result leaves the stream at the next group 0 and belongs to the caller.
DxfEntity* ReadEntity(DxfFile* f, int kind, std::int64_t position)
{
    DxfEntity* e = DxfNewEntity(kind, f);
    if (!e) return nullptr;
    e->position = position;
    // Whether vertices follow is the file's to say, not the constructor's.
    if (kind == DxfKindPolyline) DxfEntitySetInt(e, 66, 0, 0);
    unsigned char linetype = 0, colour = 0;
    int r = DxfReadRecord(f, e->values, e->layout, &linetype, &colour);
    e->linetypeByLayer = !linetype;
    e->colourByLayer = !colour;
    while (r == 1001) {
        const std::int64_t p = Tell(f);
        char app[32] = "";
        // The name is only looked at: the stream returns to the 1001 because DxfReadRecord and
        // SkipApp both expect to start there.
        if (DxfReadCode(f) != 1001 || !DxfReadText(f, app, 32) || !SeekTo(f, p)) {
            r = DxfReadFailed;
            break;
        }
        if (DxfFindApp(f, app)) {
            DxfAppData* d = DxfNewAppData(f, app);
            if (!d) {
                r = DxfReadFailed;
                break;
            }
            r = DxfReadRecord(f, d->values, d->layout, nullptr, nullptr);
            // An unmoved stream means the template refused its very first group and returned 1001
            // at once. Without this test the loop would meet the same application forever; instead
            // it falls through to SkipApp.
            if (r != DxfReadFailed && Tell(f) != p) {
                if (!e->appData) e->appData = PocketNewList();
                if (!e->appData || !PocketListAppend(e->appData, d)) {
                    DxfFreeAppData(d);
                    r = DxfReadFailed;
                }
                continue;
            }
            DxfFreeAppData(d);
            if (r == DxfReadFailed) break;
        }
        if (!SkipApp(f)) {
            r = DxfReadFailed;
            break;
        }
        const std::int64_t q = Tell(f);
        // SkipApp stops before a 0, 9 or 1001, and that code becomes the new r: 1001 goes round
        // again, 0 ends the entity normally and 9 makes it fail below.
        r = DxfReadCode(f);
        if (r == DxfReadFailed || !SeekTo(f, q)) r = DxfReadFailed;
    }
    if (r != 0) {
        DxfFreeEntity(e);
        return nullptr;
    }
    if ((kind == DxfKindPolyline || kind == DxfKindInsert) && DxfEntityInt(e, 66, 0) == 1 &&
        !ReadChildren(f, e)) {
        DxfFreeEntity(e);
        return nullptr;
    }
    return e;
}

}  // namespace

// Answers 1 only when the expected end mark is reached. On 0 the entities read so far remain in
// out, so the caller has to release them in both cases.
int DxfReadEntities(DxfFile* file, const char* block, PocketList* out)
{
    if (!Readable(file) || !out) return 0;
    if (block) {
        // The indexed place lies in the block's own header groups, which are passed over to reach
        // its first entity.
        if (!DxfSeekBlock(file, block) || !SkipToGroup0(file)) return 0;
    } else if (!DxfSeekEntities(file)) {
        return 0;
    }
    const char* end = block ? "ENDBLK" : "ENDSEC";
    char name[32];
    for (;;) {
        const std::int64_t p = Tell(file);
        if (DxfReadCode(file) != 0 || !DxfReadText(file, name, 32)) return 0;
        if (std::strcmp(name, end) == 0) return 1;
        const int kind = DxfKindOfName(name);
        if (kind == 0 || !DxfTemplateOf(kind, DxfGetRelease(file))) {
            // An entity this library does not model, or a stray SEQEND.
            if (std::strcmp(name, "ENDSEC") == 0 || std::strcmp(name, "EOF") == 0 ||
                std::strcmp(name, "SECTION") == 0 || std::strcmp(name, "ENDBLK") == 0 ||
                std::strcmp(name, "BLOCK") == 0)
                return 0;
            // These names end or open a container, so meeting one before the expected mark means
            // the walk has run too far. Any other unknown name loses just its own groups.
            if (!SkipToGroup0(file)) return 0;
            continue;
        }
        DxfEntity* e = ReadEntity(file, kind, p);
        if (!e) return 0;
        if (!PocketListAppend(out, e)) {
            DxfFreeEntity(e);
            return 0;
        }
    }
}

}  // namespace tessarina
