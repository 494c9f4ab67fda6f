#pragma once
// STL meshes in and out: ASCII and binary files read into a triangle list and
// wrapped into a mesh group of the drawing; a mesh group written back as
// binary or ASCII STL. One loader lives for one command.
#include <cstdint>
#include <string>
#include <vector>

#include "companion/kernel/GLPoint.h"
#include "platform/core/String.h"

class CDrawing;
class VCadGroup;

// Token and number routines of the ASCII reader; the data ends at a NUL.
bool StlIsBlank(char c);
bool StlIsLineEnd(char c);
bool StlIsSeparator(char c);
// Skips blanks and tabs; true when the character reached is not a line end.
bool StlSkipBlanks(const char*& p);
// Skips blanks, tabs, CR and LF; true when data remains.
bool StlSkipWhitespace(const char*& p);
// Unsigned decimal digits, at most limit of them counted (0: no limit); the
// rest are stepped over. Accumulated in double, so long runs keep their value.
const char* StlParseDigits(const char* p, double& value, int& used, int limit = 0);
// Sign, digits, a fraction after "." (or "," before a digit), an exponent.
// Not a number: 0, nothing consumed but a sign. No locale is consulted.
const char* StlParseNumber(const char* p, double& value);

class CFileLoader {
public:
    static constexpr const char* kOutputFailure = "Failure in STL output.";
    static constexpr const char* kNotCreated = "STL file could not be created.";

    // True when a mesh was read; what a malformed ASCII facet left before it
    // stays loaded.
    bool ImportStl(const CString& path);
    // The same from bytes in memory (the whole file).
    bool ImportStlBytes(const std::string& data);
    bool ReadBinaryStl(const char* data, size_t size);
    // The loaded mesh as a new mesh group at the end of the drawing's group
    // list; null when nothing was loaded.
    VCadGroup* MakeGroup(CDrawing& drawing);

    // Asks for the file ("STLPath" remembers its folder) and writes the group.
    bool ExportStl(VCadGroup* group, bool binary);
    // Written beside the target and renamed over it when complete. A fresh
    // mesh gets the index list 0 .. n-1; a triangle with an index outside the
    // point list is skipped with one "Failure in STL output.".
    bool WriteBinaryStl(const CString& path, VCadGroup* group);
    bool WriteAsciiStl(const CString& path, VCadGroup* group);
    // The bytes the writers put into their files.
    static std::string BinaryStlBytes(VCadGroup* group);
    static std::string AsciiStlText(VCadGroup* group);
    static void WriteFloat3(std::string& out, const GLPoint& p);

    std::vector<GLPoint> Vertices;
    std::vector<GLPoint> Normals;
    std::vector<int> Indices;
    CString SolidName;
};
