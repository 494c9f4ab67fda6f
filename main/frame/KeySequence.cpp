/*
 * Compares slots 1 to 3 after each key, wholly upper or wholly lower case; slot 0 is not compared,
 * so Escape only lines the letters up.
 */
#include "main/frame/KeySequence.h"

namespace tessarin {

bool KeySequence::Push(UINT key)
{
    if (key == 27) {
        m_keys[0] = key;
        m_pos = 1;
    } else {
        if (m_pos >= 5) m_pos = 0;
        m_keys[m_pos] = key;
        ++m_pos;
    }
    const bool upper = m_keys[1] == 75 && m_keys[2] == 87 && m_keys[3] == 81;
    const bool lower = m_keys[1] == 107 && m_keys[2] == 119 && m_keys[3] == 113;
    if (!upper && !lower) return false;
    Clear();
    return true;
}

void KeySequence::Clear()
{
    for (UINT& k : m_keys) k = 0;
    m_pos = 0;
}

}  // namespace tessarin
