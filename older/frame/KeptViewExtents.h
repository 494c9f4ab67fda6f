#pragma once
// The document's view extents put back when the scope ends: the designer pages
// build their first previews when they are made, while the project is on
// screen, and those previews must not move the project's view.
#include <array>

#include "older/app/TessarinaDoc.h"

namespace tessarina {

class KeptViewExtents {
public:
    KeptViewExtents() : m_doc(CTessarinaDoc::Current())
    {
        if (m_doc) m_kept = {m_doc->m_minX, m_doc->m_minY, m_doc->m_maxX, m_doc->m_maxY};
    }
    ~KeptViewExtents()
    {
        if (m_doc && m_doc == CTessarinaDoc::Current())
            m_doc->m_minX = m_kept[0], m_doc->m_minY = m_kept[1], m_doc->m_maxX = m_kept[2],
            m_doc->m_maxY = m_kept[3];
    }
    KeptViewExtents(const KeptViewExtents&) = delete;
    KeptViewExtents& operator=(const KeptViewExtents&) = delete;

private:
    CTessarinaDoc* m_doc;
    std::array<double, 4> m_kept{};
};

}  // namespace tessarina
