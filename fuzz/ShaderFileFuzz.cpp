// The view's shader source "shader.frag": whatever the file holds, it is read
// in pieces and handed to the driver, or refused when there is no GL.
#include <string>

#include "fuzz/FuzzTarget.h"
#include "main/view/Shader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = fuzzing::ScratchPath("shader.frag");
    if (!fuzzing::WriteScratch(path, data, size)) return 0;
    CShader shader;
    // Without a context there is nothing to compile: reading must still hold.
    fuzzing::Require(!shader.LoadFromFile(path.c_str(), GL_FRAGMENT_SHADER) || shader.IsCompiled(),
                     "a shader reported compiled without being so");
    return 0;
}
