#pragma once
// Ribbon edits that hold numbers read their whole text or nothing: "2,5" is
// refused rather than read as 2, the value stays as it was, and the user is
// told which field ("Feedrate: enter a number.").
class CMFCRibbonEdit;

namespace tessarin {

class RibbonNumbers {
public:
    // Reads the edit into value when its whole text is a number; a missing
    // edit leaves value alone and is no refusal.
    void Read(const CMFCRibbonEdit* edit, double& value);
    void Read(const CMFCRibbonEdit* edit, int& value);
    // Shows the message for the first edit refused; true when there was one.
    bool Refused() const;
    // The message for one refused edit.
    static void Refuse(const CMFCRibbonEdit* edit, bool integer);

private:
    const CMFCRibbonEdit* m_refused = nullptr;
    bool m_integer = false;
};

}  // namespace tessarin
