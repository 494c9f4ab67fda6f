#pragma once
// The one walk over a template that defaults, slot lookup, writing and
// reading share, so the four can never disagree on a layout.

#include "older/pocket/PocketDxf.h"

namespace tessarina::dxf {

enum SlotRole : int {
    RoleValue = 0,     // a group's own slot
    RoleListCode = 1,  // a code whose texts go to the list slot before it
    RoleArray = 2,     // a pointer to an array of values of the code
    RolePosition = 3,  // a 64-bit file position
    RoleChildren = 4,  // the child list
    RoleList = 5,      // a text list
};

struct Slot {
    int code;
    int offset;
    int size;
    int mode;  // the writing rule in force
    int rule;  // default: 0 zero, 1 one, -1 minus one
    int role;
};

class Walk {
public:
    explicit Walk(const int* layout);
    bool Next(Slot& out);
    int Offset() const { return offset_; }

private:
    const int* t_;
    int i_ = 0;
    int offset_ = 0;
    int mode_ = DxfMarkAlways;
    int rule_ = 0;
    bool inList_ = false;
    int listOffset_ = 0;
    bool arrayNext_ = false;
};

// The codes of a template's repeat list (count and first code); 0 without.
int RepeatList(const int* layout, const int** codes);

// Growable array behind an array slot.
struct Array {
    int count;
    int capacity;
    int size;  // bytes per value
    unsigned char data[1];
};

unsigned char* NewAlloc(std::size_t size);
char* CopyText(const char* text);
void FreeItem(void* item);
void CopyTextToSlot(unsigned char* slot, int size, const char* text);
void ReleaseContents(unsigned char* buffer, const int* layout);

}  // namespace tessarina::dxf
