#pragma once
// One GLSL shader compiled from a source file.
#include "platform/gl/Glew.h"

class CShader {
public:
    CShader() = default;
    ~CShader();
    CShader(const CShader&) = delete;
    CShader& operator=(const CShader&) = delete;

    // TRUE when the shader compiled; a missing file or a compile error gives FALSE.
    bool LoadFromFile(const char* fileName, GLenum type);
    bool IsCompiled() const { return m_bCompiled; }
    GLuint Id() const { return m_Id; }

private:
    GLuint m_Id = 0;
    GLenum m_Type = 0;
    bool m_bCompiled = false;
};
