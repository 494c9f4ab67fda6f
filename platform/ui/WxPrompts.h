#pragma once
// The prompt service with real wx dialogs, installed by the programs.
#include "platform/core/Prompt.h"

namespace platform {

class WxPrompts : public PromptService {
public:
    explicit WxPrompts(CString appName) : m_appName(std::move(appName)) {}
    int Message(const CString& text, const CString& caption, UINT type) override;
    bool ChooseFile(FileChoice& choice) override;
    bool ChooseFolder(const CString& title, CString& folder) override;
    bool ChooseColor(COLORREF& color) override;

private:
    CString m_appName;
};

}  // namespace platform
