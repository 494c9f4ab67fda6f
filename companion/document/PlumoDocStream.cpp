/*
 * Writes and reads the project stream: signature, version, stored layer, then the drawing, in that
 * fixed order. Saving goes through Serialize, whether into a caller's archive or into memory by
 * StreamBytes. Loading from a path, a byte buffer or an archive ends in ReadStream, which fills a
 * separate LoadedStream. Only TakeLoaded moves that into the document, so a stream that fails to
 * read leaves the document as it was.
 */
#include <string>

#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "platform/core/Prompt.h"
#include "platform/storage/CompoundFile.h"

const char* const CPlumoDoc::kWrongType = "Wrong File Type. Not a Zarn project.";
const char* const CPlumoDoc::kOldFormat = "Sorry, old file format. Unsupported.";
const char* const CPlumoDoc::kDamaged = "Project file is damaged.";

namespace {
const char* const kSignature = "Zarn";
constexpr double kVersion = 1.01;
const char* const kContents = "Contents";
}  // namespace

void CPlumoDoc::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << CString(kSignature) << kVersion << m_StoredLayer;
        m_Drawing.Serialize(ar);
        return;
    }
    LoadedStream loaded;
    CString message;
    if (!ReadStream(ar, loaded, message)) {
        AfxMessageBox(message);
        AfxThrowArchiveException(CArchiveException::genericException);
    }
    TakeLoaded(loaded, false);
}

// Tells three failures apart by how far reading got: no matching signature, another version, or an
// exception after that. On false, message holds the text to show.
bool CPlumoDoc::ReadStream(CArchive& ar, LoadedStream& out, CString& message)
{
    CString signature;
    try {
        ar >> signature;
    } catch (CException* e) {
        e->Delete();
        signature.Empty();
    }
    if (signature != kSignature) {
        message = kWrongType;
        return false;
    }
    try {
        double version;
        ar >> version;
        // Exact comparison works because the same double constant is written and read back; any
        // other version, a newer one included, is refused.
        if (version != kVersion) {
            message = kOldFormat;
            return false;
        }
        ar >> out.storedLayer;
        out.drawing = CDrawing::ReadRecord(ar);
    } catch (CException* e) {
        e->Delete();
        out.drawing.reset();
        message = kDamaged;
        return false;
    }
    return true;
}

bool CPlumoDoc::ReadStreamFile(const char* path, LoadedStream& out, CString& message)
{
    std::string bytes;
    if (!platform::ReadWholeFile(path, bytes)) {
        message.Format("%s could not be opened.", path);
        return false;
    }
    return ReadStreamBytes(bytes, out, message);
}

bool CPlumoDoc::ReadStreamBytes(const std::string& bytes, LoadedStream& out, CString& message)
{
    std::vector<BYTE> stream;
    // Accepts both forms WriteStreamFile produces: the stream inside a compound file, or the bare
    // bytes.
    if (platform::IsCompoundFile(bytes)) {
        if (!platform::ReadCompoundStream(bytes, kContents, stream)) {
            message = kDamaged;
            return false;
        }
    } else {
        stream.assign(bytes.begin(), bytes.end());
    }
    CMemFile file(std::move(stream));
    CArchive ar(&file, CArchive::load);
    return ReadStream(ar, out, message);
}

// Needs a successfully read stream, since loaded.drawing is dereferenced unchecked. With replace
// false nothing is cleared here; ReadSnapshot, for one, calls ResetForLoad first.
void CPlumoDoc::TakeLoaded(LoadedStream& loaded, bool replace)
{
    ClearViewTrimRecords();
    if (replace) ClearDrawing();
    m_StoredLayer = loaded.storedLayer;
    m_Drawing.Adopt(*loaded.drawing);
    loaded.drawing.reset();
}

std::vector<BYTE> CPlumoDoc::StreamBytes()
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        Serialize(ar);
        // Closing flushes the archive into the file before Detach takes the buffer.
        ar.Close();
    }
    return file.Detach();
}

bool CPlumoDoc::WriteStreamFile(const char* path, bool compound, CString& message)
{
    std::vector<BYTE> bytes;
    try {
        // Serialized in full before the path is touched, so an exception here leaves an existing
        // file alone.
        bytes = StreamBytes();
    } catch (CException* e) {
        e->Delete();
        message.Format("%s could not be written.", path);
        return false;
    }
    if (compound) return platform::WriteCompoundFile(path, kContents, bytes, &message);
    if (platform::WriteWholeFileAtomic(path, std::string(bytes.begin(), bytes.end()))) return true;
    message.Format("%s could not be written.", path);
    return false;
}
