/*
 * Resets by assigning a fresh record, so a new field needs just its default initialiser.
 */
#include "main/controls/ListCellInfo.h"

void CListCellInfo::Reset()
{
    const CString tooltip = m_strTooltip;
    *this = CListCellInfo();
    m_strTooltip = tooltip;
}
