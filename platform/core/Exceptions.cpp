/*
 * Maps archive causes to fixed texts and throws each exception as a new heap object, which the
 * catcher must release with Delete().
 */
#include "platform/core/Exceptions.h"

const char* CArchiveException::What() const
{
    switch (m_cause) {
    case endOfFile: return "unexpected end of file";
    case badIndex: return "bad index";
    case badSchema: return "unsupported version";
    case readOnly: return "archive is for reading";
    case writeOnly: return "archive is for writing";
    // none, genericException and badClass all end here.
    default: return "archive error";
    }
}

void AfxThrowInvalidArgException() { throw new CInvalidArgException(); }
void AfxThrowArchiveException(int cause) { throw new CArchiveException(cause); }
void AfxThrowFileException(int cause, int osError) { throw new CFileException(cause, osError); }
