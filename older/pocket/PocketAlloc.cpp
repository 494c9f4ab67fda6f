// Allocation, the record pools and the element records.
#include <cstdlib>
#include <cstring>

#include "older/pocket/PocketArcBuild.h"
#include "older/pocket/PocketInternal.h"
#include "older/pocket/PocketPolyline.h"
#include "older/pocket/PocketUtil.h"

namespace tessarina {

namespace {

// Hands out raw memory, pooled geometry and element records, and heap points and boxes for the
// pocket code. Blocks are requested through PocketAlloc or PocketRealloc, where one shared hook
// can refuse a request, and are returned through PocketFreeBlock. Each record type has its own
// pool, whose live count decides when the cache is built and when it is emptied, so a record must
// go back through the free function of its own type. Elements own their geometry: freeing one
// first passes the geometry to the routine for its kind.
PocketAllocHook g_hook = nullptr;

// One pool per record type: the cache array, its capacity, the records out.
struct Pool {
    // Stays null until a get happens with no records out; inside the array, a null entry is a free
    // slot.
    void** slots = nullptr;
    // At zero no array is made, and records go straight to and from the heap.
    int count = 0;
    // Counts the records held by callers, not the cached ones.
    int live = 0;
};

Pool g_elementPool;
Pool g_linePool;
Pool g_arcPool;
Pool g_edgePool;

void ReleaseElementRecord(void* record)
{
    PocketReleaseElementGeometry(static_cast<PocketElement*>(record));
}

// A new capacity drops the cache: the array was sized for the old one.
void SetSlots(Pool& pool, int count, PocketRecordRelease release)
{
    // This must come before the count changes, since it walks the old number of slots. Records
    // still out are untouched, and while there are some no new array is made, so the new capacity
    // takes effect once all are back.
    if (pool.slots) PocketFreeSlotArray(&pool.slots, pool.count, release);
    pool.count = count < 0 ? 0 : count;
}

}  // namespace

void* PocketAlloc(std::size_t size)
{
    // A zero request becomes 32 bytes, so a null result means failure and not an empty block.
    if (size == 0) size = 32;
    if (g_hook && !g_hook(size)) return nullptr;
    return std::malloc(size);
}

void* PocketRealloc(void* block, std::size_t size)
{
    // Keeps realloc from being called with size 0, which could free the block.
    if (size == 0) size = 32;
    // A refusal leaves the old block valid and still owned by the caller, as a failed realloc
    // does.
    if (g_hook && !g_hook(size)) return nullptr;
    return std::realloc(block, size);
}

int PocketFreeBlock(void* block)
{
    if (!block) return 0;
    std::free(block);
    return 1;
}

void PocketNoOp() {}

PocketAllocHook PocketSetAllocHook(PocketAllocHook hook)
{
    PocketAllocHook old = g_hook;
    g_hook = hook;
    return old;
}

// ---- pools ------------------------------------------------------------------

void** PocketNewSlotArray(int count)
{
    if (count <= 0) return nullptr;
    auto* slots = static_cast<void**>(PocketAlloc(sizeof(void*) * static_cast<std::size_t>(count)));
    // The pool functions read null as a free slot, so the array has to start zeroed.
    if (slots) std::memset(slots, 0, sizeof(void*) * static_cast<std::size_t>(count));
    return slots;
}

void PocketFreeSlotArray(void*** slots, int count, PocketRecordRelease release)
{
    if (!slots || !*slots) return;
    for (int i = 0; i < count; ++i) {
        void* record = (*slots)[i];
        if (!record) continue;
        // For elements this is a second release, as PocketPoolPut released them before caching. It
        // does nothing then, because the first one set the geometry to null.
        if (release) release(record);
        PocketFreeBlock(record);
    }
    PocketFreeBlock(*slots);
    *slots = nullptr;
}

void* PocketPoolGet(void*** slots, int count, int* live, std::size_t size)
{
    if (!slots || !live) return nullptr;
    // The array is built only with the first record out. If that allocation fails the pool works
    // uncached until the live count is back at zero.
    if (*live == 0 && !*slots) *slots = PocketNewSlotArray(count);
    ++*live;
    if (*slots) {
        for (int i = 0; i < count; ++i) {
            void* record = (*slots)[i];
            if (record) {
                (*slots)[i] = nullptr;
                // A cached record keeps its old contents, so the caller must fill in each field.
                return record;
            }
        }
    }
    void* record = PocketAlloc(size);
    if (!record) {
        // Nothing was handed out: the counter must not keep the cache alive.
        if (--*live == 0) PocketFreeSlotArray(slots, count, nullptr);
    }
    return record;
}

// With capacity 2 and four records out, the first two puts fill the slots, the third goes to the
// heap, and the fourth brings live to 0 and frees both cached records, the array and itself.
void PocketPoolPut(void* record, void*** slots, int count, int* live, PocketRecordRelease release)
{
    if (!record || !slots || !live) return;
    // Runs before the record is cached, so a record in a slot no longer owns anything.
    if (release) release(record);
    --*live;
    if (*live <= 0) {
        *live = 0;
        PocketFreeSlotArray(slots, count, release);
        PocketFreeBlock(record);
        return;
    }
    if (*slots) {
        for (int i = 0; i < count; ++i) {
            if (!(*slots)[i]) {
                (*slots)[i] = record;
                return;
            }
        }
    }
    PocketFreeBlock(record);
}

void PocketSetElementPoolSlots(int n)
{
    SetSlots(g_elementPool, n, ReleaseElementRecord);
}

void PocketSetLinePoolSlots(int count)
{
    SetSlots(g_linePool, count, nullptr);
}

void PocketSetArcPoolSlots(int count)
{
    SetSlots(g_arcPool, count, nullptr);
}

PocketLineGeom* PocketAllocLine()
{
    return static_cast<PocketLineGeom*>(PocketPoolGet(&g_linePool.slots, g_linePool.count,
                                                      &g_linePool.live, sizeof(PocketLineGeom)));
}

void PocketFreeLine(PocketLineGeom* line)
{
    PocketPoolPut(line, &g_linePool.slots, g_linePool.count, &g_linePool.live, nullptr);
}

PocketArcGeom* PocketAllocArc()
{
    return static_cast<PocketArcGeom*>(
        PocketPoolGet(&g_arcPool.slots, g_arcPool.count, &g_arcPool.live, sizeof(PocketArcGeom)));
}

void PocketFreeArc(PocketArcGeom* arc)
{
    PocketPoolPut(arc, &g_arcPool.slots, g_arcPool.count, &g_arcPool.live, nullptr);
}

int PocketElementPoolLive()
{
    return g_elementPool.live;
}
int PocketLinePoolLive()
{
    return g_linePool.live;
}
int PocketArcPoolLive()
{
    return g_arcPool.live;
}
int PocketEdgePoolLive()
{
    return g_edgePool.live;
}

// Edges share the pool mechanism; their cache stays empty.
PocketEdge* PocketAllocEdgeRecord()
{
    // The edge pool's capacity stays 0, so the pool does no more than count the records out.
    return static_cast<PocketEdge*>(
        PocketPoolGet(&g_edgePool.slots, g_edgePool.count, &g_edgePool.live, sizeof(PocketEdge)));
}

void PocketFreeEdgeRecord(PocketEdge* edge)
{
    PocketPoolPut(edge, &g_edgePool.slots, g_edgePool.count, &g_edgePool.live, nullptr);
}

// ---- heap points and boxes ----------------------------------------------------

PocketPoint* PocketNewPoint(double x, double y)
{
    auto* p = static_cast<PocketPoint*>(PocketAlloc(sizeof(PocketPoint)));
    if (p) {
        p->x = x;
        p->y = y;
    }
    return p;
}

void PocketFreePoint(PocketPoint* point)
{
    PocketFreeBlock(point);
}

PocketBox* PocketNewBox(const PocketPoint* a, const PocketPoint* b)
{
    if (!a || !b) return nullptr;
    auto* box = static_cast<PocketBox*>(PocketAlloc(sizeof(PocketBox)));
    // The corners are stored in the order given, with no sorting into minimum and maximum.
    if (box) *box = {a->x, a->y, b->x, b->y};
    return box;
}

void PocketFreeBox(PocketBox* box)
{
    PocketFreeBlock(box);
}

// ---- element records ----------------------------------------------------------

PocketElement* PocketAllocElement()
{
    return static_cast<PocketElement*>(PocketPoolGet(&g_elementPool.slots, g_elementPool.count,
                                                     &g_elementPool.live, sizeof(PocketElement)));
}

PocketElement* PocketNewElement()
{
    PocketElement* e = PocketAllocElement();
    if (!e) return nullptr;
    // The record may come from the cache with stale fields, so it is cleared here.
    std::memset(e, 0, sizeof(*e));
    e->kind = PocketKindLine;
    e->geometry = nullptr;
    e->tag = 0;
    return e;
}

void PocketReleaseElementGeometry(PocketElement* element)
{
    if (!element || !element->geometry) return;
    switch (element->kind) {
        case PocketKindLine:
            PocketFreeLine(static_cast<PocketLineGeom*>(element->geometry));
            break;
        case PocketKindArc:
            PocketFreeArc(static_cast<PocketArcGeom*>(element->geometry));
            break;
        case PocketKindPolyline:
            PocketPolylineGeomFree(static_cast<PocketPolylineGeom*>(element->geometry));
            break;
        default:
            // Corner geometry ends up here too: it is a plain block without a pool.
            PocketFreeBlock(element->geometry);
            break;
    }
    // Makes a repeated release harmless, which the pool relies on.
    element->geometry = nullptr;
}

void PocketFreeElement(PocketElement* element)
{
    PocketPoolPut(element, &g_elementPool.slots, g_elementPool.count, &g_elementPool.live,
                  ReleaseElementRecord);
}

PocketElement* PocketCopyElement(const PocketElement* element)
{
    if (!element) return nullptr;
    PocketElement* copy = PocketAllocElement();
    if (!copy) return nullptr;
    *copy = *element;
    // The struct copy also took the source's geometry pointer. It must be dropped before any
    // failure path, or freeing the copy would release geometry the source still owns.
    copy->geometry = nullptr;
    switch (element->kind) {
        case PocketKindLine:
            copy->geometry = PocketLineCopy(static_cast<const PocketLineGeom*>(element->geometry));
            break;
        case PocketKindArc:
            copy->geometry = PocketArcCopy(static_cast<const PocketArcGeom*>(element->geometry));
            break;
        case PocketKindPolyline:
            copy->geometry =
                PocketPolylineGeomCopy(static_cast<const PocketPolylineGeom*>(element->geometry));
            break;
        case PocketKindCorner:
            if (element->geometry) {
                const auto* corner = static_cast<const PocketCornerGeom*>(element->geometry);
                copy->geometry =
                    PocketNewCornerGeom(&corner->point, &corner->incoming, &corner->outgoing);
            }
            break;
        default:
            break;
    }
    // Geometry is null here after a failed copy, for a corner without geometry or for an unlisted
    // kind; the new record then goes back to the pool.
    if (!copy->geometry) {
        PocketFreeElement(copy);
        return nullptr;
    }
    return copy;
}

}  // namespace tessarina
