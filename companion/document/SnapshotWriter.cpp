/*
 * Gathers a snapshot in memory and writes it to a numbered file on a background thread. The caller
 * takes the buffer from Start, fills it and calls Write, which raises m_inHand; Run writes the
 * files and lowers it. The buffer, folder and number are used without the lock: they belong to the
 * thread while m_inHand is true and to the caller otherwise. A failed write is kept in m_failed
 * until TakeFailure collects it or the next Write resets it.
 */
#include "companion/document/SnapshotWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "platform/core/Exceptions.h"
#include "platform/core/Paths.h"

namespace zarn {

void SnapshotBytes::Write(const void* buf, UINT count)
{
    // An empty write may come with no buffer, which memcpy must not be given.
    if (count == 0) return;
    // Most writes are a few bytes that fit the block being filled.
    if (m_full < m_blocks.size() && count <= kBlock - m_used) {
        std::memcpy(m_blocks[m_full].get() + m_used, buf, count);
        m_used += count;
        return;
    }
    const BYTE* from = static_cast<const BYTE*>(buf);
    while (count > 0) {
        // A full block is left only when more bytes come, so m_used may rest at kBlock and WriteTo
        // then writes that block as the last part.
        if (m_used == kBlock) {
            ++m_full;
            m_used = 0;
        }
        if (m_full == m_blocks.size()) m_blocks.emplace_back(new BYTE[kBlock]);
        const size_t n = std::min<size_t>(count, kBlock - m_used);
        std::memcpy(m_blocks[m_full].get() + m_used, from, n);
        m_used += n;
        from += n;
        count -= static_cast<UINT>(n);
    }
}

// The blocks stay allocated, and the next snapshot fills them again.
void SnapshotBytes::Clear()
{
    m_full = 0;
    m_used = 0;
}

void SnapshotBytes::WriteTo(CFile& file) const
{
    for (size_t b = 0; b < m_full; ++b) file.Write(m_blocks[b].get(), static_cast<UINT>(kBlock));
    if (m_used) file.Write(m_blocks[m_full].get(), static_cast<UINT>(m_used));
}

SnapshotWriter::~SnapshotWriter()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

CString SnapshotWriter::SnapshotPath(const CString& folder, int number)
{
    CString name;
    name.Format("BK%d.dat", number);
    return platform::JoinPath(folder, name);
}

CString SnapshotWriter::SparePath(const CString& folder)
{
    return platform::JoinPath(folder, "BKSpare.dat");
}

SnapshotBytes& SnapshotWriter::Start()
{
    // The thread may still be reading the buffer, so it must be done before the buffer is cleared.
    Wait();
    m_bytes.Clear();
    return m_bytes;
}

void SnapshotWriter::Write(const CString& folder, int number)
{
    m_folder = folder;
    m_number = number;
    // The thread is started by the first Write and then serves all later ones.
    if (!m_thread.joinable()) {
        try {
            m_thread = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
            // No thread to be had: written here and now.
            bool ok = false;
            try {
                ok = WriteFiles();
            } catch (...) {
            }
            std::lock_guard<std::mutex> lock(m_mutex);
            m_failed = !ok;
            return;
        }
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_inHand = true;
        m_failed = false;
    }
    m_changed.notify_all();
}

void SnapshotWriter::Wait() const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_inHand; });
}

bool SnapshotWriter::TakeFailure()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_inHand; });
    const bool failed = m_failed;
    m_failed = false;
    return failed;
}

bool SnapshotWriter::Busy() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_inHand;
}

void SnapshotWriter::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        // The one in hand is finished even when the writer is going.
        m_changed.wait(lock, [this] { return m_inHand || m_stop; });
        if (!m_inHand) return;
        // Released during the disk work, so that Busy can answer at once and waiting callers can
        // sleep.
        lock.unlock();
        bool ok = false;
        try {
            ok = WriteFiles();
        } catch (...) {
            ok = false;
        }
        lock.lock();
        m_inHand = false;
        m_failed = !ok;
        m_changed.notify_all();
    }
}

bool SnapshotWriter::WriteFiles() const
{
    // The system's copy will do: the files live only as long as the session.
    platform::AtomicFile f;
    f.SetDurable(false);
    const CString spare = SparePath(m_folder);
    f.SetSpare(spare);
    if (!f.Open(SnapshotPath(m_folder, m_number), CFile::modeCreate | CFile::modeWrite))
        return false;
    try {
        m_bytes.WriteTo(f);
    } catch (CException* e) {
        e->Delete();
        return false;
    }
    if (!f.Commit()) return false;
    // Runs only after the commit, so an old snapshot gives way once the new one is in place. If
    // kKept were 3, writing BK5 would turn BK2 into the spare.
    if (m_number >= kKept) std::rename(SnapshotPath(m_folder, m_number - kKept), spare);
    // Snapshots numbered above this one are dropped: writing BK4 removes BK5 and BK6. The loop
    // ends at the first missing number, so it relies on numbers without gaps.
    for (int k = m_number + 1; platform::FileExists(SnapshotPath(m_folder, k)); ++k)
        std::remove(SnapshotPath(m_folder, k));
    return true;
}

}  // namespace zarn
