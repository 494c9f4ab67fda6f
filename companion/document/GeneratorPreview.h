#pragma once
// What a generator dialog draws into the editing view while it is open: the
// sea-shell and ring-pulley dialogs show the curves being designed.
class CGeneratorPreview {
public:
    virtual ~CGeneratorPreview() = default;
    virtual void DrawPreview() = 0;
    // Each time the document shows the dialog, first use included.
    virtual void OnShown() {}
};
