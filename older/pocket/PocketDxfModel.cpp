// DXF entity model: kinds, templates, value buffers, entities and their
// constructors, application data, the entity filter and curve conversion.
#include <cmath>
#include <cstring>

#include "older/pocket/PocketArc.h"
#include "older/pocket/PocketDxfInternal.h"
#include "older/pocket/PocketPolyline.h"
#include "older/pocket/PocketUtil.h"

namespace tessarina {

namespace dxf {

// A repeat list sits ahead of the groups and takes no room in the buffer, so the walk starts after
// it: with a count of 6 the first entry read is index 8. A negative count is treated as zero. The
// walk keeps the pointer, so the layout must outlive it.
Walk::Walk(const int* layout) : t_(layout)
{
    if (t_ && t_[0] == DxfMarkRepeat) i_ = 2 + (t_[1] > 0 ? t_[1] : 0);
}

// Entries from zero up are group codes and give one slot each; negative entries are marks that
// change the state for what follows. Many marks yield no slot, hence the loop. Offsets are running
// sums of sizes without padding, so a slot's place depends on the entries before it: codes 8, 62
// and 40 in a row sit at 0, 32 and 36.
bool Walk::Next(Slot& out)
{
    if (!t_) return false;
    for (;;) {
        const int e = t_[i_];
        // The index is not moved past the end mark, so calling again on a finished walk returns
        // false again.
        if (e == DxfMarkEnd) return false;
        ++i_;
        if (e >= 0) {
            // Codes after a text list mark share the list's offset and have size 0. Their texts
            // live in that list, so they must not shift the groups that come later.
            if (inList_) {
                out = {e, listOffset_, 0, DxfMarkTextList, rule_, RoleListCode};
                return true;
            }
            // The array mark turns just the next code into a 4-byte handle, whatever the size of
            // its values. The code after that is a plain value again, though mode_ stays as it is
            // until another mark changes it.
            if (arrayNext_) {
                arrayNext_ = false;
                out = {e, offset_, 4, DxfMarkArray, rule_, RoleArray};
                offset_ += 4;
                return true;
            }
            out = {e, offset_, DxfGroupSize(e), mode_, rule_, RoleValue};
            offset_ += out.size;
            return true;
        }
        // A filler only moves the offset. It is handled before inList_ is cleared, so it leaves an
        // open text list, the mode and the default rule as they were.
        if (e == DxfMarkFiller) {
            offset_ += 4;
            continue;
        }
        inList_ = false;
        switch (e) {
            case DxfMarkPosition:
                out = {e, offset_, 8, mode_, rule_, RolePosition};
                offset_ += 8;
                return true;
            case DxfMarkChildren:
                out = {e, offset_, 4, mode_, rule_, RoleChildren};
                offset_ += 4;
                return true;
            case DxfMarkTextList:
                inList_ = true;
                listOffset_ = offset_;
                mode_ = e;
                out = {e, offset_, 4, mode_, rule_, RoleList};
                offset_ += 4;
                return true;
            // The default goes back to zero here; otherwise a 1 or -1 set by an earlier mark would
            // carry over to the groups after this one.
            case DxfMarkCount:
            case DxfMarkNonZero:
            case DxfMarkAlways:
                rule_ = 0;
                mode_ = e;
                break;
            case DxfMarkArray:
                rule_ = 0;
                mode_ = e;
                arrayNext_ = true;
                break;
            case DxfMarkNotOne:
                rule_ = 1;
                mode_ = e;
                break;
            case DxfMarkNotMinusOne:
                rule_ = -1;
                mode_ = e;
                break;
            // These two change the writing mode but keep the default rule, so a rule of 1 set
            // earlier still holds for the codes that follow.
            case DxfMarkZeroText:
            case DxfMarkStandard:
                mode_ = e;
                break;
            default:
                break;
        }
    }
}

// The codes are handed out as a pointer into the layout itself, not a copy, and stay valid as long
// as the layout does. Pass null to learn just the count.
int RepeatList(const int* layout, const int** codes)
{
    if (!layout || layout[0] != DxfMarkRepeat || layout[1] <= 0) return 0;
    if (codes) *codes = layout + 2;
    return layout[1];
}

unsigned char* NewAlloc(std::size_t size)
{
    return static_cast<unsigned char*>(PocketAlloc(size));
}

// Null becomes an empty string, so a null result means the allocation failed. The caller owns the
// copy and releases it with FreeItem or PocketFreeBlock.
char* CopyText(const char* text)
{
    if (!text) text = "";
    const std::size_t n = std::strlen(text);
    char* copy = reinterpret_cast<char*>(NewAlloc(n + 1));
    if (copy) std::memcpy(copy, text, n + 1);
    return copy;
}

// Has the signature PocketFreeList takes, for lists whose items are single blocks, such as the
// strings from CopyText.
void FreeItem(void* item)
{
    PocketFreeBlock(item);
}

// Cuts the text to fit and terminates it: a 32-byte slot keeps at most 31 characters. Bytes after
// the terminator keep their old contents, so a shorter text does not wipe the tail of a longer
// one.
void CopyTextToSlot(unsigned char* slot, int size, const char* text)
{
    if (!slot || size <= 0) return;
    if (!text) text = "";
    std::size_t n = std::strlen(text);
    if (n > static_cast<std::size_t>(size - 1)) n = static_cast<std::size_t>(size - 1);
    std::memcpy(slot, text, n);
    slot[n] = 0;
}

// Frees what the handle slots own but not the buffer. The layout must be the one the buffer was
// made with, or plain values would be read as handles. Each slot is cleared after its object is
// freed, which returns the handle for reuse and makes a second call find nothing to free. Children
// are entities, so their own contents go with them.
void ReleaseContents(unsigned char* buffer, const int* layout)
{
    if (!buffer || !layout) return;
    Walk walk(layout);
    Slot s;
    while (walk.Next(s)) {
        unsigned char* slot = buffer + s.offset;
        switch (s.role) {
            case RoleArray:
                PocketFreeBlock(DxfSlotPointer(slot));
                DxfSlotSetPointer(slot, nullptr);
                break;
            case RoleChildren:
                PocketFreeList(static_cast<PocketList*>(DxfSlotPointer(slot)), DxfFreeEntityItem);
                DxfSlotSetPointer(slot, nullptr);
                break;
            case RoleList:
                PocketFreeList(static_cast<PocketList*>(DxfSlotPointer(slot)), FreeItem);
                DxfSlotSetPointer(slot, nullptr);
                break;
            default:
                break;
        }
    }
}

}  // namespace dxf

using namespace dxf;

// ---- kinds and templates ---------------------------------------------------------------------

namespace {

struct KindName {
    int kind;
    const char* name;
};

// Serves both directions, name to kind and kind to name, so a kind needs one row here as well as a
// case in DxfTemplateOf. The order of rows does not matter as long as names and kinds stay unique.
constexpr KindName kKinds[] = {
    {DxfKindPoint, "POINT"},   {DxfKindVertex, "VERTEX"},       {DxfKindLine, "LINE"},
    {DxfKindCircle, "CIRCLE"}, {DxfKindArc, "ARC"},             {DxfKindTrace, "TRACE"},
    {DxfKindSolid, "SOLID"},   {DxfKindPolyline, "POLYLINE"},   {DxfKind3dLine, "3DLINE"},
    {DxfKind3dFace, "3DFACE"}, {DxfKindText, "TEXT"},           {DxfKindShape, "SHAPE"},
    {DxfKindInsert, "INSERT"}, {DxfKindAttdef, "ATTDEF"},       {DxfKindAttrib, "ATTRIB"},
    {DxfKindDimension, "DIMENSION"}, {DxfKindViewport, "VIEWPORT"},
};

// The common head of the release 11 templates. It differs from H10 by code 67, whose 4 bytes push
// every later slot along, so an offset found with one release's template does not fit the other's
// buffer.
#define H11 -1009, 8, 5, -1006, 6, 39, 62, 67, 210, 220, 230, -1008
#define H10 -1009, 8, 5, -1006, 6, 39, 62, 210, 220, 230, -1008
// The codes of one point's three coordinates: P3(10) gives 10, 20, 30. SetPoint relies on the same
// step of ten.
#define P3(c) c, c + 10, c + 20

// The order of entries fixes the buffer layout, and a mark holds until another replaces its
// effect, so moving or adding an entry can change the defaults of its neighbours as well as their
// offsets. Entities point at these tables and do not copy them.
const int kPoint11[] = {H11, P3(10), -1006, 50, -1002};
const int kPoint10[] = {H10, P3(10), -1006, 50, -1002};
const int kVertex11[] = {H11, P3(10), -1013, -1014, 40, 41, -1006, 42, 70, -1017, 71, 72, 73, 74,
                         50, -1002};
const int kVertex10[] = {H10, P3(10), -1013, -1014, 40, 41, -1006, 42, 70, 50, -1002};
const int kLine11[] = {H11, P3(10), P3(11), -1002};
const int kLine10[] = {H10, P3(10), P3(11), -1002};
const int kCircle11[] = {H11, P3(10), 40, -1002};
const int kCircle10[] = {H10, P3(10), 40, -1002};
const int kArc11[] = {H11, P3(10), 40, 50, 51, -1002};
const int kArc10[] = {H10, P3(10), 40, 50, 51, -1002};
const int kTrace11[] = {H11, P3(10), P3(11), P3(12), P3(13), -1002};
const int kTrace10[] = {H10, P3(10), P3(11), P3(12), P3(13), -1002};
const int kSolid11[] = {H11, P3(10), P3(11), P3(12), P3(13), -1002};
const int kPolyline11[] = {H11, -1006, 66, -1017, -1008, P3(10), 70, -1017, -1013, -1014, 40, 41,
                           -1006, -1012, 71, 72, 73, 74, 75, -1011, -1003, -1002};
const int kPolyline10[] = {H10, -1006, 66, -1008, P3(10), 70, -1013, -1014, 40, 41,
                           -1006, -1012, 71, 72, 73, 74, 75, -1011, -1003, -1002};
const int k3dFace11[] = {H11, P3(10), P3(11), P3(12), P3(13), -1006, 70, -1002};
const int k3dFace10[] = {H10, P3(10), P3(11), P3(12), P3(13), -1006, 70, -1002};
const int kText11[] = {H11, P3(10), 40, 1, -1006, 50, -1007, 41, -1006, 51, -1010, 7, -1006, 71, 72,
                       73, -1017, -1008, P3(11), -1002};
const int kText10[] = {H10, P3(10), 40, 1, -1006, 50, -1007, 41, -1006, 51, -1010, 7, -1006, 71, 72,
                       P3(11), -1002};
const int kShape11[] = {H11, P3(10), 40, 2, -1006, 50, -1007, 41, -1006, 51, -1002};
const int kShape10[] = {H10, P3(10), 40, 2, -1006, 50, -1007, 41, -1006, 51, -1002};
const int kInsert11[] = {H11, -1006, 66, -1008, 2, -1017, P3(10), -1007, 41, 42, 43, -1006, 50,
                         -1007, 70, 71, -1006, 44, 45, -1011, -1003, -1002};
const int kInsert10[] = {H10, -1006, 66, -1008, 2, P3(10), -1007, 41, 42, 43, -1006, 50,
                         -1007, 70, 71, -1006, 44, 45, -1011, -1003, -1002};
// The ATTDEF tables carry code 3 and the ATTRIB tables do not; otherwise the two kinds list the
// same codes, which is why one helper can fill both.
const int kAttdef11[] = {H11, P3(10), 40, 1, 3, 2, 70, -1006, 73, 50, -1007, 41, -1006, 51, -1010, 7,
                         71, 72, 74, -1017, P3(11), -1002};
const int kAttdef10[] = {H10, P3(10), 40, 1, 3, 2, 70, -1006, 73, 50, -1007, 41, -1006, 51, -1010, 7,
                         71, 72, P3(11), -1002};
const int kAttrib11[] = {H11, P3(10), 40, 1, 2, 70, -1006, 73, 50, -1007, 41, -1006, 51, -1010, 7,
                         71, 72, 74, -1017, P3(11), -1002};
const int kAttrib10[] = {H10, P3(10), 40, 1, 2, 70, -1006, 73, 50, -1007, 41, -1006, 51, -1010, 7,
                         71, 72, P3(11), -1002};
const int kDimension11[] = {H11, 2, -1006, 3, -1008, P3(10), P3(11), P3(12), -1006, 70, 1, -1017,
                            P3(13), P3(14), P3(15), P3(16), 40, 50, 51, 52, 53, -1002};
const int kDimension10[] = {H10, 2, P3(10), P3(11), P3(12), 70, 1, P3(13), P3(14), P3(15), P3(16),
                            40, 50, -1006, 51, -1002};
// Begins with the repeat list that RepeatList reads: a count of 6 and then six codes. Codes such
// as 1010 and 1002 occur several times among the groups, so setters must pass the occurrence as
// well as the code.
const int kViewport11[] = {-1015, 6, 1002, 1010, 1020, 1030, 1040, 1070, H11, P3(10), 40, 41, 69,
                           68, 1001, 1000, 1002, 1070, -1017, P3(1010), P3(1010),
                           1040, 1040, 1040, 1040, 1040, 1040, 1040,
                           1070, 1070, 1070, 1070, 1070, 1070, 1070, 1070,
                           1040, 1040, 1040, 1040, 1040, 1040, 1040,
                           1070, 1002, -1016, 1003, -1008, 1002, 1002, -1002};
// DxfNewBlockRecord allocates a fixed 744 bytes for the values, so a group added here means
// raising that number too.
const int kBlock11[] = {H11, 2, 70, 3, -1017, P3(10), 1, -1002};
const int kBlock10[] = {H10, 2, 70, P3(10), -1002};

#undef H11
#undef H10
#undef P3

// ---- pointer handles: 4-byte slots on a 64-bit heap --------------------------------------------

void** g_pointers = nullptr;
// A stack of handles given back by DxfSlotSetPointer. It has the same capacity as g_pointers, and
// a handle is pushed only while its entry is still set, so the stack cannot outgrow its block.
unsigned* g_freeHandles = nullptr;
int g_capacity = 0;
// The number of table entries ever handed out; it does not fall when handles are freed. A handle
// above it is not valid.
int g_used = 0;
int g_freeCount = 0;
int g_live = 0;

// A handle is the table index plus one, which leaves 0 free to mean no pointer: the first object
// goes to g_pointers[0] and gets handle 1. Freed handles are used again first, the latest one
// before the others. Returns 0 when the table cannot grow.
unsigned NewHandle(void* pointer)
{
    if (g_freeCount > 0) {
        const unsigned h = g_freeHandles[--g_freeCount];
        g_pointers[h - 1] = pointer;
        ++g_live;
        return h;
    }
    if (g_used == g_capacity) {
        const int capacity = g_capacity ? g_capacity * 2 : 256;
        auto** pointers =
            static_cast<void**>(PocketRealloc(g_pointers, sizeof(void*) * static_cast<std::size_t>(capacity)));
        if (!pointers) return 0;
        // Stored at once because the old block may have moved. If the second allocation then
        // fails, g_capacity still has the old value and the next call simply tries to grow again.
        g_pointers = pointers;
        auto* free = static_cast<unsigned*>(
            PocketRealloc(g_freeHandles, sizeof(unsigned) * static_cast<std::size_t>(capacity)));
        if (!free) return 0;
        g_freeHandles = free;
        g_capacity = capacity;
    }
    g_pointers[g_used++] = pointer;
    ++g_live;
    return static_cast<unsigned>(g_used);
}

// Copied bytewise because slots are packed without padding and a handle need not lie on an aligned
// address.
unsigned HandleOf(const unsigned char* slot)
{
    unsigned h;
    std::memcpy(&h, slot, 4);
    return h;
}

// A null point means the origin. The coordinates go to the first occurrence of code, code + 10 and
// code + 20; a group that the entity's template lacks is skipped without a sign to the caller.
void SetPoint(DxfEntity* e, int code, const double* p)
{
    static const double origin[3] = {0.0, 0.0, 0.0};
    if (!p) p = origin;
    for (int k = 0; k < 3; ++k) DxfEntitySetReal(e, code + 10 * k, 0, p[k]);
}

void SetText(DxfEntity* e, int code, const char* text)
{
    DxfEntitySet(e, code, 0, text ? text : "");
}

// Null and empty style names both become STANDARD, so an entity made through here has a style name
// in its code 7 group.
void SetStyle(DxfEntity* e, const char* style)
{
    SetText(e, 7, style && *style ? style : "STANDARD");
}

// The list in a 4-byte pointer slot, created on first use.
PocketList* ListIn(unsigned char* slot)
{
    // The list is stored behind a handle, and if no handle can be had it is deleted again, so a
    // null return leaves the slot as it was. Once stored, the list belongs to the slot and is
    // freed by ReleaseContents.
    if (!slot) return nullptr;
    auto* list = static_cast<PocketList*>(DxfSlotPointer(slot));
    if (list) return list;
    list = PocketNewList();
    if (!list) return nullptr;
    if (!DxfSlotSetPointer(slot, list)) {
        PocketDeleteList(list);
        return nullptr;
    }
    return list;
}

// Only POLYLINE and INSERT can have children, so other kinds are turned away before the walk. The
// slot is found by role because a child list has no group code to look up.
unsigned char* ChildrenSlot(const DxfEntity* e)
{
    if (!e || (e->kind != DxfKindPolyline && e->kind != DxfKindInsert)) return nullptr;
    Walk walk(e->layout);
    Slot s;
    while (walk.Next(s))
        if (s.role == RoleChildren) return e->values + s.offset;
    return nullptr;
}

}  // namespace

// The match is exact and case sensitive. Unknown and null names give 0, which DxfTemplateOf has no
// template for.
int DxfKindOfName(const char* name)
{
    if (!name) return 0;
    for (const KindName& k : kKinds)
        if (std::strcmp(k.name, name) == 0) return k.kind;
    return 0;
}

const char* DxfNameOfKind(int kind)
{
    for (const KindName& k : kKinds)
        if (k.kind == kind) return k.name;
    return nullptr;
}

// The result is a shared constant table that must not be freed. Any release other than 11 gets the
// release 10 tables, and null means the kind cannot be made for that release.
const int* DxfTemplateOf(int kind, int release)
{
    const bool r11 = release == 11;
    switch (kind) {
        case DxfKindPoint: return r11 ? kPoint11 : kPoint10;
        case DxfKindVertex: return r11 ? kVertex11 : kVertex10;
        case DxfKindLine: return r11 ? kLine11 : kLine10;
        case DxfKindCircle: return r11 ? kCircle11 : kCircle10;
        case DxfKindArc: return r11 ? kArc11 : kArc10;
        case DxfKindTrace: return r11 ? kTrace11 : kTrace10;
        // SOLID has one layout for both releases.
        case DxfKindSolid: return kSolid11;
        case DxfKindPolyline: return r11 ? kPolyline11 : kPolyline10;
        // 3DLINE borrows the LINE tables; the kind stored in the entity is what tells the two
        // apart.
        case DxfKind3dLine: return r11 ? kLine11 : kLine10;
        case DxfKind3dFace: return r11 ? k3dFace11 : k3dFace10;
        case DxfKindText: return r11 ? kText11 : kText10;
        case DxfKindShape: return r11 ? kShape11 : kShape10;
        case DxfKindInsert: return r11 ? kInsert11 : kInsert10;
        case DxfKindAttdef: return r11 ? kAttdef11 : kAttdef10;
        case DxfKindAttrib: return r11 ? kAttrib11 : kAttrib10;
        case DxfKindDimension: return r11 ? kDimension11 : kDimension10;
        // VIEWPORT has a template for release 11 alone, so DxfNewViewport fails for a release 10
        // file.
        case DxfKindViewport: return r11 ? kViewport11 : nullptr;
        default: return nullptr;
    }
}

// Here a release other than 10 gets the release 11 table.
const int* DxfBlockTemplateOf(int release)
{
    return release == 10 ? kBlock10 : kBlock11;
}

// The type decides both how many bytes a slot takes and how a value is copied, so a change to
// these ranges changes buffer layouts. Marks are negative and give DxfValueNone.
int DxfValueType(int code)
{
    if ((code >= 0 && code <= 9) || code == 999 || (code >= 1000 && code <= 1009))
        return DxfValueText;
    if ((code >= 10 && code <= 59) || (code >= 210 && code <= 239) ||
        (code >= 1010 && code <= 1059))
        return DxfValueReal;
    // Must come before the next test, whose range 1060 to 1079 would otherwise claim 1071 as a
    // plain int.
    if (code == 1071) return DxfValueLong;
    if ((code >= 60 && code <= 79) || (code >= 1060 && code <= 1079)) return DxfValueInt;
    return DxfValueNone;
}

// The one source of slot sizes for the walk and for text writes. A code without a value type takes
// 0 bytes, so the group after it starts at the same offset.
int DxfGroupSize(int code)
{
    switch (code) {
        case DxfMarkTextList:
        case DxfMarkChildren:
        case DxfMarkFiller:
            return 4;
        case DxfMarkPosition:
            return 8;
        default:
            break;
    }
    switch (DxfValueType(code)) {
        // Texts are stored inline with their terminator, so codes 1 and 1004 hold up to 511
        // characters and the others up to 31.
        case DxfValueText: return code == 1 || code == 1004 ? 512 : 32;
        case DxfValueReal: return 8;
        case DxfValueInt:
        case DxfValueLong: return 4;
        default: return 0;
    }
}

// ---- slots -----------------------------------------------------------------------------------

double DxfSlotGetReal(const unsigned char* slot)
{
    // A null slot reads as zero, so the result of a failed lookup can be passed straight in. The
    // caller cannot tell a missing group from one that holds zero.
    double v = 0.0;
    if (slot) std::memcpy(&v, slot, 8);
    return v;
}

int DxfSlotGetInt(const unsigned char* slot)
{
    int v = 0;
    if (slot) std::memcpy(&v, slot, 4);
    return v;
}

void DxfSlotSetReal(unsigned char* slot, double value)
{
    if (slot) std::memcpy(slot, &value, 8);
}

void DxfSlotSetInt(unsigned char* slot, int value)
{
    if (slot) std::memcpy(slot, &value, 4);
}

// Returns null for handle 0, for numbers beyond the table and for handles that were freed and not
// reused. A stale copy of a handle that has since been reused would yield another object, so a
// handle should live in one slot only.
void* DxfSlotPointer(const unsigned char* slot)
{
    if (!slot) return nullptr;
    const unsigned h = HandleOf(slot);
    if (h == 0 || h > static_cast<unsigned>(g_used)) return nullptr;
    return g_pointers[h - 1];
}

// Reads the slot's old handle first, so the slot must already hold zero or a real handle; random
// bytes could match a live entry. The old object is not freed, which is the caller's job. Returns
// 0 if no handle can be had, and the slot then keeps its contents.
int DxfSlotSetPointer(unsigned char* slot, void* pointer)
{
    if (!slot) return 0;
    const unsigned old = HandleOf(slot);
    if (old != 0 && old <= static_cast<unsigned>(g_used) && g_pointers[old - 1]) {
        // A live handle is kept and its entry redirected, so replacing a pointer needs no
        // allocation and cannot fail.
        if (pointer) {
            g_pointers[old - 1] = pointer;
            return 1;
        }
        // Clearing the entry makes the test above fail for this handle, so it cannot be pushed on
        // the free stack twice.
        g_pointers[old - 1] = nullptr;
        g_freeHandles[g_freeCount++] = old;
        --g_live;
    }
    unsigned h = 0;
    if (pointer) {
        h = NewHandle(pointer);
        if (h == 0) return 0;
    }
    std::memcpy(slot, &h, 4);
    return 1;
}

// Counts pointers now held in slots; it returns to its earlier value once the buffers made since
// have been released.
int DxfLiveHandleCount()
{
    return g_live;
}

// ---- buffers ---------------------------------------------------------------------------------

int DxfBufferSize(const int* layout)
{
    // A missing layout gives -1 to set it apart from a layout without groups, whose size is 0.
    // DxfNewBuffer tests for this.
    if (!layout) return -1;
    Walk walk(layout);
    Slot s;
    while (walk.Next(s)) {
    }
    // The offset is the full size only once the walk has run out, as this also takes in fillers
    // after the last slot.
    return walk.Offset();
}

// Meant for fresh memory. Existing handles are overwritten without being released, so a buffer
// that owns lists must go through ReleaseContents first. Texts come out empty and handle slots
// hold 0, since the clearing pass alone sets them.
void DxfInitBuffer(unsigned char* buffer, const int* layout)
{
    if (!buffer || !layout) return;
    // Fillers too, so equal records compare equal byte for byte.
    std::memset(buffer, 0, static_cast<std::size_t>(DxfBufferSize(layout)));
    Walk walk(layout);
    Slot s;
    while (walk.Next(s)) {
        unsigned char* slot = buffer + s.offset;
        if (s.role == RolePosition) {
            // All bits set reads as -1 in a 64-bit integer, the same value a new entity's position
            // starts with.
            std::memset(slot, 0xff, 8);
            continue;
        }
        if (s.role != RoleValue) continue;
        switch (DxfValueType(s.code)) {
            case DxfValueReal:
                DxfSlotSetReal(slot, s.rule);
                break;
            case DxfValueInt:
            case DxfValueLong:
                // Colour, code 62, starts at 15 instead of 0 when the rule in force is zero.
                // DxfNewFilter starts with the same number, which DxfFilterMatch takes as no
                // restriction on colour.
                DxfSlotSetInt(slot, s.rule == 0 && s.code == 62 ? 15 : s.rule);
                break;
            default:
                break;
        }
    }
}

unsigned char* DxfNewBuffer(const int* layout)
{
    const int size = DxfBufferSize(layout);
    if (size < 0) return nullptr;
    unsigned char* buffer = NewAlloc(static_cast<std::size_t>(size));
    if (buffer) DxfInitBuffer(buffer, layout);
    return buffer;
}

// For buffers from DxfNewBuffer. An entity's values lie inside the entity's own block and must not
// be passed here; DxfFreeEntity deals with them.
void DxfFreeBuffer(unsigned char* buffer, const int* layout)
{
    if (!buffer) return;
    ReleaseContents(buffer, layout);
    PocketFreeBlock(buffer);
}

// Occurrences count from 0 in layout order. The pointer leads into the buffer and is valid as long
// as the buffer is. Both plain values and array handles are counted, so the caller must know which
// of the two the code has.
unsigned char* DxfGroupSlot(unsigned char* buffer, const int* layout, int code, int occurrence)
{
    if (!buffer || !layout || code < 0 || occurrence < 0) return nullptr;
    Walk walk(layout);
    Slot s;
    int seen = 0;
    while (walk.Next(s)) {
        if (s.code != code || (s.role != RoleValue && s.role != RoleArray)) continue;
        if (seen++ == occurrence) return buffer + s.offset;
    }
    return nullptr;
}

// The value's type must suit the code: text for a text code, a double for a real one, an int for
// the others. Text is cut to the slot's size. The result is 1 if the group exists and 0 if it does
// not.
int DxfSetGroup(unsigned char* buffer, const int* layout, int code, int occurrence,
                const void* value)
{
    if (!buffer || !layout || code < 0 || occurrence < 0) return 0;
    // Only a group's own slot takes a value: an array's is a 4-byte handle.
    unsigned char* slot = nullptr;
    Walk walk(layout);
    Slot s;
    int seen = 0;
    while (!slot && walk.Next(s))
        if (s.code == code && s.role == RoleValue && seen++ == occurrence) slot = buffer + s.offset;
    if (!slot) return 0;
    // A null value writes nothing and still reports success, so a caller can use it to ask whether
    // the template has the group.
    if (!value) return 1;
    switch (DxfValueType(code)) {
        case DxfValueText:
            CopyTextToSlot(slot, DxfGroupSize(code), static_cast<const char*>(value));
            break;
        case DxfValueReal:
            std::memcpy(slot, value, 8);
            break;
        case DxfValueInt:
        case DxfValueLong:
            std::memcpy(slot, value, 4);
            break;
        default:
            break;
    }
    return 1;
}

// ---- entities --------------------------------------------------------------------------------

DxfEntity* DxfNewEntity(int kind, DxfFile* file)
{
    // The file's release picks the template, so an entity's layout is fixed at creation. Both ways
    // to fail add an error to the file and return null.
    const int release = DxfGetRelease(file);
    const int* layout = DxfTemplateOf(kind, release);
    if (!layout) {
        DxfAddError(file, DxfErrorNoTemplate);
        return nullptr;
    }
    const int size = DxfBufferSize(layout);
    // The entity and its values share one block, with the values right after the struct. One free
    // releases both, and moving or copying the struct alone would leave values pointing at the old
    // block.
    unsigned char* block = NewAlloc(sizeof(DxfEntity) + static_cast<std::size_t>(size));
    if (!block) {
        DxfAddError(file, DxfErrorAlloc);
        return nullptr;
    }
    auto* e = reinterpret_cast<DxfEntity*>(block);
    e->position = -1;
    e->kind = kind;
    e->linetypeByLayer = 1;
    e->colourByLayer = 1;
    e->appData = nullptr;
    e->layout = layout;
    e->release = release == 10 ? 10 : 11;
    e->values = block + sizeof(DxfEntity);
    DxfInitBuffer(e->values, layout);
    // The template's default would leave code 66 unset, whereas a POLYLINE carries 1 there from
    // the start to say that vertices follow.
    if (kind == DxfKindPolyline) DxfEntitySetInt(e, 66, 0, 1);
    return e;
}

// The contents go first, because the slots that lead to children and lists lie in the same block
// as the entity. Children are freed through this function again, so callers must not free an
// entity they have added to another.
void DxfFreeEntity(DxfEntity* entity)
{
    if (!entity) return;
    ReleaseContents(entity->values, entity->layout);
    PocketFreeList(entity->appData, [](void* d) { DxfFreeAppData(static_cast<DxfAppData*>(d)); });
    PocketFreeBlock(entity);
}

void DxfFreeEntityItem(void* entity)
{
    DxfFreeEntity(static_cast<DxfEntity*>(entity));
}

unsigned char* DxfEntitySlot(DxfEntity* entity, int code, int occurrence)
{
    return entity ? DxfGroupSlot(entity->values, entity->layout, code, occurrence) : nullptr;
}

// Returns 0 for a null entity as for a missing group, so constructors can set groups without
// checking which release they are working for.
int DxfEntitySet(DxfEntity* entity, int code, int occurrence, const void* value)
{
    return entity ? DxfSetGroup(entity->values, entity->layout, code, occurrence, value) : 0;
}

// Use this for codes of the real type only: for an int code DxfSetGroup would copy the first 4 of
// the double's 8 bytes.
int DxfEntitySetReal(DxfEntity* entity, int code, int occurrence, double value)
{
    return DxfEntitySet(entity, code, occurrence, &value);
}

int DxfEntitySetInt(DxfEntity* entity, int code, int occurrence, int value)
{
    return DxfEntitySet(entity, code, occurrence, &value);
}

double DxfEntityReal(const DxfEntity* entity, int code, int occurrence)
{
    return DxfSlotGetReal(DxfEntitySlot(const_cast<DxfEntity*>(entity), code, occurrence));
}

int DxfEntityInt(const DxfEntity* entity, int code, int occurrence)
{
    return DxfSlotGetInt(DxfEntitySlot(const_cast<DxfEntity*>(entity), code, occurrence));
}

// Codes that do not hold text are refused, since their bytes would not be a terminated string. The
// result points into the entity, so it changes when the group is set and ends with the entity.
const char* DxfEntityText(const DxfEntity* entity, int code, int occurrence)
{
    if (DxfValueType(code) != DxfValueText) return nullptr;
    return reinterpret_cast<const char*>(
        DxfEntitySlot(const_cast<DxfEntity*>(entity), code, occurrence));
}

PocketList* DxfEntityChildren(const DxfEntity* entity)
{
    return static_cast<PocketList*>(DxfSlotPointer(ChildrenSlot(entity)));
}

// Returns the list itself, still owned by the viewport, or null until DxfViewportAddLayer has
// added a first name.
PocketList* DxfViewportLayers(const DxfEntity* entity)
{
    if (!entity || entity->kind != DxfKindViewport) return nullptr;
    Walk walk(entity->layout);
    Slot s;
    while (walk.Next(s))
        if (s.role == RoleList) return static_cast<PocketList*>(DxfSlotPointer(entity->values + s.offset));
    return nullptr;
}

// ---- constructors ----------------------------------------------------------------------------

DxfEntity* DxfNewPoint(DxfFile* file, const double* p)
{
    DxfEntity* e = DxfNewEntity(DxfKindPoint, file);
    if (e) SetPoint(e, 10, p);
    return e;
}

// A null point gives the origin, and the third coordinate is 0 as the source point is flat.
DxfEntity* DxfNewPoint2(DxfFile* file, const PocketPoint* p)
{
    const double q[3] = {p ? p->x : 0.0, p ? p->y : 0.0, 0.0};
    return DxfNewPoint(file, q);
}

DxfEntity* DxfNewLine(DxfFile* file, const double* a, const double* b)
{
    DxfEntity* e = DxfNewEntity(DxfKindLine, file);
    if (!e) return nullptr;
    SetPoint(e, 10, a);
    SetPoint(e, 11, b);
    return e;
}

DxfEntity* DxfNewCircle(DxfFile* file, const double* centre, double radius)
{
    DxfEntity* e = DxfNewEntity(DxfKindCircle, file);
    if (!e) return nullptr;
    SetPoint(e, 10, centre);
    DxfEntitySetReal(e, 40, 0, radius);
    return e;
}

DxfEntity* DxfNewArc(DxfFile* file, const double* centre, double radius, double start, double end)
{
    DxfEntity* e = DxfNewEntity(DxfKindArc, file);
    if (!e) return nullptr;
    SetPoint(e, 10, centre);
    DxfEntitySetReal(e, 40, 0, radius);
    DxfEntitySetReal(e, 50, 0, start);
    DxfEntitySetReal(e, 51, 0, end);
    return e;
}

namespace {

DxfEntity* FourCorners(int kind, DxfFile* file, const double* a, const double* b, const double* c,
                       const double* d)
{
    DxfEntity* e = DxfNewEntity(kind, file);
    if (!e) return nullptr;
    SetPoint(e, 10, a);
    SetPoint(e, 11, b);
    SetPoint(e, 12, c);
    // Without a fourth corner the third is repeated, which makes a triangle. TRACE is the
    // exception: its missing corner stays null and SetPoint turns it into the origin.
    SetPoint(e, 13, d || kind == DxfKindTrace ? d : c);
    return e;
}

}  // namespace

DxfEntity* DxfNewTrace(DxfFile* file, const double* a, const double* b, const double* c,
                       const double* d)
{
    return FourCorners(DxfKindTrace, file, a, b, c, d);
}

DxfEntity* DxfNewSolid(DxfFile* file, const double* a, const double* b, const double* c,
                       const double* d)
{
    return FourCorners(DxfKindSolid, file, a, b, c, d);
}

DxfEntity* DxfNew3dFace(DxfFile* file, const double* a, const double* b, const double* c,
                        const double* d, int flags)
{
    DxfEntity* e = FourCorners(DxfKind3dFace, file, a, b, c, d);
    if (e) DxfEntitySetInt(e, 70, 0, flags);
    return e;
}

// The second alignment point, code 11, and the justification codes 71 and 72 are left at their
// defaults. Null text is stored as empty, and anything past 511 characters is cut.
DxfEntity* DxfNewText(DxfFile* file, const double* p, double height, const char* text,
                      double rotation, double width, const char* style)
{
    DxfEntity* e = DxfNewEntity(DxfKindText, file);
    if (!e) return nullptr;
    SetPoint(e, 10, p);
    DxfEntitySetReal(e, 40, 0, height);
    SetText(e, 1, text);
    DxfEntitySetReal(e, 50, 0, rotation);
    DxfEntitySetReal(e, 41, 0, width);
    SetStyle(e, style);
    return e;
}

DxfEntity* DxfNewShape(DxfFile* file, const double* p, double size, const char* name,
                       double rotation, double width)
{
    DxfEntity* e = DxfNewEntity(DxfKindShape, file);
    if (!e) return nullptr;
    SetPoint(e, 10, p);
    DxfEntitySetReal(e, 40, 0, size);
    SetText(e, 2, name);
    DxfEntitySetReal(e, 50, 0, rotation);
    DxfEntitySetReal(e, 41, 0, width);
    return e;
}

DxfEntity* DxfNewInsert(DxfFile* file, const char* block, const double* p, double scale,
                        double rotation, int columns, int rows, double columnSpacing,
                        double rowSpacing)
{
    DxfEntity* e = DxfNewEntity(DxfKindInsert, file);
    if (!e) return nullptr;
    SetText(e, 2, block);
    SetPoint(e, 10, p);
    // Codes 41, 42 and 43 are the x, y and z scales, so one factor gives an even scaling.
    for (int c = 41; c <= 43; ++c) DxfEntitySetReal(e, c, 0, scale);
    DxfEntitySetReal(e, 50, 0, rotation);
    DxfEntitySetInt(e, 70, 0, columns);
    DxfEntitySetInt(e, 71, 0, rows);
    DxfEntitySetReal(e, 44, 0, columnSpacing);
    DxfEntitySetReal(e, 45, 0, rowSpacing);
    // Code 66 says whether attributes follow. It starts at 0 and DxfInsertAddAttrib raises it with
    // the first one.
    DxfEntitySetInt(e, 66, 0, 0);
    return e;
}

namespace {

// Shared by ATTDEF and ATTRIB, whose templates differ only in the prompt. DxfNewAttrib passes a
// null prompt, which is not looked at for that kind.
DxfEntity* Attribute(int kind, DxfFile* file, const double* p, double height, const char* value,
                     const char* prompt, const char* tag, int flags, int length, double rotation,
                     double width, const char* style)
{
    DxfEntity* e = DxfNewEntity(kind, file);
    if (!e) return nullptr;
    SetPoint(e, 10, p);
    DxfEntitySetReal(e, 40, 0, height);
    SetText(e, 1, value);
    if (kind == DxfKindAttdef) SetText(e, 3, prompt);
    SetText(e, 2, tag);
    DxfEntitySetInt(e, 70, 0, flags);
    DxfEntitySetInt(e, 73, 0, length);
    DxfEntitySetReal(e, 50, 0, rotation);
    DxfEntitySetReal(e, 41, 0, width);
    SetStyle(e, style);
    return e;
}

}  // namespace

DxfEntity* DxfNewAttdef(DxfFile* file, const double* p, double height, const char* value,
                        const char* prompt, const char* tag, int flags, int length,
                        double rotation, double width, const char* style)
{
    return Attribute(DxfKindAttdef, file, p, height, value, prompt, tag, flags, length, rotation,
                     width, style);
}

DxfEntity* DxfNewAttrib(DxfFile* file, const double* p, double height, const char* value,
                        const char* tag, int flags, int length, double rotation, double width,
                        const char* style)
{
    return Attribute(DxfKindAttrib, file, p, height, value, nullptr, tag, flags, length, rotation,
                     width, style);
}

// The vertex belongs to the caller until it is appended to a polyline's list. DxfPolylineAddVertex
// does both steps and also keeps the polyline's own flags in step.
DxfEntity* DxfNewVertex(DxfFile* file, const double* p, double bulge, int flags)
{
    DxfEntity* e = DxfNewEntity(DxfKindVertex, file);
    if (!e) return nullptr;
    SetPoint(e, 10, p);
    DxfEntitySetReal(e, 42, 0, bulge);
    DxfEntitySetInt(e, 70, 0, flags);
    return e;
}

DxfEntity* DxfNewVertex2(DxfFile* file, const PocketPoint* p, double bulge, int flags)
{
    const double q[3] = {p ? p->x : 0.0, p ? p->y : 0.0, 0.0};
    return DxfNewVertex(file, q, bulge, flags);
}

// Starts without a vertex list; the first DxfPolylineAddVertex call creates it. Code 66 is already
// 1 from DxfNewEntity.
DxfEntity* DxfNewPolyline(DxfFile* file, int flags, int curveType)
{
    DxfEntity* e = DxfNewEntity(DxfKindPolyline, file);
    if (!e) return nullptr;
    DxfEntitySetInt(e, 70, 0, flags);
    DxfEntitySetInt(e, 75, 0, curveType);
    return e;
}

// Null points become the origin and null texts become empty. Codes 51 to 53 are not set here and
// keep their defaults, so a caller who needs them sets them on the result.
DxfEntity* DxfNewDimension(DxfFile* file, const char* block, const double* definition,
                           const double* textMiddle, const double* insertion, int type,
                           const char* text, const double* d13, const double* d14,
                           const double* d15, const double* d16, double leader, double angle)
{
    DxfEntity* e = DxfNewEntity(DxfKindDimension, file);
    if (!e) return nullptr;
    SetText(e, 2, block);
    SetPoint(e, 10, definition);
    SetPoint(e, 11, textMiddle);
    SetPoint(e, 12, insertion);
    DxfEntitySetInt(e, 70, 0, type);
    SetText(e, 1, text);
    SetPoint(e, 13, d13);
    SetPoint(e, 14, d14);
    SetPoint(e, 15, d15);
    SetPoint(e, 16, d16);
    DxfEntitySetReal(e, 40, 0, leader);
    DxfEntitySetReal(e, 50, 0, angle);
    return e;
}

DxfEntity* DxfNewViewport(DxfFile* file, const double* centre, double width, double height,
                          int status, int id, const double* target, const double* direction)
{
    DxfEntity* e = DxfNewEntity(DxfKindViewport, file);
    if (!e) return nullptr;
    SetPoint(e, 10, centre);
    DxfEntitySetReal(e, 40, 0, width);
    DxfEntitySetReal(e, 41, 0, height);
    DxfEntitySetInt(e, 68, 0, status);
    DxfEntitySetInt(e, 69, 0, id);
    static const double origin[3] = {0.0, 0.0, 0.0};
    for (int k = 0; k < 3; ++k) {
        // Both vectors use codes 1010, 1020 and 1030, so the occurrence tells them apart: 0 is the
        // target, 1 is the direction.
        DxfEntitySetReal(e, 1010 + 10 * k, 0, (target ? target : origin)[k]);
        DxfEntitySetReal(e, 1010 + 10 * k, 1, (direction ? direction : origin)[k]);
    }
    SetText(e, 1001, "ACAD");
    SetText(e, 1000, "MVIEW");
    DxfEntitySetInt(e, 1070, 0, 16);
    // Two occurrences of code 1002 come before code 1003 in the template and two after it, so in
    // this order the inner pair of braces encloses the 1003 texts.
    const char* braces[4] = {"{", "{", "}", "}"};
    for (int k = 0; k < 4; ++k) DxfEntitySet(e, 1002, k, braces[k]);
    return e;
}

DxfEntity* DxfPolylineAddVertex(DxfFile* file, DxfEntity* polyline, const double* p, double bulge,
                                int flags)
{
    if (!polyline || polyline->kind != DxfKindPolyline) return nullptr;
    PocketList* list = ListIn(ChildrenSlot(polyline));
    if (!list) return nullptr;
    DxfEntity* v = DxfNewVertex(file, p, bulge, flags);
    if (!v) return nullptr;
    // A successful append hands the vertex to the polyline, and the returned pointer is then just
    // borrowed. On failure nobody else owns it, so it is freed here.
    if (!PocketListAppend(list, v)) {
        DxfFreeEntity(v);
        return nullptr;
    }
    DxfEntitySetInt(polyline, 66, 0, 1);
    // Vertex bit 1 marks a curve-fit vertex and bit 8 a spline vertex; the polyline announces them
    // with its bits 2 and 4. Vertex flags of 9 therefore add 6 to the polyline's flags. Bits
    // already set, such as the closed bit 1, are kept.
    int pf = DxfEntityInt(polyline, 70, 0);
    if (flags & 1) pf |= 2;
    if (flags & 8) pf |= 4;
    DxfEntitySetInt(polyline, 70, 0, pf);
    return v;
}

DxfEntity* DxfInsertAddAttrib(DxfFile* file, DxfEntity* insert, const double* p, double height,
                              const char* value, const char* tag, int flags, int length,
                              double rotation, double width, const char* style)
{
    if (!insert || insert->kind != DxfKindInsert) return nullptr;
    PocketList* list = ListIn(ChildrenSlot(insert));
    if (!list) return nullptr;
    DxfEntity* a =
        DxfNewAttrib(file, p, height, value, tag, flags, length, rotation, width, style);
    if (!a) return nullptr;
    if (!PocketListAppend(list, a)) {
        DxfFreeEntity(a);
        return nullptr;
    }
    DxfEntitySetInt(insert, 66, 0, 1);
    // Returns the insert and not the new attribute, unlike DxfPolylineAddVertex, which returns the
    // child.
    return insert;
}

DxfEntity* DxfViewportAddLayer(DxfEntity* viewport, const char* name)
{
    if (!viewport || viewport->kind != DxfKindViewport) return nullptr;
    Walk walk(viewport->layout);
    Slot s;
    while (walk.Next(s)) {
        if (s.role != RoleList) continue;
        PocketList* list = ListIn(viewport->values + s.offset);
        // The viewport keeps its own copy of the name, and a null name is stored as an empty
        // string. Until the append succeeds the copy belongs to this function, so both failure
        // paths free it.
        char* copy = CopyText(name);
        if (!list || !copy) {
            PocketFreeBlock(copy);
            return nullptr;
        }
        if (!PocketListAppend(list, copy)) {
            PocketFreeBlock(copy);
            return nullptr;
        }
        return viewport;
    }
    return nullptr;
}

// ---- library curves to entities ----------------------------------------------------------------

DxfEntity* DxfPolylineFromCurve(DxfFile* file, const PocketPolylineGeom* curve, double t0,
                                double t1)
{
    if (!curve) return nullptr;
    const int total = PocketPolylineGeomVertexTotal(curve);
    if (total <= 0) return nullptr;
    // Parameters count vertices, so a curve of 5 vertices runs from 0 to 4. Asking for 0 to 3 cuts
    // out that part first, while ends within the tolerance count as the whole curve.
    if (t0 > PocketScale || t1 < (total - 1) - PocketScale) {
        PocketPolylineGeom* part = PocketPolylineGeomRange(curve, t0, t1);
        if (!part) return nullptr;
        // The end passed here is one more than the part's last parameter, so the call takes the
        // whole part and does not cut again.
        DxfEntity* e = DxfPolylineFromCurve(file, part, 0.0, PocketPolylineGeomVertexTotal(part));
        PocketPolylineGeomFree(part);
        return e;
    }
    PocketPoint first, last;
    PocketPolylineGeomFirstPoint(curve, &first);
    PocketPolylineGeomLastPoint(curve, &last);
    // When both ends meet, the closed flag stands for the last point, and it is not written as a
    // vertex of its own.
    const bool closed = std::sqrt(PocketDistanceSquared(&first, &last)) <= PocketEpsilon;
    DxfEntity* e = DxfNewPolyline(file, closed ? 1 : 0, 0);
    if (!e) return nullptr;
    bool bulged = false;
    auto addPiece = [&](const PocketPolylinePiece* piece) {
        // Vertices are triples of x, y and bulge. The last one of a piece is left out because the
        // next piece starts there: an open curve with pieces of 3 and 2 vertices gives 2 + 1, and
        // the end point added below makes 4.
        for (int k = 0; k + 1 < piece->count; ++k) {
            const double* v = piece->vertices + 3 * k;
            const double p[3] = {v[0], v[1], 0.0};
            if (std::fabs(v[2]) > PocketEpsilon) bulged = true;
            if (!DxfPolylineAddVertex(file, e, p, v[2], 0)) return false;
        }
        return true;
    };
    bool ok = addPiece(&curve->main);
    for (PocketNode* n = PocketListHead(curve->pieces); ok && n; n = n->next)
        ok = addPiece(static_cast<const PocketPolylinePiece*>(n->item));
    if (ok && !closed) {
        const double p[3] = {last.x, last.y, 0.0};
        ok = DxfPolylineAddVertex(file, e, p, 0.0, 0) != nullptr;
    }
    if (!ok) {
        // This also frees the vertices added so far, as the polyline already owns them.
        DxfFreeEntity(e);
        return nullptr;
    }
    int flags = DxfEntityInt(e, 70, 0);
    if (bulged) flags |= 2;
    DxfEntitySetInt(e, 70, 0, flags);
    DxfEntitySetInt(e, 66, 0, 1);
    return e;
}

// Returns a new entity owned by the caller, or null for element kinds without a DXF form here. The
// result may be of another kind than the element: an arc can come out as a LINE or a CIRCLE.
DxfEntity* DxfEntityFromElement(DxfFile* file, const PocketElement* element)
{
    if (!element) return nullptr;
    PocketPoint a, b;
    switch (element->kind) {
        case PocketKindLine:
        case PocketKindArc: {
            if (!PocketElementStartPoint(element, &a) || !PocketElementEndPoint(element, &b))
                return nullptr;
            const double p[3] = {a.x, a.y, 0.0};
            const double q[3] = {b.x, b.y, 0.0};
            if (element->kind == PocketKindLine) return DxfNewLine(file, p, q);
            PocketPoint centre;
            double radius = 0.0, start = 0.0, sweep = 0.0;
            int sense = 0;
            // An element without usable arc data is still exported, as the chord between its end
            // points.
            if (!PocketArcInfo(element, &centre, &radius, &start, &sweep, &sense))
                return DxfNewLine(file, p, q);
            const double c[3] = {centre.x, centre.y, 0.0};
            sweep = std::fabs(sweep);
            // A full turn has to become a CIRCLE, because an ARC whose start and end angles
            // coincide could not be told from an empty one.
            if (sweep > 6.283185307179586 - PocketScale) return DxfNewCircle(file, c, radius);
            constexpr double kDegree = 0.0174532925199433;
            // A DXF arc runs counterclockwise from its start angle to its end angle, so other
            // senses swap the ends. With a start of 90 degrees and a sweep of 180 the arc covers
            // -90 to 90, and the lines below turn that into 270 to 90.
            double from = sense == 1 ? start : start - sweep;
            double to = sense == 1 ? start + sweep : start;
            from /= kDegree;
            to /= kDegree;
            if (from < 0.0) from += 360.0;
            if (to < 0.0) to += 360.0;
            return DxfNewArc(file, c, radius, from, to);
        }
        case PocketKindPolyline:
            return DxfPolylineFromCurve(file,
                                        static_cast<const PocketPolylineGeom*>(element->geometry),
                                        element->start.t, element->end.t);
        default:
            return nullptr;
    }
}

// The DXF arbitrary axis algorithm: derives x and y axes from a normal so that they need not be
// stored. The normal is expected to have unit length; ay is not normalised and has that length
// only if n does. Returns ay.
const double* DxfArbitraryAxis(double* n, double* ax, double* ay)
{
    if (!n || !ax || !ay) return nullptr;
    // A normal of nearly zero length has no direction, so it is replaced by the z axis. This
    // writes to the caller's array.
    if (std::fabs(n[0]) <= PocketScale && std::fabs(n[1]) <= PocketScale &&
        std::fabs(n[2]) <= PocketScale) {
        n[0] = 0.0;
        n[1] = 0.0;
        n[2] = 1.0;
    }
    // The limit is 1/64. Close to the z axis, x is taken as Y cross N, since Z cross N would be
    // almost zero there. For n = (0, 0, 1) this gives ax = (1, 0, 0) and ay = (0, 1, 0); for n =
    // (1, 0, 0) the other branch gives (0, 1, 0) and (0, 0, 1).
    if (std::fabs(n[0]) < 0.015625 && std::fabs(n[1]) < 0.015625) {
        ax[0] = n[2];
        ax[1] = 0.0;
        ax[2] = -n[0];
    } else {
        ax[0] = -n[1];
        ax[1] = n[0];
        ax[2] = 0.0;
    }
    const double len = std::sqrt(ax[0] * ax[0] + ax[1] * ax[1] + ax[2] * ax[2]);
    // The check keeps a zero vector as it is and avoids dividing by zero.
    if (len > 0.0)
        for (int k = 0; k < 3; ++k) ax[k] /= len;
    ay[0] = n[1] * ax[2] - n[2] * ax[1];
    ay[1] = n[2] * ax[0] - n[0] * ax[2];
    ay[2] = n[0] * ax[1] - n[1] * ax[0];
    return ay;
}

// ---- block records, block refs, table entries --------------------------------------------------

unsigned char* DxfNewBlockRecord(int release)
{
    // The record is an 8-byte position, set to -1, followed by the values, so slot functions must
    // be given record + 8. The size is the same for both releases: the codes of the release 11
    // template need 740 bytes, and 744 leaves room for one 4-byte filler.
    unsigned char* record = NewAlloc(8 + 744);
    if (!record) return nullptr;
    std::memset(record, 0xff, 8);
    std::memset(record + 8, 0, 744);
    DxfInitBuffer(record + 8, DxfBlockTemplateOf(release));
    return record;
}

void DxfFreeBlockRecord(unsigned char* record)
{
    PocketFreeBlock(record);
}

DxfBlockRef* DxfNewBlockRef()
{
    auto* ref = reinterpret_cast<DxfBlockRef*>(NewAlloc(sizeof(DxfBlockRef)));
    if (!ref) return nullptr;
    std::memset(ref, 0, sizeof *ref);
    // Zero is a possible position, so a new reference starts at -1, as entities do.
    ref->position = -1;
    return ref;
}

DxfTableEntry* DxfNewTableEntry(const char* name, const char* second, int number, double value,
                                const double* point)
{
    auto* t = reinterpret_cast<DxfTableEntry*>(NewAlloc(sizeof(DxfTableEntry)));
    if (!t) return nullptr;
    std::memset(t, 0, sizeof *t);
    CopyTextToSlot(reinterpret_cast<unsigned char*>(t->name), 32, name);
    // Recorded because the copy below stores a null text as an empty one, after which the two
    // could no longer be told apart.
    t->secondMissing = second == nullptr;
    CopyTextToSlot(reinterpret_cast<unsigned char*>(t->second), 32, second);
    t->value = value;
    t->negative = number < 0;
    t->number = number;
    for (int k = 0; k < 3; ++k) t->point[k] = point ? point[k] : 0.0;
    return t;
}

void DxfFreeTableEntry(DxfTableEntry* entry)
{
    PocketFreeBlock(entry);
}

// ---- application data --------------------------------------------------------------------------

DxfAppTable* DxfRegisterApp(DxfFile* file, const char* name)
{
    // The table belongs to the file's list once appended. The name is cut to 31 characters, and
    // DxfFindApp compares with that stored form. Earlier tables of the same name are not looked
    // for here.
    if (!file || !name) return nullptr;
    if (!file->apps) file->apps = PocketNewList();
    if (!file->apps) return nullptr;
    auto* app = reinterpret_cast<DxfAppTable*>(NewAlloc(sizeof(DxfAppTable)));
    if (!app) return nullptr;
    std::memset(app, 0, sizeof *app);
    CopyTextToSlot(reinterpret_cast<unsigned char*>(app->name), 32, name);
    app->capacity = 32;
    // The count covers the whole table, that is the repeat mark, the repeat count and the end
    // mark, so an empty template has 3 entries.
    app->count = 3;
    app->layout = reinterpret_cast<int*>(NewAlloc(sizeof(int) * 32));
    if (!app->layout || !PocketListAppend(file->apps, app)) {
        PocketFreeBlock(app->layout);
        PocketFreeBlock(app);
        return nullptr;
    }
    app->layout[0] = DxfMarkRepeat;
    app->layout[1] = 0;
    app->layout[2] = DxfMarkEnd;
    return app;
}

DxfAppTable* DxfFindApp(const DxfFile* file, const char* name)
{
    if (!file || !name) return nullptr;
    for (PocketNode* n = PocketListHead(file->apps); n; n = n->next) {
        auto* app = static_cast<DxfAppTable*>(n->item);
        if (std::strcmp(app->name, name) == 0) return app;
    }
    return nullptr;
}

// Points at the live table. DxfAppAddGroup may move it when it grows, so fetch it again after
// adding groups.
const int* DxfAppTemplate(const DxfFile* file, const char* name)
{
    const DxfAppTable* app = DxfFindApp(file, name);
    return app ? app->layout : nullptr;
}

// Appends a code in place of the end mark and, at its second occurrence, also enters it in the
// repeat list. Negative codes are refused because the walk would take them for marks. If the table
// cannot grow it is left as it was and 0 is returned.
int DxfAppAddGroup(DxfFile* file, const char* name, int code)
{
    DxfAppTable* app = DxfFindApp(file, name);
    if (!app || code < 0) return 0;
    // Room for the code and perhaps its entry in the repeat list.
    if (app->count + 2 > app->capacity) {
        auto* grown = static_cast<int*>(
            PocketRealloc(app->layout, sizeof(int) * static_cast<std::size_t>(app->capacity + 30)));
        if (!grown) return 0;
        app->layout = grown;
        app->capacity += 30;
    }
    int* t = app->layout;
    const int n = t[1];
    int occurs = 0;
    // The search starts after the repeat list, or a code listed there would be counted once too
    // often.
    for (int i = 2 + n; i < app->count - 1; ++i)
        if (t[i] == code) ++occurs;
    t[app->count - 1] = code;
    t[app->count] = DxfMarkEnd;
    ++app->count;
    // True for the second occurrence only, so a code is listed once. Adding 1001, 1070 and 1070 to
    // an empty template gives count 6; the move then shifts the 4 entries from index 2 up by one,
    // 1070 goes to index 2, the repeat count becomes 1 and the total 7.
    if (occurs == 1) {
        std::memmove(t + 3 + n, t + 2 + n, sizeof(int) * static_cast<std::size_t>(app->count - 2 - n));
        t[2 + n] = code;
        t[1] = n + 1;
        ++app->count;
    }
    return 1;
}

DxfAppData* DxfNewAppData(DxfFile* file, const char* name)
{
    const DxfAppTable* app = DxfFindApp(file, name);
    if (!app) return nullptr;
    auto* d = reinterpret_cast<DxfAppData*>(NewAlloc(sizeof(DxfAppData)));
    if (!d) return nullptr;
    // The record keeps its own copy: a template that grows later must not
    // change the layout of a buffer made before.
    auto* layout = reinterpret_cast<int*>(NewAlloc(sizeof(int) * static_cast<std::size_t>(app->count)));
    unsigned char* values = layout ? nullptr : nullptr;
    if (layout) {
        std::memcpy(layout, app->layout, sizeof(int) * static_cast<std::size_t>(app->count));
        values = DxfNewBuffer(layout);
    }
    if (!layout || !values) {
        PocketFreeBlock(layout);
        PocketFreeBlock(d);
        return nullptr;
    }
    d->layout = layout;
    d->values = values;
    // This takes effect only if the template has a 1001 group, so register that code before making
    // records. DxfEntityFindApp and DxfFilterMatch identify a record by this text.
    DxfSetGroup(values, layout, 1001, 0, app->name);
    return d;
}

// The values must go before the layout, as releasing them walks it. Unlike an entity's template,
// this layout is the record's own copy and is freed with it.
void DxfFreeAppData(DxfAppData* data)
{
    if (!data) return;
    DxfFreeBuffer(data->values, data->layout);
    PocketFreeBlock(const_cast<int*>(data->layout));
    PocketFreeBlock(data);
}

// Returns the list node, not the record, so that a caller can also unlink it. The node stays owned
// by the entity's list.
PocketNode* DxfEntityFindApp(const DxfEntity* entity, const char* name)
{
    if (!entity || !name) return nullptr;
    for (PocketNode* n = PocketListHead(entity->appData); n; n = n->next) {
        auto* d = static_cast<DxfAppData*>(n->item);
        const unsigned char* slot = DxfGroupSlot(d->values, d->layout, 1001, 0);
        if (slot && std::strcmp(reinterpret_cast<const char*>(slot), name) == 0) return n;
    }
    return nullptr;
}

// Returns 0 both when the entity has no record for the application and when its template lacks the
// group.
int DxfEntitySetAppValue(DxfEntity* entity, const char* name, int code, int occurrence,
                         const void* value)
{
    PocketNode* n = DxfEntityFindApp(entity, name);
    if (!n) return 0;
    auto* d = static_cast<DxfAppData*>(n->item);
    return DxfSetGroup(d->values, d->layout, code, occurrence, value);
}

unsigned char* DxfEntityAppSlot(DxfEntity* entity, const char* name, int code, int occurrence)
{
    PocketNode* n = DxfEntityFindApp(entity, name);
    if (!n) return nullptr;
    auto* d = static_cast<DxfAppData*>(n->item);
    return DxfGroupSlot(d->values, d->layout, code, occurrence);
}

// ---- filter ------------------------------------------------------------------------------------

DxfFilter* DxfNewFilter()
{
    auto* f = reinterpret_cast<DxfFilter*>(NewAlloc(sizeof(DxfFilter)));
    if (!f) return nullptr;
    std::memset(f, 0, sizeof *f);
    // A new filter accepts entities of any kind, layer and colour, but it names no applications,
    // so DxfFilterMatch would strip their data. Call DxfFilterAllApps or DxfFilterAddApp to keep
    // it.
    f->mask = DxfKindAll;
    f->colour = 15;
    return f;
}

void DxfFreeFilter(DxfFilter* filter)
{
    if (!filter) return;
    PocketFreeList(filter->apps, FreeItem);
    PocketFreeBlock(filter);
}

void DxfFilterAllApps(DxfFilter* filter)
{
    if (filter) filter->allApps = 1;
}

namespace {

PocketNode* FindName(const PocketList* list, const char* name)
{
    for (PocketNode* n = PocketListHead(list); n; n = n->next)
        if (std::strcmp(static_cast<const char*>(n->item), name) == 0) return n;
    return nullptr;
}

}  // namespace

// A null name means all applications. Adding a name already in the list succeeds without a second
// entry, which lets DxfFilterRemoveApp undo it by removing one node. The filter keeps its own copy
// of the name.
int DxfFilterAddApp(DxfFilter* filter, const char* name)
{
    if (!filter) return 0;
    if (!name) {
        filter->allApps = 1;
        return 1;
    }
    if (FindName(filter->apps, name)) return 1;
    if (!filter->apps) filter->apps = PocketNewList();
    char* copy = CopyText(name);
    if (!filter->apps || !copy || !PocketListAppend(filter->apps, copy)) {
        PocketFreeBlock(copy);
        return 0;
    }
    return 1;
}

// A null name drops both the all-applications setting and the list. Removing a single name changes
// nothing in matching while allApps is set, since the list is not consulted then.
void DxfFilterRemoveApp(DxfFilter* filter, const char* name)
{
    if (!filter) return;
    if (!name) {
        filter->allApps = 0;
        PocketFreeList(filter->apps, FreeItem);
        filter->apps = nullptr;
        return;
    }
    PocketNode* n = FindName(filter->apps, name);
    if (n) PocketFreeBlock(PocketListRemoveNode(filter->apps, n));
}

// More than a test: it deletes application data the filter does not name, and does so before the
// other checks, so an entity that is then rejected has lost the data too. Without a filter
// everything matches and the entity is left alone.
unsigned char DxfFilterMatch(DxfEntity* entity, const DxfFilter* filter)
{
    if (!filter) return 1;
    if (!entity) return 0;
    if (!filter->allApps) {
        PocketNode* n = PocketListHead(entity->appData);
        while (n) {
            // Read before the node can be removed, since n may not be used after that.
            PocketNode* next = n->next;
            auto* d = static_cast<DxfAppData*>(n->item);
            const char* app =
                reinterpret_cast<const char*>(DxfGroupSlot(d->values, d->layout, 1001, 0));
            if (!app || !FindName(filter->apps, app)) {
                PocketListRemoveNode(entity->appData, n);
                DxfFreeAppData(d);
            }
            n = next;
        }
    }
    // Kinds are tested as bits of the mask, so a new kind needs a bit of its own.
    if (!(filter->mask & entity->kind)) return 0;
    const char* layer = DxfEntityText(entity, 8, 0);
    if (filter->layer[0] && (!layer || std::strncmp(filter->layer, layer, 32) != 0)) return 0;
    // A filter colour of 15 means any colour, so entities of colour 15 cannot be picked out by it.
    if (filter->colour != 15 && DxfEntityInt(entity, 62, 0) != filter->colour) return 0;
    return 1;
}

}  // namespace tessarina
