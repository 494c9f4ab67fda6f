#pragma once
// The pocketing library's DXF half: entities of drawing-exchange releases 10
// and 11 held in value buffers laid out by one template per kind and release,
// the file context with its writer, and a group-by-group reader. Every walk
// over a record (defaults, slot lookup, writing, reading) follows the
// template, so a buffer is exactly as large as its template says. Slots are
// unaligned: read and write them through DxfSlotGet*/DxfSlotSet* (copies).
//
// Pointer slots (child lists, text lists, arrays) are 4 bytes wide: they
// hold a process-wide handle (0 = none) that DxfSlotPointer resolves.

#include <cstdint>
#include <cstdio>

#include "older/pocket/Pocket.h"

namespace tessarina {

struct PocketPolylineGeom;

// ---- kinds, markers, value types -------------------------------------------------------------

enum : int {
    DxfKindPoint = 1,
    DxfKindVertex = 2,
    DxfKindLine = 4,
    DxfKindCircle = 8,
    DxfKindArc = 16,
    DxfKindTrace = 32,
    DxfKindSolid = 64,
    DxfKindPolyline = 128,
    DxfKind3dLine = 256,
    DxfKind3dFace = 512,
    DxfKindText = 1024,
    DxfKindShape = 2048,
    DxfKindInsert = 4096,
    DxfKindAttdef = 8192,
    DxfKindAttrib = 16384,
    DxfKindDimension = 32768,
    DxfKindViewport = 65536,
    DxfKindAll = 131071,
};

enum : int {
    DxfReadFailed = -1001,
    DxfMarkEnd = -1002,
    DxfMarkChildren = -1003,
    DxfMarkCount = -1004,
    DxfMarkArray = -1005,
    DxfMarkNonZero = -1006,
    DxfMarkNotOne = -1007,
    DxfMarkAlways = -1008,
    DxfMarkZeroText = -1009,
    DxfMarkStandard = -1010,
    DxfMarkPosition = -1011,
    DxfMarkNoEffect = -1012,
    DxfMarkNoEffect2 = -1013,
    DxfMarkNotMinusOne = -1014,
    DxfMarkRepeat = -1015,
    DxfMarkTextList = -1016,
    DxfMarkFiller = -1017,
};

enum : int { DxfValueNone = 0, DxfValueText = 1, DxfValueReal = 2, DxfValueInt = 3, DxfValueLong = 4 };

// File modes and error bits.
enum : int { DxfAscii = 1, DxfBinary = 2, DxfRead = 4, DxfWrite = 8 };
enum : int { DxfErrorNoTemplate = 1, DxfErrorAlloc = 4 };

int DxfKindOfName(const char* name);
const char* DxfNameOfKind(int kind);
const int* DxfTemplateOf(int kind, int release);
const int* DxfBlockTemplateOf(int release);
int DxfValueType(int code);
int DxfGroupSize(int code);

// ---- buffers ---------------------------------------------------------------------------------

int DxfBufferSize(const int* layout);
void DxfInitBuffer(unsigned char* buffer, const int* layout);
unsigned char* DxfNewBuffer(const int* layout);
void DxfFreeBuffer(unsigned char* buffer, const int* layout);
unsigned char* DxfGroupSlot(unsigned char* buffer, const int* layout, int code, int occurrence);
// Texts are cut to the slot (31 or 511 characters) and always end with zero.
int DxfSetGroup(unsigned char* buffer, const int* layout, int code, int occurrence,
                const void* value);

double DxfSlotGetReal(const unsigned char* slot);
int DxfSlotGetInt(const unsigned char* slot);
void DxfSlotSetReal(unsigned char* slot, double value);
void DxfSlotSetInt(unsigned char* slot, int value);
void* DxfSlotPointer(const unsigned char* slot);
// Stores a pointer in a 4-byte slot (null releases the slot's handle);
// 0 when no handle could be made.
int DxfSlotSetPointer(unsigned char* slot, void* pointer);
int DxfLiveHandleCount();

// ---- entities --------------------------------------------------------------------------------

struct DxfFile;

struct DxfEntity {
    std::int64_t position;  // all bits set when not read from a file
    int kind;
    int linetypeByLayer;
    int colourByLayer;
    PocketList* appData;  // of DxfAppData
    const int* layout;    // the template the buffer follows
    int release;
    unsigned char* values;
};

struct DxfAppData {
    const int* layout;  // owned by the application's table entry
    unsigned char* values;
};

struct DxfAppTable {
    char name[32];
    int capacity;
    int count;
    int* layout;
};

struct DxfFilter {
    int mask;
    char layer[32];
    int colour;
    PocketList* apps;  // heap texts
    unsigned char allApps;
};

struct DxfTableEntry {
    char name[32];
    char spare[32];
    unsigned char secondMissing;
    char second[32];
    double value;
    int zero;
    unsigned char negative;
    int number;
    double point[3];
};

struct DxfBlockRef {
    char name[32];
    std::int64_t position;
};

DxfEntity* DxfNewEntity(int kind, DxfFile* file);
void DxfFreeEntity(DxfEntity* entity);
void DxfFreeEntityItem(void* entity);
unsigned char* DxfEntitySlot(DxfEntity* entity, int code, int occurrence);
int DxfEntitySet(DxfEntity* entity, int code, int occurrence, const void* value);
int DxfEntitySetReal(DxfEntity* entity, int code, int occurrence, double value);
int DxfEntitySetInt(DxfEntity* entity, int code, int occurrence, int value);
double DxfEntityReal(const DxfEntity* entity, int code, int occurrence);
int DxfEntityInt(const DxfEntity* entity, int code, int occurrence);
const char* DxfEntityText(const DxfEntity* entity, int code, int occurrence);
// The vertices of a polyline or the attributes of an insert (may be null).
PocketList* DxfEntityChildren(const DxfEntity* entity);
PocketList* DxfViewportLayers(const DxfEntity* entity);

// Points are three doubles; null stands for the origin.
DxfEntity* DxfNewPoint(DxfFile* file, const double* p);
DxfEntity* DxfNewPoint2(DxfFile* file, const PocketPoint* p);
DxfEntity* DxfNewLine(DxfFile* file, const double* a, const double* b);
DxfEntity* DxfNewCircle(DxfFile* file, const double* centre, double radius);
DxfEntity* DxfNewArc(DxfFile* file, const double* centre, double radius, double start, double end);
DxfEntity* DxfNewTrace(DxfFile* file, const double* a, const double* b, const double* c,
                       const double* d);
DxfEntity* DxfNewSolid(DxfFile* file, const double* a, const double* b, const double* c,
                       const double* d);
DxfEntity* DxfNew3dFace(DxfFile* file, const double* a, const double* b, const double* c,
                        const double* d, int flags);
DxfEntity* DxfNewText(DxfFile* file, const double* p, double height, const char* text,
                      double rotation, double width, const char* style);
DxfEntity* DxfNewShape(DxfFile* file, const double* p, double size, const char* name,
                       double rotation, double width);
DxfEntity* DxfNewInsert(DxfFile* file, const char* block, const double* p, double scale,
                        double rotation, int columns, int rows, double columnSpacing,
                        double rowSpacing);
DxfEntity* DxfNewAttdef(DxfFile* file, const double* p, double height, const char* value,
                        const char* prompt, const char* tag, int flags, int length,
                        double rotation, double width, const char* style);
DxfEntity* DxfNewAttrib(DxfFile* file, const double* p, double height, const char* value,
                        const char* tag, int flags, int length, double rotation, double width,
                        const char* style);
DxfEntity* DxfNewVertex(DxfFile* file, const double* p, double bulge, int flags);
DxfEntity* DxfNewVertex2(DxfFile* file, const PocketPoint* p, double bulge, int flags);
DxfEntity* DxfNewPolyline(DxfFile* file, int flags, int curveType);
DxfEntity* DxfNewDimension(DxfFile* file, const char* block, const double* definition,
                           const double* textMiddle, const double* insertion, int type,
                           const char* text, const double* d13, const double* d14,
                           const double* d15, const double* d16, double leader, double angle);
DxfEntity* DxfNewViewport(DxfFile* file, const double* centre, double width, double height,
                          int status, int id, const double* target, const double* direction);

DxfEntity* DxfPolylineAddVertex(DxfFile* file, DxfEntity* polyline, const double* p, double bulge,
                                int flags);
DxfEntity* DxfInsertAddAttrib(DxfFile* file, DxfEntity* insert, const double* p, double height,
                              const char* value, const char* tag, int flags, int length,
                              double rotation, double width, const char* style);
DxfEntity* DxfViewportAddLayer(DxfEntity* viewport, const char* name);

DxfEntity* DxfEntityFromElement(DxfFile* file, const PocketElement* element);
DxfEntity* DxfPolylineFromCurve(DxfFile* file, const PocketPolylineGeom* curve, double t0,
                                double t1);
const double* DxfArbitraryAxis(double* normal, double* xAxis, double* yAxis);

unsigned char* DxfNewBlockRecord(int release);
void DxfFreeBlockRecord(unsigned char* record);
DxfBlockRef* DxfNewBlockRef();
DxfTableEntry* DxfNewTableEntry(const char* name, const char* second, int number, double value,
                                const double* point);
void DxfFreeTableEntry(DxfTableEntry* entry);

// ---- application data and filter -------------------------------------------------------------

DxfAppTable* DxfRegisterApp(DxfFile* file, const char* name);
DxfAppTable* DxfFindApp(const DxfFile* file, const char* name);
const int* DxfAppTemplate(const DxfFile* file, const char* name);
int DxfAppAddGroup(DxfFile* file, const char* name, int code);
DxfAppData* DxfNewAppData(DxfFile* file, const char* name);
void DxfFreeAppData(DxfAppData* data);
PocketNode* DxfEntityFindApp(const DxfEntity* entity, const char* name);
int DxfEntitySetAppValue(DxfEntity* entity, const char* name, int code, int occurrence,
                         const void* value);
unsigned char* DxfEntityAppSlot(DxfEntity* entity, const char* name, int code, int occurrence);

DxfFilter* DxfNewFilter();
void DxfFreeFilter(DxfFilter* filter);
void DxfFilterAllApps(DxfFilter* filter);
int DxfFilterAddApp(DxfFilter* filter, const char* name);
void DxfFilterRemoveApp(DxfFilter* filter, const char* name);
unsigned char DxfFilterMatch(DxfEntity* entity, const DxfFilter* filter);

// ---- file context ----------------------------------------------------------------------------

enum : int {
    DxfHeaderBegun = 0x1,
    DxfTablesBegun = 0x2,
    DxfBlocksBegun = 0x4,
    DxfEntitiesBegun = 0x8,
    DxfHeaderEnded = 0x10,
    DxfTablesEnded = 0x20,
    DxfBlocksEnded = 0x40,
    DxfEntitiesEnded = 0x80,
    DxfTableOpen = 0x100,
    DxfSeqEndDue = 0x1000,
};

struct DxfFile {
    std::FILE* stream;
    int mode;
    int precision;
    int release;
    int errors;
    std::int64_t sections[4];  // HEADER, TABLES, BLOCKS, ENTITIES
    PocketList* blocks;        // DxfBlockRef
    PocketList* pairs;
    int state;
    std::int64_t length;
    char lastLayer[32];
    PocketList* apps;  // DxfAppTable
    // Writing goes to a file beside the target, renamed over it on a good close.
    char* target;
    char* temporary;
    int broken;  // a write to the stream failed
    int sequenceKind;  // vertex or attribute: the kind whose SEQEND is due
};

extern const unsigned char DxfBinarySentinel[22];

DxfFile* DxfOpen(const char* path, int mode);
// Completes the sections and moves the written file over the target; on any
// failure the target stays as it was, the partial file is removed and the
// context freed.
int DxfClose(DxfFile* file);
// Closes a file opened for writing without touching the target.
void DxfDiscard(DxfFile* file);
int DxfGetPrecision(const DxfFile* file);
void DxfSetPrecision(DxfFile* file, int n);
int DxfGetRelease(const DxfFile* file);
void DxfSetRelease(DxfFile* file, int release);
int DxfAddError(DxfFile* file, int bits);
int DxfAddPair(DxfFile* file, int a, int b);
PocketList* DxfPairs(const DxfFile* file);
std::int64_t DxfTell(DxfFile* file);
std::int64_t DxfFileLength(DxfFile* file);
double DxfProgress(DxfFile* file);
unsigned int DxfPosition32(DxfFile* file);

int DxfWriteCode(DxfFile* file, int code);
int DxfWriteInt(DxfFile* file, int value);
int DxfWriteLong(DxfFile* file, int value);
int DxfWriteReal(DxfFile* file, double value, int decimals);
int DxfWriteText(DxfFile* file, const char* text);
int DxfWriteIntGroup(DxfFile* file, int code, int value);
int DxfWriteLongGroup(DxfFile* file, int code, int value);
int DxfWriteRealGroup(DxfFile* file, int code, double value);
int DxfWriteTextGroup(DxfFile* file, int code, const char* text);
int DxfWriteGroup(DxfFile* file, int code, const void* value);
int DxfWriteComment(DxfFile* file, const char* text);

int DxfBeginHeader(DxfFile* file);
int DxfEndHeader(DxfFile* file);
int DxfBeginTables(DxfFile* file);
int DxfEndTable(DxfFile* file);
int DxfEndTables(DxfFile* file);
int DxfBeginBlocks(DxfFile* file);
int DxfBeginBlock(DxfFile* file, const char* name, const char* layer, int flags,
                  const double* base);
int DxfEndBlock(DxfFile* file);
int DxfEndBlocks(DxfFile* file);
int DxfBeginEntities(DxfFile* file);
int DxfEndEntities(DxfFile* file);
int DxfWriteSeqEnd(DxfFile* file);

int DxfWriteRecord(DxfFile* file, const unsigned char* buffer, const int* layout, int linetype,
                   int colour);
unsigned char DxfWriteEntity(DxfFile* file, const DxfEntity* entity);
int DxfWriteEntities(DxfFile* file, const PocketList* entities);
int DxfWriteLine(DxfFile* file, const double* a, const double* b);
int DxfWrite3dLine(DxfFile* file, const double* a, const double* b);
int DxfWritePoint(DxfFile* file, const double* p);
int DxfWriteCircle(DxfFile* file, const double* centre, double radius);
int DxfWriteArc(DxfFile* file, const double* centre, double radius, double start, double end);
int DxfWriteTrace(DxfFile* file, const double* a, const double* b, const double* c,
                  const double* d);
int DxfWriteSolid(DxfFile* file, const double* a, const double* b, const double* c,
                  const double* d);
int DxfWrite3dFace(DxfFile* file, const double* a, const double* b, const double* c,
                   const double* d, int flags);
int DxfWriteTextEntity(DxfFile* file, const double* p, double height, const char* text,
                       double rotation, double width, const char* style);
int DxfWriteShape(DxfFile* file, const double* p, double size, const char* name, double rotation,
                  double width);
int DxfWriteAttdef(DxfFile* file, const double* p, double height, const char* value,
                   const char* prompt, const char* tag, int flags, int length, double rotation,
                   double width, const char* style);
int DxfWriteDimension(DxfFile* file, const char* block, const double* definition,
                      const double* textMiddle, const double* insertion, int type, const char* text,
                      const double* d13, const double* d14, const double* d15, const double* d16,
                      double leader, double angle);
int DxfWriteViewport(DxfFile* file, const double* centre, double width, double height, int status,
                     int id, const double* target, const double* direction);
int DxfWriteInsert(DxfFile* file, const char* block, const double* p, double scale,
                   double rotation, int columns, int rows, double columnSpacing,
                   double rowSpacing, PocketList* attributes);
int DxfWritePolyline(DxfFile* file, int flags, int curveType, PocketList* vertices);
int DxfWriteFile(const char* path, int mode, const PocketList* entities);

// ---- reader ----------------------------------------------------------------------------------

int DxfReadCode(DxfFile* file);
// Texts go to a destination of size bytes (cut, zero-terminated); null skips.
int DxfReadText(DxfFile* file, char* destination, int size);
int DxfReadInt(DxfFile* file, int* destination);
int DxfReadReal(DxfFile* file, double* destination);
int DxfSkipValue(DxfFile* file, int code);
int DxfReadValue(DxfFile* file, int code, void* destination, int size);
int DxfRewind(DxfFile* file);

int DxfFindGroup(DxfFile* file, int code, const char* text, std::int64_t* position);
int DxfFindGroupPair(DxfFile* file, int code1, const char* text1, int code2, const char* text2,
                     std::int64_t* position);
int DxfCountGroups(DxfFile* file, int code, const char* text);

int DxfSeekHeader(DxfFile* file);
int DxfSeekTables(DxfFile* file);
int DxfSeekBlocks(DxfFile* file);
int DxfSeekEntities(DxfFile* file);
int DxfIndexBlocks(DxfFile* file);
int DxfSeekBlock(DxfFile* file, const char* name);
int DxfSeek(DxfFile* file, const char* name, int what);
int DxfReadAt(DxfFile* file, std::int64_t position, void* destination, int size);

int DxfReadRecord(DxfFile* file, unsigned char* buffer, const int* layout,
                  unsigned char* sawLinetype, unsigned char* sawColour);

// The walk over one block (null name: the ENTITIES section): every entity
// with its vertices or attributes and the data of the registered
// applications, appended to out. 1 when the section was read to its end;
// 0 for a missing section or a broken file (out then holds what was read).
int DxfReadEntities(DxfFile* file, const char* block, PocketList* out);

}  // namespace tessarina
