#pragma once
// A scalable face opened for outlines, sized like a font made with a cell
// height: the face's ascent plus descent becomes that many font units, so
// every face sets its text at the same line height.
#include <memory>
#include <set>
#include <string>

#include "platform/core/String.h"

struct FT_FaceRec_;

class CGlyphFont {
public:
    ~CGlyphFont();
    CGlyphFont(const CGlyphFont&) = delete;
    CGlyphFont& operator=(const CGlyphFont&) = delete;

    // The installed face fontconfig finds for the name (a family or a full
    // name), in the weight (400, 700) and slant asked for; null when no
    // face could be opened.
    static std::shared_ptr<CGlyphFont> Create(const CString& name, int cellHeight, int weight,
                                              bool italic);
    // A face from a font file; null when FreeType cannot read it.
    static std::shared_ptr<CGlyphFont> FromFile(const std::string& path, int index, int cellHeight);
    // The families and full names of every installed scalable face; the
    // other names (bitmap and device faces) give no outlines.
    static std::set<std::string> OutlineFaceNames();
    // The file fontconfig chooses for the name, or empty. Tests replace it.
    using Resolver = std::string (*)(const CString& name, int weight, bool italic, int& index);
    static Resolver SetResolver(Resolver fn);

    FT_FaceRec_* Face() const { return m_face; }
    // Font units of this size per design unit of the face.
    double Scale() const { return m_scale; }
    // The face's em in design units.
    int UnitsPerEm() const;
    const std::string& File() const { return m_file; }
    CString FamilyName() const;

private:
    CGlyphFont() = default;
    FT_FaceRec_* m_face = nullptr;
    double m_scale = 1.0;
    std::string m_file;
};
