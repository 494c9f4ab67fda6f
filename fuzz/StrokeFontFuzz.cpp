// Hershey stroke font files read by the solid kernel's font.
#include "fuzz/FuzzTarget.h"
#include "platform/solid/StrokeFont.h"

// Writes the input to a scratch file, loads it as a font and draws one text with it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzzing::ScratchPath("font.jhf");
    if (!fuzzing::WriteScratch(path, data, size)) return 0;
    sgCFont* font = sgCFont::FromFile(path.c_str());
    if (!font) return 0;
    std::string all;
    // Every byte value but 0, which would end the text that c_str() hands over.
    for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
    SG_TEXT_STYLE style;
    style.height = 7.0;
    int strokes = 0;
    sgCText::Draw(font, style, nullptr, all.c_str(),
                  [&](const SG_POINT&, const SG_POINT&) { ++strokes; });
    sgCFont::UnloadFont(font);
    return 0;
}
