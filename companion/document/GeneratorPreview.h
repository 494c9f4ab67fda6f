#pragma once
// What a generator dialog draws into the editing view while it is open: the
// sea-shell and ring-pulley dialogs show the curves being designed.
class CGeneratorPreview {
public:
    virtual ~CGeneratorPreview() = default;
    virtual void DrawPreview() = 0;
};
