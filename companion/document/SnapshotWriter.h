#pragma once
// The undo snapshots' files, written on a thread of their own: the command
// that took a snapshot goes on while the system copies its megabyte into the
// page cache. The snapshot itself is taken into memory before the command
// goes on to change the drawing. One snapshot is in hand at a time; the
// thread touches nothing of the document.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/File.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"

namespace zarn {

// An archive's bytes in blocks of a fixed size: a large drawing's snapshot
// is never moved as it grows, and the blocks serve the next snapshot again.
class SnapshotBytes : public CFile {
public:
    static constexpr size_t kBlock = 1 << 16;
    void Write(const void* buf, UINT count) override;
    // Room in the block being filled; none across a block's end, where
    // Write splits the bytes.
    BYTE* Reserve(UINT count) override
    {
        if (m_full == m_blocks.size() || count > kBlock - m_used) return nullptr;
        BYTE* at = m_blocks[m_full].get() + m_used;
        m_used += count;
        return at;
    }
    void Flush() override {}
    // Empty, the blocks kept.
    void Clear();
    size_t Size() const { return m_full * kBlock + m_used; }
    // The bytes in order, a block at a time.
    void WriteTo(CFile& file) const;

private:
    // Left unset: every byte up to Size is written before it is read.
    std::vector<std::unique_ptr<BYTE[]>> m_blocks;
    size_t m_full = 0;  // blocks filled to the end
    size_t m_used = 0;  // bytes in the block after them
};

class SnapshotWriter {
public:
    // Snapshots kept: the counter's 39 predecessors.
    static constexpr int kKept = 39;

    SnapshotWriter() = default;
    SnapshotWriter(const SnapshotWriter&) = delete;
    SnapshotWriter& operator=(const SnapshotWriter&) = delete;
    // Finishes the snapshot in hand.
    ~SnapshotWriter();

    // "BK<number>.dat" in the folder, and the file a dropped snapshot waits
    // in to be written over by the next: a large drawing's is megabytes.
    static CString SnapshotPath(const CString& folder, int number);
    static CString SparePath(const CString& folder);

    // Waits for the snapshot in hand, then empties the bytes for the next.
    SnapshotBytes& Start();
    // Hands the bytes over as snapshot number of the folder: written beside
    // its name over the spare and renamed, then the one that drops out of
    // the kept ones becomes the spare and every later one goes. A failure
    // leaves no snapshot and nothing else changed.
    void Write(const CString& folder, int number);
    // Returns once no snapshot is in hand.
    void Wait() const;
    // Waits; whether the last snapshot handed over failed, told once.
    bool TakeFailure();
    bool Busy() const;

private:
    void Run();
    bool WriteFiles() const;

    SnapshotBytes m_bytes;
    CString m_folder;
    int m_number = 0;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    bool m_inHand = false;
    bool m_failed = false;
    bool m_stop = false;
    std::thread m_thread;
};

}  // namespace zarn
