#pragma once
// OLE compound files (structured storage) through libgsf: the companion's
// documents keep their archive in one stream of such a file.
#include <string>
#include <vector>

#include "platform/core/String.h"
#include "platform/core/Types.h"

namespace platform {

// The eight signature bytes every compound file starts with.
bool IsCompoundFile(const std::string& fileBytes);

// A compound file holding one stream with these bytes, written beside the
// target and renamed over it, so a failed save leaves the old file. False
// with a reason when the file cannot be made.
bool WriteCompoundFile(const char* path, const char* streamName, const std::vector<BYTE>& stream,
                       CString* error = nullptr);

// The named stream of a compound file held in memory; false when the bytes
// are no compound file or hold no such stream.
bool ReadCompoundStream(const std::string& fileBytes, const char* streamName,
                        std::vector<BYTE>& stream);

}  // namespace platform
