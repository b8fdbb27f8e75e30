// GlHandle: a move-only owner of one GL object name, deleted with the function it was made for.
#pragma once

#include <GLES3/gl3.h>

#include <utility>

namespace engine {

// Ties a GL object name to the function that deletes it, so the object goes when its handle is
// destroyed, reset or assigned over. The static factories create a name and pair it with a
// captureless lambda, which converts to the plain function pointer. Moving hands over both and
// empties the source, so two handles do not delete the same name. Creating and deleting are GL
// calls and need a current context.
class GlHandle {
public:
    using Deleter = void (*)(GLuint);

    GlHandle() = default;
    GlHandle(GLuint id, Deleter deleter) : m_Id(id), m_Deleter(deleter) {}
    GlHandle(GlHandle&& other) noexcept
        : m_Id(std::exchange(other.m_Id, 0)), m_Deleter(std::exchange(other.m_Deleter, nullptr)) {}
    GlHandle& operator=(GlHandle&& other) noexcept {
        // Without this check a self-move would delete the very object it should keep.
        if (this != &other) {
            Reset();
            m_Id = std::exchange(other.m_Id, 0);
            m_Deleter = std::exchange(other.m_Deleter, nullptr);
        }
        return *this;
    }
    GlHandle(const GlHandle&) = delete;
    GlHandle& operator=(const GlHandle&) = delete;
    ~GlHandle() { Reset(); }

    GLuint get() const { return m_Id; }
    explicit operator bool() const { return m_Id != 0; }
    void Reset() {
        if (m_Id != 0 && m_Deleter != nullptr) {
            m_Deleter(m_Id);
        }
        // Zero marks the handle empty, so a later Reset or the destructor does not delete the name
        // again.
        m_Id = 0;
    }

    static GlHandle Buffer() {
        GLuint id = 0;
        glGenBuffers(1, &id);
        return {id, [](GLuint n) { glDeleteBuffers(1, &n); }};
    }
    static GlHandle VertexArray() {
        GLuint id = 0;
        glGenVertexArrays(1, &id);
        return {id, [](GLuint n) { glDeleteVertexArrays(1, &n); }};
    }
    static GlHandle Texture() {
        GLuint id = 0;
        glGenTextures(1, &id);
        return {id, [](GLuint n) { glDeleteTextures(1, &n); }};
    }
    static GlHandle Framebuffer() {
        GLuint id = 0;
        glGenFramebuffers(1, &id);
        return {id, [](GLuint n) { glDeleteFramebuffers(1, &n); }};
    }
    static GlHandle Renderbuffer() {
        GLuint id = 0;
        glGenRenderbuffers(1, &id);
        return {id, [](GLuint n) { glDeleteRenderbuffers(1, &n); }};
    }
    static GlHandle Program() {
        // A failed creation returns 0, which makes an empty handle that tests false.
        return {glCreateProgram(), [](GLuint n) { glDeleteProgram(n); }};
    }
    static GlHandle ShaderObject(GLenum type) {
        // GL puts off deleting a shader that is still attached to a program until it is detached,
        // so this handle may go first.
        return {glCreateShader(type), [](GLuint n) { glDeleteShader(n); }};
    }

private:
    GLuint m_Id = 0;
    Deleter m_Deleter = nullptr;
};

}  // namespace engine
