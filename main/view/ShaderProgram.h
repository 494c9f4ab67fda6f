/*
 * Wraps one GL program: create it, attach compiled shaders, then link; binding and unbinding do
 * nothing until linking has succeeded.
 */
#pragma once
// One GLSL program: the view's background.
#include "main/view/Shader.h"

class CShaderProgram {
public:
    void Create();
    void Attach(const CShader& shader);
    void Link();
    void Use() const;
    void Unuse() const;
    void Release();
    bool IsLinked() const { return m_bLinked; }
    GLuint Id() const { return m_Id; }

private:
    GLuint m_Id = 0;
    bool m_bLinked = false;
    int m_Attached = 0;
};
