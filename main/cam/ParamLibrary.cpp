/*
 * Keeps named gear parameter sets as small archive files, each a signature followed by the values
 * in a fixed order. Save builds the archive in memory and writes it out in one step; Load reads
 * the file back, checks the signature and then the values. Saving and deleting touch only the
 * user's folder, while listing and loading also look in the program's folder. Names become file
 * names, so Save, Load and Delete check them before a path is built.
 */
#include "main/cam/ParamLibrary.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "main/cam/CamServices.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/Prompt.h"

namespace tessarin {

namespace {

const char kSignature[] = "TessarinParams";
const char kExtension[] = ".ttlib";

// Joins the name as given; callers pass it through IsPlainName first.
CString FileIn(const CString& folder, const CString& name)
{
    return platform::JoinPath(folder, name + kExtension);
}

// Reads in exactly the order and types that WriteGearParams writes. The file has no field names,
// so a value added or moved in one of the two shifts everything after it. The signature must
// already have been read.
void ReadGearParams(CArchive& ar, GearParamSet& s)
{
    ar >> s.m_WheelTeeth >> s.m_PinionTeeth >> s.m_WheelPitchShift >> s.m_WheelHeightStub;
    ar >> s.m_WheelToothWidth >> s.m_PinionPitchShift >> s.m_PinionHeightStub;
    ar >> s.m_PinionToothWidth >> s.m_DiametralPitch >> s.m_Module;
    ar >> s.m_Planetary >> s.m_Gleason >> s.m_WheelRightHand >> s.m_PinionRightHand;
    ar >> s.m_RackShift >> s.m_PressureAngle >> s.m_NoResize >> s.m_ToothForm >> s.m_GearType;
    ar >> s.m_BevelType >> s.m_FaceWidth >> s.m_WheelAngle >> s.m_PinionAngle >> s.m_RackFillet;
    ar >> s.m_ShaftAngle;
}

void AddTitles(const CString& folder, std::vector<CString>& names)
{
    // With the error code, a missing or unreadable folder just adds no names instead of throwing.
    // An entry that cannot be examined is skipped, and the next increment sets the code anew.
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder.str(), ec), end; !ec && it != end;
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const CString file(it->path().filename().string());
        if (platform::MatchesPattern(file, CString("*") + kExtension))
            names.push_back(platform::TitleOf(file));
    }
}

}  // namespace

void WriteGearParams(CArchive& ar, const GearParamSet& s)
{
    ar << CString(kSignature);
    ar << s.m_WheelTeeth << s.m_PinionTeeth << s.m_WheelPitchShift << s.m_WheelHeightStub;
    ar << s.m_WheelToothWidth << s.m_PinionPitchShift << s.m_PinionHeightStub;
    ar << s.m_PinionToothWidth << s.m_DiametralPitch << s.m_Module;
    ar << s.m_Planetary << s.m_Gleason << s.m_WheelRightHand << s.m_PinionRightHand;
    ar << s.m_RackShift << s.m_PressureAngle << s.m_NoResize << s.m_ToothForm << s.m_GearType;
    ar << s.m_BevelType << s.m_FaceWidth << s.m_WheelAngle << s.m_PinionAngle << s.m_RackFillet;
    ar << s.m_ShaftAngle;
}

CString ParamLibrary::UserFolder()
{
    return platform::JoinPath(CamDataFolder(), "Library");
}

CString ParamLibrary::ProgramFolder()
{
    return platform::JoinPath(platform::ResourceFolder(), "main/Library");
}

std::vector<CString> ParamLibrary::ListNames()
{
    // Read by path: the process's working folder stays where it is.
    std::vector<CString> names;
    AddTitles(UserFolder(), names);
    AddTitles(ProgramFolder(), names);
    // Sorting comes first because unique drops only neighbouring duplicates. A user's set named
    // like a shipped one is thus listed once.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

bool ParamLibrary::IsPlainName(const CString& name)
{
    // Two dots are refused anywhere, so "gear..2" fails although it has no separator.
    return name.FindOneOf("/\\") < 0 && name.Find("..") < 0;
}

bool ParamLibrary::Save(const CString& name, const GearParamSet& set)
{
    // "Untitled" is refused anywhere in the name, so "My Untitled gear" fails too.
    if (name.GetLength() < 3 || name.Find("Untitled") >= 0) {
        AfxMessageBox("Set name for saved parameters.");
        return false;
    }
    if (!IsPlainName(name)) {
        AfxMessageBox("A name for saved parameters may not contain '/', '\\' or \"..\".");
        return false;
    }
    CMemFile mem;
    {
        // The archive is closed before the bytes are taken, so that nothing is still waiting in
        // its buffer.
        CArchive ar(&mem, CArchive::store);
        WriteGearParams(ar, set);
        ar.Close();
    }
    const std::vector<BYTE>& b = mem.Bytes();
    // The result is not looked at here; if the folder cannot be made, the write below fails and
    // reports it.
    platform::CreateFolders(UserFolder());
    if (!platform::WriteWholeFileAtomic(FileIn(UserFolder(), name),
                                        std::string(b.begin(), b.end()))) {
        AfxMessageBox("File open error.");
        return false;
    }
    return true;
}

bool ParamLibrary::Load(const CString& name, GearParamSet& out)
{
    if (name.GetLength() <= 2 || !IsPlainName(name)) {
        AfxMessageBox("File Name Error");
        return false;
    }
    // A set saved by the user hides the program's own of that name.
    CString path = FileIn(UserFolder(), name);
    if (!platform::FileExists(path)) path = FileIn(ProgramFolder(), name);
    std::string bytes;
    if (!platform::ReadWholeFile(path, bytes)) {
        AfxMessageBox("File read error.");
        return false;
    }
    CMemFile mem(std::vector<BYTE>(bytes.begin(), bytes.end()));
    CArchive ar(&mem, CArchive::load);
    GearParamSet read;
    try {
        CString signature;
        ar >> signature;
        // The signature only has to occur in the first string. It is tested before the values, so
        // a foreign file is turned away early.
        if (signature.Find(kSignature) < 0) {
            AfxMessageBox("Invalide File Type.");
            return false;
        }
        ReadGearParams(ar, read);
    } catch (CException* e) {
        // The exception is caught by pointer, so it has to be released here. A file that ends too
        // soon arrives this way.
        e->Delete();
        AfxMessageBox("File read error.");
        return false;
    }
    out = read;
    return true;
}

bool ParamLibrary::Delete(const CString& name)
{
    if (name.GetLength() <= 2) return false;
    if (!IsPlainName(name)) {
        AfxMessageBox("File Name Error");
        return false;
    }
    if (platform::Prompts().Message("Are you sure?", "Deleting File...", MB_YESNO) != IDYES)
        return false;
    const CString path = FileIn(UserFolder(), name);
    std::error_code ec;
    // remove gives false both for a missing file and for a failure. A missing user file whose name
    // exists in the program's folder gets the message about shipped sets. After deleting a user's
    // set that hid a shipped one, the name stays listed and Load finds the shipped set.
    if (!std::filesystem::remove(path.str(), ec)) {
        AfxMessageBox(platform::FileExists(FileIn(ProgramFolder(), name))
                          ? "The program's own parameter sets cannot be deleted."
                          : "File delete error.");
        return false;
    }
    return true;
}

}  // namespace tessarin
