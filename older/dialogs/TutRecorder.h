#pragma once
// The window object kept for recording tutorials: the main frame holds one
// for its whole life; it never becomes a window and opens no file.
#include <cstdint>

#include "platform/core/File.h"
#include "platform/ui/Wnd.h"

class CTutRecorder : public CWnd {
public:
    CTutRecorder();
    ~CTutRecorder() override;

    // How many recorders exist now.
    static int LiveCount();

    std::int32_t m_values[4] = {0, 0, 0, 0};
    CFile m_file;
};
