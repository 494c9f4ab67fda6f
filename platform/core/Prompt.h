#pragma once
// Every message box, question and chooser goes through one service: the
// programs install real dialogs, tests install ScriptedPrompts and read back
// what was asked.
#include <deque>
#include <functional>
#include <vector>

#include "platform/core/String.h"

namespace platform {

struct FileChoice {
    bool open = true;     // open or save
    CString defaultExt;   // "stl", added to a typed name without one
    CString initialName;  // file name or full path shown first
    CString initialFolder;
    CString filter;               // "STL Files(*.stl)|*.stl||"
    int filterIndex = 1;          // 1-based, as the framework counts
    bool mustExist = true;        // open: the file must exist
    bool overwritePrompt = true;  // save: ask before replacing
    bool multiSelect = false;
    CString title;
    // Results.
    CString path;
    std::vector<CString> paths;
};

struct FilterEntry {
    CString label;
    std::vector<CString> patterns;  // "*.stl", "*.*"
};
// "STL Files(*.stl)|*.stl|All(*.*)|*.*||" -> its label/pattern pairs.
std::vector<FilterEntry> ParseFilter(const CString& filter);
// Case-insensitive glob match of a file name against "*.stl"-style patterns.
bool MatchesPattern(const CString& fileName, const CString& pattern);
// The typed name with the chosen filter's (or the default) extension added.
CString ApplyDefaultExtension(const CString& path, const FileChoice& choice);

class PromptService {
public:
    virtual ~PromptService() = default;
    // type: MB_OK, MB_YESNO, MB_YESNOCANCEL ... ; returns IDOK, IDYES ...
    virtual int Message(const CString& text, const CString& caption, UINT type) = 0;
    // true with choice.path (and filterIndex) set, false when cancelled.
    virtual bool ChooseFile(FileChoice& choice) = 0;
    virtual bool ChooseFolder(const CString& title, CString& folder) = 0;
    virtual bool ChooseColor(COLORREF& color) = 0;
};

// The service in force; without one, a service that answers every question with
// its default button (and logs the text to stderr) so nothing ever blocks.
PromptService& Prompts();
// Installs a service; null restores the default. Returns the previous one.
PromptService* SetPromptService(PromptService* service);

// The default answer for a message-box type: OK, Yes, or the default button.
int DefaultAnswer(UINT type);

// Scripted answers for tests, recording every prompt it is shown.
class ScriptedPrompts : public PromptService {
public:
    struct Shown {
        CString text;
        CString caption;
        UINT type;
        int answer;
    };
    ScriptedPrompts();            // installs itself
    ~ScriptedPrompts() override;  // restores the previous service

    // Queued answers, used in order; when they run out the default answer.
    void Answer(int id) { m_answers.push_back(id); }
    void ChooseFilePath(const CString& path) { m_files.push_back({path}); }
    // Several files at once, in the order a multi-select chooser returns them.
    void ChooseFilePaths(std::vector<CString> paths) { m_files.push_back(std::move(paths)); }
    void CancelFileChooser() { m_files.push_back({CString()}); }
    void ChooseFolderPath(const CString& path) { m_folders.push_back(path); }
    void ChooseColorValue(COLORREF c) { m_colors.push_back(c); }

    int Message(const CString& text, const CString& caption, UINT type) override;
    bool ChooseFile(FileChoice& choice) override;
    bool ChooseFolder(const CString& title, CString& folder) override;
    bool ChooseColor(COLORREF& color) override;

    const std::vector<Shown>& Messages() const { return m_shown; }
    std::vector<CString> Texts() const;
    CString LastText() const { return m_shown.empty() ? CString() : m_shown.back().text; }
    const std::vector<FileChoice>& FileRequests() const { return m_fileRequests; }
    void Clear()
    {
        m_shown.clear();
        m_fileRequests.clear();
    }

private:
    PromptService* m_previous;
    std::deque<int> m_answers;
    std::deque<std::vector<CString>> m_files;
    std::deque<CString> m_folders;
    std::deque<COLORREF> m_colors;
    std::vector<Shown> m_shown;
    std::vector<FileChoice> m_fileRequests;
};

}  // namespace platform

// The framework's message box, through the prompt service.
int AfxMessageBox(const char* text, UINT type = MB_OK, UINT helpId = 0);
int AfxMessageBox(const CString& text, UINT type = MB_OK, UINT helpId = 0);
