// StreamBuffer: per-frame append storage with orphaning at frame start and unsynchronised range maps.
#include "engine/render/StreamBuffer.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr size_t kStreamInitialBytes = 64 * 1024;

}  // namespace

StreamBuffer::StreamBuffer() : m_Buffer(GlHandle::Buffer()) {}

// Leaves the buffer bound to the copy-write target, which Map relies on for its map call.
void StreamBuffer::Reallocate(size_t capacity) {
    glBindBuffer(GL_COPY_WRITE_BUFFER, m_Buffer.get());
    glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    m_Capacity = capacity;
    m_Used = 0;
}

void StreamBuffer::BeginFrame() {
    if (m_Used > 0) {
        Reallocate(m_Capacity);
    }
}

void* StreamBuffer::Map(size_t bytes, size_t alignment, size_t* offset) {
    if (m_Mapped) {
        Unmap();
    }
    alignment = std::max<size_t>(alignment, 1);
    // Rounds up to a multiple of the alignment, which need not be a power of two: 40 bytes used
    // with alignment 12 gives 51 / 12 * 12 = 48.
    size_t start = (m_Used + alignment - 1) / alignment * alignment;
    if (m_Capacity == 0 || start + bytes > m_Capacity) {
        // With a capacity of 65536, a request for 200000 bytes gets exactly 200000, since doubling
        // gives only 131072.
        Reallocate(std::max({kStreamInitialBytes, m_Capacity * 2, bytes}));
        start = 0;
    } else {
        glBindBuffer(GL_COPY_WRITE_BUFFER, m_Buffer.get());
    }
    // Null is no failure here: the offset is set, and nothing is mapped or reserved.
    if (bytes == 0) {
        *offset = start;
        return nullptr;
    }
    // Mapping unsynchronised depends on start never being below m_Used: the range overlaps nothing
    // already handed out from this storage.
    void* data =
        glMapBufferRange(GL_COPY_WRITE_BUFFER, static_cast<GLintptr>(start), static_cast<GLsizeiptr>(bytes),
                         GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
    if (data == nullptr) {
        if (!m_Warned) {
            m_Warned = true;
            Log::Error("render: a {} byte stream buffer range cannot be mapped (GL error {:#x})", bytes,
                       glGetError());
        }
        return nullptr;
    }
    m_Mapped = true;
    m_Used = start + bytes;
    *offset = start;
    return data;
}

void StreamBuffer::Unmap() {
    if (!m_Mapped) {
        return;
    }
    m_Mapped = false;
    glBindBuffer(GL_COPY_WRITE_BUFFER, m_Buffer.get());
    // m_Warned is shared with Map, so whichever of the two fails first is the only one logged.
    if (glUnmapBuffer(GL_COPY_WRITE_BUFFER) == GL_FALSE && !m_Warned) {
        // The storage was lost (a mode change on some drivers); the next frame writes it again.
        m_Warned = true;
        Log::Error("render: a stream buffer's contents were lost while mapped");
    }
}

}  // namespace engine
