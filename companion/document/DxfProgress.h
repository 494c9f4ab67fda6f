#pragma once
// dxflib reads a DXF file without telling how far it is: the import reads
// through a stream that counts the bytes taken and moves the view's progress
// dial from 1 at the start down to 0 at the end, whatever the outcome.
#include <dl_creationinterface.h>
#include <dl_dxf.h>

#include <string>

namespace zarn {
// DL_Dxf::in over the file's bytes; false when dxflib cannot read them.
bool ReadDxfWithProgress(DL_Dxf& dxf, const std::string& bytes, DL_CreationInterface* target);
}  // namespace zarn
