#pragma once
// Saved parameter sets of the circular-gear designer, one ".ttlib" file each.
// Sets are saved into the data folder's Library (the program's folder may be
// read-only); the list shows those and the ones the program ships.
#include <vector>

#include "platform/core/Archive.h"
#include "platform/core/String.h"

namespace tessarin {

// The designer's values in the order of the file. Check boxes are kept as the
// control reported them; the designer ticks a box only for a stored 1.
struct GearParamSet {
    double m_WheelTeeth = 0;
    double m_PinionTeeth = 0;
    double m_WheelPitchShift = 0;
    double m_WheelHeightStub = 0;
    double m_WheelToothWidth = 0;
    double m_PinionPitchShift = 0;
    double m_PinionHeightStub = 0;
    double m_PinionToothWidth = 0;
    double m_DiametralPitch = 0;
    double m_Module = 0;
    int m_Planetary = 0;
    int m_Gleason = 0;
    int m_WheelRightHand = 0;
    int m_PinionRightHand = 0;
    int m_RackShift = 0;
    double m_PressureAngle = 0;
    int m_NoResize = 0;
    int m_ToothForm = 0;  // 0 involute, 1 epicycloidal
    int m_GearType = 0;   // 0 spur, 1 helical, 2 knuckle, 3 herringbone, 4 bevel
    int m_BevelType = 0;  // 0 straight, 1 helical, 2 zerol
    double m_FaceWidth = 0;
    double m_WheelAngle = 0;
    double m_PinionAngle = 0;
    double m_RackFillet = 0;
    double m_ShaftAngle = 0;
};

void WriteGearParams(CArchive& ar, const GearParamSet& set);

class ParamLibrary {
public:
    static CString UserFolder();     // Library in the data folder
    static CString ProgramFolder();  // Library among the program's resources
    // Titles of every ".ttlib" in both folders, each once, sorted.
    static std::vector<CString> ListNames();

    // Save, Load and Delete tell the user what went wrong and return false.
    // A name to save under needs 3 characters, no "Untitled", no path in it.
    static bool Save(const CString& name, const GearParamSet& set);
    // The set is read whole into a temporary; out changes only on success.
    static bool Load(const CString& name, GearParamSet& out);
    // Asks first; deletes only from the data folder's library.
    static bool Delete(const CString& name);

    // A name that cannot leave the library folder.
    static bool IsPlainName(const CString& name);
};

}  // namespace tessarin
