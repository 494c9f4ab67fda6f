/*
 * Lets a handler catch any of these as CException* and read a text through the virtual What(), or
 * catch the derived pointer to reach the numeric cause.
 */
#pragma once
// The framework's exception family. The system throws pointers and the catcher
// calls Delete(), so these are heap objects with that protocol.
#include "platform/core/Types.h"

class CException {
public:
    virtual ~CException() = default;
    // Only for objects made with new. The virtual destructor lets a base pointer free the derived
    // object.
    void Delete() { delete this; }
    virtual const char* What() const { return "exception"; }
};

class CInvalidArgException : public CException {
public:
    const char* What() const override { return "invalid argument"; }
};

class CMemoryException : public CException {
public:
    const char* What() const override { return "out of memory"; }
};

class CArchiveException : public CException {
public:
    enum { none, genericException, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema };
    explicit CArchiveException(int cause = none) : m_cause(cause) {}
    const char* What() const override;
    int m_cause;
};

class CFileException : public CException {
public:
    // The numbering is not CArchiveException's: endOfFile is 14 here and 3 there, so a cause has
    // meaning only together with its type.
    enum { none, genericException, fileNotFound, badPath, tooManyOpenFiles, accessDenied,
           invalidFile, removeCurrentDir, directoryFull, badSeek, hardIO, sharingViolation,
           lockViolation, diskFull, endOfFile };
    explicit CFileException(int cause = none, int osError = 0) : m_cause(cause), m_lOsError(osError) {}
    const char* What() const override { return "file error"; }
    int m_cause;
    // The errno value of the failed call, or 0 when none was given.
    int m_lOsError;
};

[[noreturn]] void AfxThrowInvalidArgException();
[[noreturn]] void AfxThrowArchiveException(int cause);
[[noreturn]] void AfxThrowFileException(int cause, int osError = 0);
