#include "main/view/Shader.h"

#include <cstdio>
#include <string>
#include <vector>

CShader::~CShader()
{
    // Deleting needs the context that made the shader; the view releases it then.
}

bool CShader::LoadFromFile(const char* fileName, GLenum type)
{
    FILE* f = std::fopen(fileName, "r");
    if (!f) return false;
    // Line pieces of at most 254 characters, handed over in order.
    std::vector<std::string> pieces;
    char buf[255];
    while (std::fgets(buf, sizeof buf, f)) pieces.emplace_back(buf);
    std::fclose(f);
    if (!glCreateShader) return false;
    std::vector<const GLchar*> strings;
    strings.reserve(pieces.size());
    for (const std::string& p : pieces) strings.push_back(p.c_str());
    m_Id = glCreateShader(type);
    if (m_Id == 0) return false;
    glShaderSource(m_Id, static_cast<GLsizei>(strings.size()), strings.data(), nullptr);
    glCompileShader(m_Id);
    GLint status = 0;
    glGetShaderiv(m_Id, GL_COMPILE_STATUS, &status);
    if (status != GL_TRUE) return false;
    m_Type = type;
    m_bCompiled = true;
    return true;
}
