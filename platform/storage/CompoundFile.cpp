/*
 * Packs one byte stream into an OLE compound file and takes a named stream back out, with libgsf
 * handling the format in memory. Writing finishes the whole container in a memory sink before
 * WriteWholeFileAtomic sees the target path, so a failure inside libgsf leaves that path alone.
 * Reading tests the signature, opens the container over the caller's bytes and copies the stream
 * out.
 */
#include "platform/storage/CompoundFile.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

#include <cstring>
#include <memory>

#include "platform/core/File.h"

namespace platform {

namespace {

const unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

struct Unref {
    void operator()(gpointer p) const
    {
        if (p) g_object_unref(p);
    }
};
template <class T>
using GsfPtr = std::unique_ptr<T, Unref>;

void InitOnce()
{
    // A function-local static is initialized once even when threads arrive together, so both entry
    // points call this ahead of their libgsf work.
    static const bool done = [] {
        gsf_init();
        return true;
    }();
    (void)done;
}

}  // namespace

bool IsCompoundFile(const std::string& fileBytes)
{
    return fileBytes.size() >= sizeof kSignature &&
           std::memcmp(fileBytes.data(), kSignature, sizeof kSignature) == 0;
}

bool WriteCompoundFile(const char* path, const char* streamName, const std::vector<BYTE>& stream,
                       CString* error)
{
    InitOnce();
    std::string bytes;
    {
        // The smart pointers release in reverse order of declaration: child, container, sink.
        GsfPtr<GsfOutput> sink(gsf_output_memory_new());
        GsfPtr<GsfOutfile> ole(gsf_outfile_msole_new(sink.get()));
        if (!ole) {
            if (error) *error = "The compound file could not be made.";
            return false;
        }
        GsfPtr<GsfOutput> child(gsf_outfile_new_child(ole.get(), streamName, FALSE));
        bool ok = child && gsf_output_write(child.get(), stream.size(), stream.data());
        // The close stands before ok in the condition, so it runs even after a failed write. The
        // child must close before its container, whose own close completes the file's structure.
        ok = child && gsf_output_close(child.get()) && ok;
        ok = gsf_output_close(GSF_OUTPUT(ole.get())) && ok;
        if (!ok) {
            if (error) *error = "The compound file could not be made.";
            return false;
        }
        auto* memory = GSF_OUTPUT_MEMORY(sink.get());
        const guint8* data = gsf_output_memory_get_bytes(memory);
        // Closing the compound file closed the memory sink under it.
        bytes.assign(reinterpret_cast<const char*>(data),
                     static_cast<size_t>(gsf_output_size(sink.get())));
    }
    if (!WriteWholeFileAtomic(path, bytes)) {
        if (error) error->Format("%s could not be written.", path);
        return false;
    }
    return true;
}

bool ReadCompoundStream(const std::string& fileBytes, const char* streamName,
                        std::vector<BYTE>& stream)
{
    if (!IsCompoundFile(fileBytes)) return false;
    InitOnce();
    // FALSE leaves the bytes owned by fileBytes, which outlives the input.
    GsfPtr<GsfInput> input(gsf_input_memory_new(reinterpret_cast<const guint8*>(fileBytes.data()),
                                                static_cast<gsf_off_t>(fileBytes.size()), FALSE));
    GError* err = nullptr;
    GsfPtr<GsfInfile> ole(gsf_infile_msole_new(input.get(), &err));
    if (err) g_error_free(err);
    if (!ole) return false;
    GsfPtr<GsfInput> child(gsf_infile_child_by_name(ole.get(), streamName));
    if (!child) return false;
    const gsf_off_t size = gsf_input_size(child.get());
    // The directory may claim more than the file holds.
    if (size < 0 || static_cast<unsigned long long>(size) > fileBytes.size()) return false;
    // Refusals above leave the caller's vector as it was. An empty stream succeeds without a read.
    stream.resize(static_cast<size_t>(size));
    if (size > 0 && !gsf_input_read(child.get(), static_cast<size_t>(size), stream.data()))
        return false;
    return true;
}

}  // namespace platform
