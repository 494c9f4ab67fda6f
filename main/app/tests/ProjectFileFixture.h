/*
 * Gives tests the means to compare records byte for byte and to watch what a document reports.
 * Expected streams are put together by hand with chained calls, while real ones come from an
 * object's own writer or from a file on disk. The fixture starts each test with a new document,
 * after it has hooked up the recorder for undo and redo and the list that collects overlay
 * messages. Both hooks are global, so they are removed again before the fixture's members are
 * destroyed.
 */
#pragma once
// Byte building, saved files and captured overlay messages for the project
// file and undo tests.
#include <string>
#include <vector>

#include "main/app/DocumentServices.h"
#include "main/app/TessarinMentriDoc.h"
#include "main/app/tests/AppFixture.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/DatabaseServices.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"

namespace apptest {

// A stream put together by hand, in the archive's encoding.
struct Bytes {
    std::vector<BYTE> b;
    Bytes& Raw(const std::vector<BYTE>& more)
    {
        b.insert(b.end(), more.begin(), more.end());
        return *this;
    }
    Bytes& Int(std::int32_t v)
    {
        // Copies the number in the machine's byte order, which on a little-endian system turns 1
        // into 01 00 00 00.
        const BYTE* p = reinterpret_cast<const BYTE*>(&v);
        b.insert(b.end(), p, p + 4);
        return *this;
    }
    // The wide form for names below 255 characters: FF FE FF, length, UTF-16LE.
    Bytes& Str(const char* s)
    {
        std::string t = s;
        // "Ab" gives FF FE FF 02 41 00 62 00. The length counts characters, not bytes, and the
        // high byte is fixed at 0, so only plain single-byte text can be written this way.
        b.insert(b.end(), {0xFF, 0xFE, 0xFF, static_cast<BYTE>(t.size())});
        for (char c : t) b.insert(b.end(), {static_cast<BYTE>(c), 0});
        return *this;
    }
};

inline std::vector<BYTE> RecordOf(C3DObject& obj)
{
    CMemFile mf;
    CArchive ar(&mf, CArchive::store);
    obj.WriteRecord(ar);
    // Closing flushes the archive's buffer into the memory file. Without it the bytes read next
    // could lack the end of the record.
    ar.Close();
    return mf.Bytes();
}

inline std::vector<BYTE> FileBytes(const CString& path)
{
    std::string s;
    platform::ReadWholeFile(path, s);
    return std::vector<BYTE>(s.begin(), s.end());
}

// Creates the folder first, so a test may name a path that does not exist yet. A failed ASSERT
// leaves only this function, and the calling test goes on.
inline void PutFile(const CString& path, const std::vector<BYTE>& bytes)
{
    platform::CreateFolders(platform::FolderOf(path));
    ASSERT_TRUE(platform::WriteWholeFileAtomic(path, std::string(bytes.begin(), bytes.end())));
}

// What the document tells the frame and the view.
struct RecordingServices : tessarin::DocumentServices {
    // Keeps only the latest state, so a test sees what would be enabled now and not how often it
    // changed.
    void EnableUndoRedo(bool undo, bool redo) override
    {
        canUndo = undo;
        canRedo = redo;
    }
    bool canUndo = false;
    bool canRedo = false;
};

// A static list behind an inline function is shared by all test files of the program, and the
// message hook can reach it without capturing the fixture.
inline std::vector<CString>& Overlay()
{
    static std::vector<CString> lines;
    return lines;
}

class ProjectFixture : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        tessarin::SetDocumentServices(&services);
        Overlay().clear();
        GetMechanismServices().ShowMessage = [](const CString& text, COLORREF) {
            Overlay().push_back(text);
        };
        tessarin::MechSettings().autoInc = true;
        // Comes last, so whatever a new document reports already goes to the recorder and the
        // overlay list.
        doc.OnNewDocument();
    }
    void TearDown() override
    {
        GetMechanismServices().ShowMessage = nullptr;
        tessarin::SetDocumentServices(nullptr);
        AppFixture::TearDown();
    }
    // The new object is handed to the database, and the fixture does not delete it. The returned
    // pointer lets a test change or compare it afterwards.
    C3DObject* Add(const char* name, int type)
    {
        auto* o = new C3DObject;
        o->m_Name = name;
        o->m_Type = type;
        doc.m_Database.AddObject(o);
        return o;
    }
    bool OverlayHas(const char* text) const
    {
        // Compares whole messages, so a part of the text does not match.
        for (const CString& s : Overlay())
            if (s == text) return true;
        return false;
    }

    RecordingServices services;
    CTessarinMentriDoc doc;
};

}  // namespace apptest
