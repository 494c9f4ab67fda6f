#include "main/view/ShaderProgram.h"

void CShaderProgram::Create()
{
    if (glCreateProgram) m_Id = glCreateProgram();
}

void CShaderProgram::Attach(const CShader& shader)
{
    if (!m_Id || !shader.IsCompiled()) return;
    glAttachShader(m_Id, shader.Id());
    ++m_Attached;
}

void CShaderProgram::Link()
{
    // A program without shaders links on a compatibility profile and would
    // stand for a background that is not there.
    if (!m_Id || m_Attached == 0) return;
    glLinkProgram(m_Id);
    GLint status = 0;
    glGetProgramiv(m_Id, GL_LINK_STATUS, &status);
    m_bLinked = status == 1;
}

void CShaderProgram::Use() const
{
    if (m_bLinked) glUseProgram(m_Id);
}

void CShaderProgram::Unuse() const
{
    if (m_bLinked) glUseProgram(0);
}

void CShaderProgram::Release()
{
    if (!m_bLinked) return;
    glDeleteProgram(m_Id);
    m_Id = 0;
    m_bLinked = false;
}
