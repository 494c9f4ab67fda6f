// DXF file context and writer: group encoding in ASCII and binary, the
// section state machine, entity and block writing with the SEQEND rules.
#include <sys/stat.h>
#include <unistd.h>

#include <cinttypes>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "older/pocket/PocketDxfInternal.h"
#include "older/pocket/PocketUtil.h"

namespace tessarina {

using namespace dxf;

// Writes drawing files group by group, in ASCII or binary, to a temporary file that DxfClose moves
// over the target when all went well. An entity passes from DxfWriteEntity through DxfWriteRecord,
// which walks the template, to the group writers and at last to Put, where the bytes reach the
// stream. DxfFile holds the shared state: bits for sections begun and ended, an open table or
// block, a SEQEND still due, and a broken stream. Sections go out in the order HEADER, TABLES,
// BLOCKS, ENTITIES, and beginning a later one completes those before it. A file opened for reading
// uses the same context.
const unsigned char DxfBinarySentinel[22] = {'A', 'u', 't', 'o', 'C', 'A', 'D', ' ',
                                             'B', 'i', 'n', 'a', 'r', 'y', ' ', 'D',
                                             'X', 'F', '\r', '\n', 0x1a, 0};

namespace {

// False for a null context, a file opened for reading and a stream that has already failed, so
// writers can be chained with && and only the end result needs a test.
bool Writable(const DxfFile* f)
{
    return f && f->stream && (f->mode & DxfWrite) && !f->broken;
}

bool Binary(const DxfFile* f)
{
    return (f->mode & DxfBinary) != 0;
}

// Every output goes through here, so one failed write marks the file broken
// and nothing after it is written.
bool Put(DxfFile* f, const void* bytes, std::size_t n)
{
    if (!Writable(f)) return false;
    // A count of 0 succeeds without touching the stream; an empty text relies on this to get just
    // its line end or closing zero.
    if (n && std::fwrite(bytes, 1, n, f->stream) != n) {
        f->broken = 1;
        return false;
    }
    return true;
}

bool PutLine(DxfFile* f, const char* text, std::size_t n)
{
    return Put(f, text, n) && Put(f, "\r\n", 2);
}

bool PutLine(DxfFile* f, const char* text)
{
    return PutLine(f, text, std::strlen(text));
}

// Sends the low 16 bits, low byte first: 258 goes out as 02 01 and -1 as FF FF. Values that need
// more bits belong in DxfWriteLong.
bool Put16(DxfFile* f, int value)
{
    const unsigned v = static_cast<unsigned>(value) & 0xffffu;
    const unsigned char b[2] = {static_cast<unsigned char>(v & 0xff),
                                static_cast<unsigned char>(v >> 8)};
    return Put(f, b, 2);
}

// Frees what the context owns but neither closes the stream nor removes the temporary file;
// callers do that first, because the temporary name is gone afterwards. DxfAppData points into the
// layouts freed here, so its buffers must not be walked once the context is gone.
void FreeFile(DxfFile* f)
{
    PocketFreeList(f->blocks, FreeItem);
    PocketFreeList(f->pairs, FreeItem);
    PocketFreeList(f->apps, [](void* item) {
        auto* app = static_cast<DxfAppTable*>(item);
        PocketFreeBlock(app->layout);
        PocketFreeBlock(app);
    });
    PocketFreeBlock(f->target);
    PocketFreeBlock(f->temporary);
    PocketFreeBlock(f);
}

bool Group0(DxfFile* f, const char* text)
{
    return DxfWriteTextGroup(f, 0, text) != 0;
}

bool Section(DxfFile* f, const char* name)
{
    return Group0(f, "SECTION") && DxfWriteTextGroup(f, 2, name);
}

// True when at least one of the bits is set, not only when all are. The section masks build on
// that: 0xff asks whether any section has been begun or ended, 0xcc the same for BLOCKS and
// ENTITIES, 0x88 for ENTITIES alone.
bool Has(const DxfFile* f, int bits)
{
    return (f->state & bits) != 0;
}

// Knows only blocks that DxfBeginBlock registered under a name in this context; nothing is looked
// up in the file itself.
bool BlockKnown(const DxfFile* f, const char* name)
{
    for (PocketNode* n = PocketListHead(f->blocks); n; n = n->next)
        if (std::strncmp(static_cast<const DxfBlockRef*>(n->item)->name, name, 32) == 0) return true;
    return false;
}

}  // namespace

// ---- context ---------------------------------------------------------------------------------

DxfFile* DxfOpen(const char* path, int mode)
{
    if (!path) return nullptr;
    // The mode must be exactly DxfRead, or DxfWrite with one of the two encodings. Both encodings
    // together, or DxfRead with an encoding, give null.
    const bool read = mode == DxfRead;
    const bool write = (mode == (DxfWrite | DxfAscii)) || (mode == (DxfWrite | DxfBinary));
    if (!read && !write) return nullptr;
    auto* f = reinterpret_cast<DxfFile*>(NewAlloc(sizeof(DxfFile)));
    if (!f) return nullptr;
    std::memset(f, 0, sizeof *f);
    f->precision = 6;
    f->release = 11;
    if (read) {
        f->stream = std::fopen(path, "rb");
        if (!f->stream) {
            FreeFile(f);
            return nullptr;
        }
        unsigned char head[22];
        // The encoding of a file being read comes from its content. In a binary file the stream
        // stays just behind the sentinel, at the first group; a file that differs or is shorter
        // than 22 bytes counts as ASCII and is rewound, which also clears the end-of-file mark.
        if (std::fread(head, 1, 22, f->stream) == 22 &&
            std::memcmp(head, DxfBinarySentinel, 22) == 0) {
            f->mode = DxfRead | DxfBinary;
        } else {
            f->mode = DxfRead | DxfAscii;
            std::rewind(f->stream);
        }
        return f;
    }
    f->target = CopyText(path);
    const std::size_t n = std::strlen(path);
    // The 8 extra bytes hold the 7 characters of the suffix and the closing zero. As the suffix is
    // added to the full path, the temporary file lies in the target's directory, where rename can
    // replace the target in one step.
    f->temporary = reinterpret_cast<char*>(NewAlloc(n + 8));
    if (!f->target || !f->temporary) {
        FreeFile(f);
        return nullptr;
    }
    std::memcpy(f->temporary, path, n);
    std::memcpy(f->temporary + n, ".XXXXXX", 8);
    const int fd = mkstemp(f->temporary);
    if (fd < 0) {
        FreeFile(f);
        return nullptr;
    }
    // A temporary file is private; the drawing gets the target's mode, or
    // what the umask gives a new file.
    struct stat old;
    if (stat(path, &old) == 0) {
        fchmod(fd, old.st_mode & 07777);
    } else {
        // The umask can only be read by setting it, so the second call puts the old value back at
        // once.
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
    }
    f->stream = fdopen(fd, "wb");
    if (!f->stream) {
        // Without a stream the descriptor has no other owner, so it is closed here and the file is
        // removed by hand.
        close(fd);
        std::remove(f->temporary);
        FreeFile(f);
        return nullptr;
    }
    // The mode must be set before the sentinel goes out: Put refuses a context without DxfWrite,
    // and DxfDiscard removes the temporary file only when that bit is there.
    f->mode = mode;
    if ((mode & DxfBinary) && !Put(f, DxfBinarySentinel, 22)) {
        DxfDiscard(f);
        return nullptr;
    }
    return f;
}

void DxfDiscard(DxfFile* file)
{
    if (!file) return;
    if (file->stream) std::fclose(file->stream);
    if (file->temporary && (file->mode & DxfWrite)) std::remove(file->temporary);
    FreeFile(file);
}

// Takes ownership of the context: it is freed on success and on failure alike, and the pointer
// must not be used again. Closing null counts as success.
int DxfClose(DxfFile* file)
{
    if (!file) return 1;
    if (!(file->mode & DxfWrite)) {
        const int ok = std::fclose(file->stream) == 0;
        file->stream = nullptr;
        FreeFile(file);
        return ok;
    }
    bool ok = !file->broken;
    // Each step runs only if its bit is missing, so a file may be closed at any stage. With
    // nothing written all eight steps run and give four empty sections; with ENTITIES open only
    // its ENDSEC is added. The order matters, since each step expects the state left by the one
    // before.
    if (ok && !Has(file, 0xff)) ok = DxfBeginHeader(file);
    if (ok && !Has(file, DxfHeaderEnded)) ok = DxfEndHeader(file);
    if (ok && !Has(file, DxfTablesBegun)) ok = DxfBeginTables(file);
    if (ok && !Has(file, DxfTablesEnded)) ok = DxfEndTables(file);
    if (ok && !Has(file, DxfBlocksBegun)) ok = DxfBeginBlocks(file);
    if (ok && !Has(file, DxfBlocksEnded)) ok = DxfEndBlocks(file);
    if (ok && !Has(file, DxfEntitiesBegun)) ok = DxfBeginEntities(file);
    if (ok && !Has(file, DxfEntitiesEnded)) ok = DxfEndEntities(file);
    if (ok) ok = Group0(file, "EOF");
    // The data is forced to disk before the rename; otherwise a crash could leave the target's
    // name on a file whose contents never arrived.
    if (ok) ok = std::fflush(file->stream) == 0 && fsync(fileno(file->stream)) == 0;
    // The stream is closed even after a failure, and its result counts, because fclose can still
    // report a late write error. The rename is reached only when everything before it succeeded.
    const bool closed = std::fclose(file->stream) == 0;
    file->stream = nullptr;
    ok = ok && closed && !file->broken && std::rename(file->temporary, file->target) == 0;
    if (!ok) std::remove(file->temporary);
    FreeFile(file);
    return ok ? 1 : 0;
}

int DxfGetPrecision(const DxfFile* file)
{
    return file ? file->precision : 6;
}

void DxfSetPrecision(DxfFile* file, int n)
{
    if (file) file->precision = n;
}

int DxfGetRelease(const DxfFile* file)
{
    return file ? file->release : 11;
}

void DxfSetRelease(DxfFile* file, int release)
{
    // Only releases 10 and 11 are accepted; any other number leaves the setting unchanged, without
    // a sign to the caller.
    if (file && (release == 10 || release == 11)) file->release = release;
}

int DxfAddError(DxfFile* file, int bits)
{
    if (!file) return 0;
    // Error bits add up and are not cleared here, so the result shows everything recorded so far.
    // Adding 0 just reads them.
    file->errors |= bits;
    return file->errors;
}

int DxfAddPair(DxfFile* file, int a, int b)
{
    if (!file) return 0;
    if (!file->pairs) file->pairs = PocketNewList();
    auto* pair = reinterpret_cast<int*>(NewAlloc(2 * sizeof(int)));
    // Once appended the pair belongs to the list, which FreeFile releases; until then it has to be
    // freed here when a step fails.
    if (!file->pairs || !pair || !PocketListAppend(file->pairs, pair)) {
        PocketFreeBlock(pair);
        return 0;
    }
    pair[0] = a;
    pair[1] = b;
    return 1;
}

PocketList* DxfPairs(const DxfFile* file)
{
    return file ? file->pairs : nullptr;
}

std::int64_t DxfTell(DxfFile* file)
{
    return file && file->stream ? static_cast<std::int64_t>(ftello(file->stream)) : -1;
}

// Measured once by seeking to the end and back, then kept in the context. The read position is the
// same afterwards, so this can be called in the middle of reading.
std::int64_t DxfFileLength(DxfFile* file)
{
    if (!file || !file->stream) return 0;
    if (file->length) return file->length;
    const off_t here = ftello(file->stream);
    if (here < 0 || fseeko(file->stream, 0, SEEK_END) != 0) return 0;
    const off_t end = ftello(file->stream);
    fseeko(file->stream, here, SEEK_SET);
    file->length = end > 0 ? end : 0;
    return file->length;
}

double DxfProgress(DxfFile* file)
{
    const std::int64_t length = DxfFileLength(file);
    if (length <= 0) return 0.0;
    const double p = static_cast<double>(DxfTell(file)) / static_cast<double>(length);
    // DxfTell gives -1 when it fails; the clamp turns that into 0, so a caller sees a value from 0
    // to 1.
    return p < 0.0 ? 0.0 : (p > 1.0 ? 1.0 : p);
}

unsigned int DxfPosition32(DxfFile* file)
{
    const std::int64_t p = DxfTell(file);
    // Keeps the low 32 bits: position 4294967301 comes back as 5. A failed DxfTell gives 0, the
    // same as the start of the file.
    return p < 0 ? 0u : static_cast<unsigned int>(p & 0xffffffffu);
}

// ---- group writers ---------------------------------------------------------------------------

int DxfWriteCode(DxfFile* file, int code)
{
    if (!Writable(file) || code < 0 || code > 32767) return 0;
    if (Binary(file)) {
        // Codes beyond one byte in the published form: 255, then 16 bits.
        if (code < 255) {
            const unsigned char b = static_cast<unsigned char>(code);
            return Put(file, &b, 1);
        }
        // Codes from 255 up take three bytes: 1005 goes out as FF ED 03. Code 255 itself needs
        // this form too, as its single byte would read as the escape.
        const unsigned char escape = 255;
        return Put(file, &escape, 1) && Put16(file, code);
    }
    char line[16];
    const int n = std::snprintf(line, sizeof line, "%3d", code);
    return PutLine(file, line, static_cast<std::size_t>(n));
}

int DxfWriteInt(DxfFile* file, int value)
{
    if (!Writable(file)) return 0;
    if (Binary(file)) return Put16(file, value);
    char line[24];
    const int n = std::snprintf(line, sizeof line, "%6d", value);
    return PutLine(file, line, static_cast<std::size_t>(n));
}

int DxfWriteLong(DxfFile* file, int value)
{
    if (!Writable(file)) return 0;
    if (Binary(file)) {
        // A long takes 32 bits in binary files, as every reader expects.
        const std::uint32_t v = static_cast<std::uint32_t>(value);
        const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                    static_cast<unsigned char>(v >> 16),
                                    static_cast<unsigned char>(v >> 24)};
        return Put(file, b, 4);
    }
    char line[24];
    const int n = std::snprintf(line, sizeof line, "%6d", value);
    return PutLine(file, line, static_cast<std::size_t>(n));
}

int DxfWriteReal(DxfFile* file, double value, int decimals)
{
    if (!Writable(file) || !std::isfinite(value)) return 0;
    if (Binary(file)) {
        // Magnitudes from 1e18 up are all written as 1e20 with their sign, matching the fixed
        // texts that the ASCII branch uses.
        if (value >= 1e18) value = 1e20;
        if (value <= -1e18) value = -1e20;
        unsigned char b[8];
        std::memcpy(b, &value, 8);
        return Put(file, b, 8);
    }
    if (value >= 1e18) return PutLine(file, "1.000000E+20");
    if (value <= -1e18) return PutLine(file, "-1.000000E+20");
    // Fewer than 1 decimals means the precision of the file. The result is held between 1 and 17,
    // so an odd setting in DxfSetPrecision cannot yield a number without a decimal point.
    int n = decimals < 1 ? file->precision : decimals;
    if (n < 1) n = 1;
    if (n > 17) n = 17;
    int chosen = n;
    double v = value;
    // Looks for the fewest decimals that still give the value. With n = 6, 2.5 becomes 25.0 in the
    // first round, so chosen is 1 and the line is 2.5, not 2.500000. If no round finds a whole
    // number, all n decimals are kept.
    for (int i = 1; i < n; ++i) {
        v *= 10.0;
        if (std::fabs(std::trunc(v) - v) <= PocketScale) {
            chosen = i;
            break;
        }
    }
    char line[64];
    const int len = std::snprintf(line, sizeof line, "%.*f", chosen, value);
    if (len <= 0 || len >= static_cast<int>(sizeof line)) return 0;
    return PutLine(file, line, static_cast<std::size_t>(len));
}

int DxfWriteText(DxfFile* file, const char* text)
{
    if (!Writable(file) || !text) return 0;
    // A line end inside a value would end the value for every reader.
    const std::size_t n = std::strcspn(text, "\r\n");
    if (Binary(file)) {
        if (n > 511) return 0;
        const unsigned char zero = 0;
        return Put(file, text, n) && Put(file, &zero, 1);
    }
    return PutLine(file, text, n);
}

int DxfWriteIntGroup(DxfFile* file, int code, int value)
{
    return DxfWriteCode(file, code) && DxfWriteInt(file, value);
}

int DxfWriteLongGroup(DxfFile* file, int code, int value)
{
    return DxfWriteCode(file, code) && DxfWriteLong(file, value);
}

int DxfWriteRealGroup(DxfFile* file, int code, double value)
{
    // Tested before the code is written, although DxfWriteReal tests again: a code already sent
    // without its value would shift every group after it.
    if (!std::isfinite(value)) return 0;
    // Codes 201 to 999, among them the extrusion in 210 to 230, get up to 16 decimals whatever the
    // precision of the file; 0 leaves the choice to that precision.
    const int decimals = code >= 201 && code <= 999 ? 16 : 0;
    return DxfWriteCode(file, code) && DxfWriteReal(file, value, decimals);
}

int DxfWriteTextGroup(DxfFile* file, int code, const char* text)
{
    // A null text means that the group is absent: nothing is written, not even the code, and the
    // call succeeds. DxfBeginBlock relies on this for a missing layer or name.
    if (!text) return Writable(file) ? 1 : 0;
    return DxfWriteCode(file, code) && DxfWriteText(file, text);
}

int DxfWriteGroup(DxfFile* file, int code, const void* value)
{
    if (!value) return 0;
    switch (DxfValueType(code)) {
        case DxfValueText:
            return DxfWriteTextGroup(file, code, static_cast<const char*>(value));
        case DxfValueReal:
            // The code alone decides how the value is read, so the pointer must lead to data of
            // that type: a double for a real, an int for an integer or long. The slot getters copy
            // it, as it may be unaligned.
            return DxfWriteRealGroup(file, code, DxfSlotGetReal(static_cast<const unsigned char*>(value)));
        case DxfValueInt:
            return DxfWriteIntGroup(file, code, DxfSlotGetInt(static_cast<const unsigned char*>(value)));
        case DxfValueLong:
            return DxfWriteLongGroup(file, code, DxfSlotGetInt(static_cast<const unsigned char*>(value)));
        default:
            return 0;
    }
}

int DxfWriteComment(DxfFile* file, const char* text)
{
    // An empty text replaces null because DxfWriteTextGroup would otherwise leave the group out.
    return DxfWriteTextGroup(file, 999, text ? text : "");
}

// ---- sections --------------------------------------------------------------------------------

int DxfBeginHeader(DxfFile* file)
{
    // HEADER can only come first, so it is refused as soon as any section bit is set.
    if (!Writable(file) || Has(file, 0xff)) return 0;
    if (!Section(file, "HEADER")) return 0;
    file->state |= DxfHeaderBegun;
    return 1;
}

int DxfEndHeader(DxfFile* file)
{
    if (!Writable(file) || (file->state & 0xff) != DxfHeaderBegun) return 0;
    if (!Group0(file, "ENDSEC")) return 0;
    file->state |= DxfHeaderEnded;
    return 1;
}

int DxfBeginTables(DxfFile* file)
{
    // 0xee covers every section bit except the two for HEADER. A second TABLES, or one after
    // BLOCKS or ENTITIES, is refused, while a missing or open HEADER is completed below.
    if (!Writable(file) || Has(file, 0xee)) return 0;
    if (!Has(file, DxfHeaderBegun) && !DxfBeginHeader(file)) return 0;
    if (!Has(file, DxfHeaderEnded) && !DxfEndHeader(file)) return 0;
    if (!Section(file, "TABLES")) return 0;
    file->state |= DxfTablesBegun;
    return 1;
}

namespace {

bool InTables(const DxfFile* f)
{
    return Has(f, DxfTablesBegun) && !Has(f, DxfTablesEnded) && !Has(f, 0xcc);
}

// True only between the start and end of BLOCKS. DxfWriteEntity also uses it to decide whether an
// insert must name a block that is already registered.
bool InBlocks(const DxfFile* f)
{
    return Has(f, DxfBlocksBegun) && !Has(f, DxfBlocksEnded) && !Has(f, 0x88);
}

}  // namespace

int DxfEndTable(DxfFile* file)
{
    if (!Writable(file) || !InTables(file) || !Has(file, DxfTableOpen)) return 0;
    if (!Group0(file, "ENDTAB")) return 0;
    file->state &= ~DxfTableOpen;
    return 1;
}

int DxfEndTables(DxfFile* file)
{
    if (!Writable(file) || !InTables(file)) return 0;
    if (Has(file, DxfTableOpen) && !DxfEndTable(file)) return 0;
    if (!Group0(file, "ENDSEC")) return 0;
    file->state |= DxfTablesEnded;
    return 1;
}

int DxfBeginBlocks(DxfFile* file)
{
    if (!Writable(file) || Has(file, 0xcc)) return 0;
    if (!Has(file, DxfTablesBegun) && !DxfBeginTables(file)) return 0;
    if (!Has(file, DxfTablesEnded) && !DxfEndTables(file)) return 0;
    if (!Section(file, "BLOCKS")) return 0;
    file->state |= DxfBlocksBegun;
    return 1;
}

int DxfBeginBlock(DxfFile* file, const char* name, const char* layer, int flags,
                  const double* base)
{
    if (!Writable(file) || Has(file, DxfBlocksEnded | 0x88)) return 0;
    if (!Has(file, DxfBlocksBegun) && !DxfBeginBlocks(file)) return 0;
    // A block left open is closed first, so every BLOCK has its ENDBLK.
    if (Has(file, DxfTableOpen) && !DxfEndBlock(file)) return 0;
    // Registered before the block's contents, so that inserts written later in ENTITIES find the
    // name. A block without a name is written but not registered, and no such insert can refer to
    // it.
    if (name) {
        if (!file->blocks) file->blocks = PocketNewList();
        DxfBlockRef* ref = DxfNewBlockRef();
        if (!file->blocks || !ref || !PocketListAppend(file->blocks, ref)) {
            PocketFreeBlock(ref);
            DxfAddError(file, DxfErrorAlloc);
            return 0;
        }
        CopyTextToSlot(reinterpret_cast<unsigned char*>(ref->name), 32, name);
        // Taken before the first group goes out, so it marks the start of the BLOCK group itself.
        ref->position = DxfTell(file);
    }
    static const double origin[3] = {0.0, 0.0, 0.0};
    if (!base) base = origin;
    if (!Group0(file, "BLOCK") || !DxfWriteTextGroup(file, 8, layer) ||
        !DxfWriteTextGroup(file, 2, name) || !DxfWriteIntGroup(file, 70, flags) ||
        !DxfWriteRealGroup(file, 10, base[0]) || !DxfWriteRealGroup(file, 20, base[1]) ||
        !DxfWriteRealGroup(file, 30, base[2]))
        return 0;
    // One bit serves for an open table and an open block. The two cannot mix: BLOCKS is begun only
    // after DxfEndTables, which clears the bit first.
    file->state |= DxfTableOpen;
    return 1;
}

int DxfEndBlock(DxfFile* file)
{
    if (!Writable(file) || !InBlocks(file)) return 0;
    // A sequence still waiting for its SEQEND must end inside its own block, so this comes before
    // ENDBLK.
    if (Has(file, DxfSeqEndDue) && !DxfWriteSeqEnd(file)) return 0;
    if (!Group0(file, "ENDBLK")) return 0;
    file->state &= ~DxfTableOpen;
    return 1;
}

int DxfEndBlocks(DxfFile* file)
{
    if (!Writable(file) || !InBlocks(file)) return 0;
    if (Has(file, DxfTableOpen) && !DxfEndBlock(file)) return 0;
    if (!Group0(file, "ENDSEC")) return 0;
    file->state |= DxfBlocksEnded;
    return 1;
}

int DxfBeginEntities(DxfFile* file)
{
    if (!Writable(file) || Has(file, 0x88)) return 0;
    if (!Has(file, DxfBlocksBegun) && !DxfBeginBlocks(file)) return 0;
    if (!Has(file, DxfBlocksEnded) && !DxfEndBlocks(file)) return 0;
    if (!Section(file, "ENTITIES")) return 0;
    file->state |= DxfEntitiesBegun;
    return 1;
}

int DxfEndEntities(DxfFile* file)
{
    if (!Writable(file) || !Has(file, DxfEntitiesBegun) || Has(file, DxfEntitiesEnded)) return 0;
    if (Has(file, DxfSeqEndDue) && !DxfWriteSeqEnd(file)) return 0;
    if (!Group0(file, "ENDSEC")) return 0;
    file->state |= DxfEntitiesEnded;
    return 1;
}

// Ends a run of vertices or attributes on the layer of the entity written last, or on layer 0 if
// that had none. The due bit is cleared first, so the same SEQEND is not asked for twice.
int DxfWriteSeqEnd(DxfFile* file)
{
    if (!Writable(file)) return 0;
    file->state &= ~DxfSeqEndDue;
    return Group0(file, "SEQEND") &&
           DxfWriteTextGroup(file, 8, file->lastLayer[0] ? file->lastLayer : "0");
}

// ---- records and entities --------------------------------------------------------------------

int DxfWriteRecord(DxfFile* file, const unsigned char* buffer, const int* layout, int linetype,
                   int colour)
{
    if (!Writable(file) || !buffer || !layout) return 0;
    Walk walk(layout);
    Slot s;
    int count = 0;
    bool extrusion = false;
    while (walk.Next(s)) {
        const unsigned char* slot = buffer + s.offset;
        const int code = s.code;
        if (s.role == RoleListCode) {
            auto* list = static_cast<PocketList*>(DxfSlotPointer(slot));
            for (PocketNode* n = PocketListHead(list); n; n = n->next)
                if (!DxfWriteTextGroup(file, code, static_cast<const char*>(n->item))) return 0;
            continue;
        }
        if (s.role == RoleArray) {
            auto* array = static_cast<const Array*>(DxfSlotPointer(slot));
            if (!array) continue;
            // The count comes from the last DxfMarkCount value met on the walk, so the template
            // must place it before the array. The smaller number wins: a count of 4 with 3 stored
            // items writes 3 groups, and an array without a count before it writes none.
            const int n = array->count < count ? array->count : count;
            for (int k = 0; k < n; ++k)
                if (!DxfWriteGroup(file, code, array->data + k * array->size)) return 0;
            continue;
        }
        if (s.role != RoleValue || s.size == 0) continue;
        // These groups carry handles in DXF; they may sit in the buffer but are not written.
        if (code == 5 || code == 1005) continue;
        if (code == 6 && !linetype) continue;
        if (code == 62 && !colour) continue;
        int mode = s.mode;
        if (code == 210) {
            // The extrusion is written whole or not at all.
            extrusion = false;
            // All three components are checked when 210 comes up, so the template must list it
            // before 220 and 230. For (0, 0, -1), the zeros in 210 and 220 would be dropped one by
            // one under DxfMarkNonZero; here the -1 keeps all three.
            for (int c = 210; c <= 230; c += 10) {
                const unsigned char* p = DxfGroupSlot(const_cast<unsigned char*>(buffer), layout, c, 0);
                if (p && std::fabs(DxfSlotGetReal(p)) > PocketEpsilon) extrusion = true;
            }
        }
        if (code == 210 || code == 220 || code == 230) {
            if (extrusion) mode = DxfMarkAlways;
            else if (mode == DxfMarkNonZero) continue;
        }
        switch (DxfValueType(code)) {
            case DxfValueText: {
                const char* text = reinterpret_cast<const char*>(slot);
                if (!*text) {
                    // An empty text is replaced or left out according to its mark. It goes out as
                    // an empty value only under DxfMarkAlways or DxfMarkCount.
                    if (mode == DxfMarkZeroText) text = "0";
                    else if (mode == DxfMarkStandard) text = "STANDARD";
                    else if (mode != DxfMarkAlways && mode != DxfMarkCount) continue;
                }
                if (!DxfWriteTextGroup(file, code, text)) return 0;
                break;
            }
            case DxfValueInt:
            case DxfValueLong: {
                const int v = DxfSlotGetInt(slot);
                // A count is remembered for the array that follows and is itself written even when
                // it is 0.
                if (mode == DxfMarkCount) count = v;
                if (mode == DxfMarkNonZero && v == 0) continue;
                if (mode == DxfMarkNotOne && v == 1) continue;
                if (mode == DxfMarkNotMinusOne && v == -1) continue;
                if (code == 62 && v == 15) continue;
                if (!DxfWriteGroup(file, code, slot)) return 0;
                break;
            }
            case DxfValueReal: {
                const double v = DxfSlotGetReal(slot);
                if (mode == DxfMarkNonZero && std::fabs(v) <= PocketEpsilon) continue;
                if (mode == DxfMarkNotOne && std::fabs(v - 1.0) <= PocketEpsilon) continue;
                if (mode == DxfMarkNotMinusOne && std::fabs(v + 1.0) <= PocketEpsilon) continue;
                if (!DxfWriteGroup(file, code, slot)) return 0;
                break;
            }
            default:
                break;
        }
    }
    return 1;
}

unsigned char DxfWriteEntity(DxfFile* file, const DxfEntity* entity)
{
    if (!Writable(file) || !entity) return 0;
    // With neither BLOCKS nor ENTITIES begun, the entity opens ENTITIES, which also completes the
    // sections before it. While BLOCKS is open, the entity goes there.
    if (!Has(file, DxfBlocksBegun | DxfEntitiesBegun) && !DxfBeginEntities(file)) return 0;
    // Once BLOCKS has ended, an entity needs an ENTITIES section that is open; between the two, or
    // after the end, it is refused.
    if (Has(file, DxfBlocksEnded) && (!Has(file, DxfEntitiesBegun) || Has(file, DxfEntitiesEnded)))
        return 0;
    if (!entity->layout) return 0;
    // In ENTITIES the named block must have been written already. Inside BLOCKS the test is
    // skipped, so a block may insert one that is defined further on.
    if (entity->kind == DxfKindInsert && !InBlocks(file)) {
        const char* block = DxfEntityText(entity, 2, 0);
        if (!block || !BlockKnown(file, block)) return 0;
    }
    const bool child = entity->kind == DxfKindVertex || entity->kind == DxfKindAttrib;
    // Vertices and attributes never share one sequence: a reader would take
    // the second kind for the end of the first.
    if (Has(file, DxfSeqEndDue) && entity->kind != file->sequenceKind && !DxfWriteSeqEnd(file))
        return 0;
    if (!Group0(file, DxfNameOfKind(entity->kind))) return 0;
    if (!DxfWriteRecord(file, entity->values, entity->layout, !entity->linetypeByLayer,
                        !entity->colourByLayer))
        return 0;
    // Application data follows the entity's own groups, as DXF requires of extended data.
    for (PocketNode* n = PocketListHead(entity->appData); n; n = n->next) {
        const auto* d = static_cast<const DxfAppData*>(n->item);
        DxfWriteRecord(file, d->values, d->layout, 0, 0);
    }
    if (file->broken) return 0;
    // Updated only after a pending SEQEND has gone out above, so that SEQEND still carries the
    // layer of its own sequence and not of this entity.
    CopyTextToSlot(reinterpret_cast<unsigned char*>(file->lastLayer), 32, DxfEntityText(entity, 8, 0));
    const PocketList* children = DxfEntityChildren(entity);
    if (PocketListCount(children) > 0) {
        // Each child comes back through this function and marks a SEQEND as due; the call after
        // the loop writes it and clears the mark. A child that fails ends the whole entity.
        for (PocketNode* n = PocketListHead(children); n; n = n->next)
            if (!DxfWriteEntity(file, static_cast<const DxfEntity*>(n->item))) return 0;
        return DxfWriteSeqEnd(file) ? 1 : 0;
    }
    if (child) {
        // A vertex or attribute may also be written on its own. Its SEQEND then waits until an
        // entity of another kind, DxfEndBlock or DxfEndEntities writes it, so a run of such calls
        // forms one sequence.
        file->state |= DxfSeqEndDue;
        file->sequenceKind = entity->kind;
    }
    return 1;
}

// A failing entity does not stop the loop; the rest are still tried, and 0 tells that at least one
// was refused.
int DxfWriteEntities(DxfFile* file, const PocketList* entities)
{
    int ok = 1;
    for (PocketNode* n = PocketListHead(entities); n; n = n->next)
        if (!DxfWriteEntity(file, static_cast<const DxfEntity*>(n->item))) ok = 0;
    return ok;
}

namespace {

// Takes over the entity and frees it whether or not it was written. Null, from a constructor that
// failed, gives 0, so the one-call writers below need no check of their own.
int WriteAndFree(DxfFile* file, DxfEntity* e)
{
    if (!e) return 0;
    const int ok = DxfWriteEntity(file, e);
    DxfFreeEntity(e);
    return ok;
}

}  // namespace

int DxfWriteLine(DxfFile* file, const double* a, const double* b)
{
    return WriteAndFree(file, DxfNewLine(file, a, b));
}

int DxfWrite3dLine(DxfFile* file, const double* a, const double* b)
{
    // There is no separate record for this name: the output is the same as that of DxfWriteLine.
    return DxfWriteLine(file, a, b);
}

int DxfWritePoint(DxfFile* file, const double* p)
{
    return WriteAndFree(file, DxfNewPoint(file, p));
}

int DxfWriteCircle(DxfFile* file, const double* centre, double radius)
{
    return WriteAndFree(file, DxfNewCircle(file, centre, radius));
}

int DxfWriteArc(DxfFile* file, const double* centre, double radius, double start, double end)
{
    return WriteAndFree(file, DxfNewArc(file, centre, radius, start, end));
}

int DxfWriteTrace(DxfFile* file, const double* a, const double* b, const double* c,
                  const double* d)
{
    return WriteAndFree(file, DxfNewTrace(file, a, b, c, d));
}

int DxfWriteSolid(DxfFile* file, const double* a, const double* b, const double* c,
                  const double* d)
{
    return WriteAndFree(file, DxfNewSolid(file, a, b, c, d));
}

int DxfWrite3dFace(DxfFile* file, const double* a, const double* b, const double* c,
                   const double* d, int flags)
{
    return WriteAndFree(file, DxfNew3dFace(file, a, b, c, d, flags));
}

int DxfWriteTextEntity(DxfFile* file, const double* p, double height, const char* text,
                       double rotation, double width, const char* style)
{
    return WriteAndFree(file, DxfNewText(file, p, height, text, rotation, width, style));
}

int DxfWriteShape(DxfFile* file, const double* p, double size, const char* name, double rotation,
                  double width)
{
    return WriteAndFree(file, DxfNewShape(file, p, size, name, rotation, width));
}

int DxfWriteAttdef(DxfFile* file, const double* p, double height, const char* value,
                   const char* prompt, const char* tag, int flags, int length, double rotation,
                   double width, const char* style)
{
    return WriteAndFree(file, DxfNewAttdef(file, p, height, value, prompt, tag, flags, length,
                                           rotation, width, style));
}

int DxfWriteDimension(DxfFile* file, const char* block, const double* definition,
                      const double* textMiddle, const double* insertion, int type, const char* text,
                      const double* d13, const double* d14, const double* d15, const double* d16,
                      double leader, double angle)
{
    return WriteAndFree(file, DxfNewDimension(file, block, definition, textMiddle, insertion, type,
                                              text, d13, d14, d15, d16, leader, angle));
}

int DxfWriteViewport(DxfFile* file, const double* centre, double width, double height, int status,
                     int id, const double* target, const double* direction)
{
    return WriteAndFree(file,
                        DxfNewViewport(file, centre, width, height, status, id, target, direction));
}

namespace {

int WithChildren(DxfFile* file, DxfEntity* e, PocketList* children)
{
    if (!e) return 0;
    Walk walk(e->layout);
    Slot s;
    // The template tells which slot takes the list. DxfWriteEntity later gets the children from
    // the entity and writes them with their SEQEND.
    while (walk.Next(s)) {
        if (s.role != RoleChildren) continue;
        if (!DxfSlotSetPointer(e->values + s.offset, children)) {
            DxfFreeEntity(e);
            return 0;
        }
        // Group 66 tells a reader that vertices or attributes follow. It is set only for a list
        // with items, because no children and no SEQEND are written for an empty one.
        if (PocketListCount(children) > 0) DxfEntitySetInt(e, 66, 0, 1);
    }
    return WriteAndFree(file, e);
}

}  // namespace

int DxfWriteInsert(DxfFile* file, const char* block, const double* p, double scale,
                   double rotation, int columns, int rows, double columnSpacing,
                   double rowSpacing, PocketList* attributes)
{
    return WithChildren(file,
                        DxfNewInsert(file, block, p, scale, rotation, columns, rows,
                                     columnSpacing, rowSpacing),
                        attributes);
}

int DxfWritePolyline(DxfFile* file, int flags, int curveType, PocketList* vertices)
{
    return WithChildren(file, DxfNewPolyline(file, flags, curveType), vertices);
}

int DxfWriteFile(const char* path, int mode, const PocketList* entities)
{
    // Only the encoding bits of the caller's mode are kept. None or both of them makes DxfOpen
    // return null, and the call gives 0.
    DxfFile* file = DxfOpen(path, (mode & (DxfAscii | DxfBinary)) | DxfWrite);
    if (!file) return 0;
    // Beginning ENTITIES writes the three sections before it empty. As no block is registered by
    // then, an insert in the list is refused. One refused entity discards the whole file, and the
    // target stays as it was.
    if (!DxfBeginEntities(file) || !DxfWriteEntities(file, entities) || !DxfEndEntities(file)) {
        DxfDiscard(file);
        return 0;
    }
    return DxfClose(file);
}

}  // namespace tessarina
